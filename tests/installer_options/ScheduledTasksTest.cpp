// The task files the installer gives schtasks: what runs, as whom, when.
#include "packaging/windows/ScheduledTasks.h"

#include <gmock/gmock.h>

namespace corvexa::setup {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A folder name with what XML and the command line treat specially.
const std::string kFolder = "C:\\Corvexa & Cia <Loja>";

TEST(ScheduledTasksTest, TheUpdateRunsAsSystemFromTheProgramFolderInTheSyncHours) {
    const std::string xml = updateTaskXml(kFolder);
    for (const char* part :
         {"<UserId>S-1-5-18</UserId>",
          "<Command>\"C:\\Corvexa &amp; Cia &lt;Loja&gt;\\corvexa.com\"</Command>",
          "<Arguments>--update</Arguments>", "<StartBoundary>2024-01-01T07:00:00</StartBoundary>",
          "<Interval>PT1H</Interval>", "<Duration>PT14H59M</Duration>",
          "<DaysInterval>1</DaysInterval>", "<MultipleInstancesPolicy>IgnoreNew<",
          "<DisallowStartIfOnBatteries>false<"})
        EXPECT_THAT(xml, HasSubstr(part));
    EXPECT_THAT(xml, Not(HasSubstr("Cia <Loja>")));
}

TEST(ScheduledTasksTest, TheProgramOpensAsEachLoggedOnUserWithoutElevationOrTimeLimit) {
    const std::string xml = openTaskXml(kFolder, "C:\\ProgramData\\Corvexa\\");
    for (const char* part :
         {"<GroupId>S-1-5-32-545</GroupId>", "<RunLevel>LeastPrivilege</RunLevel>",
          "<ExecutionTimeLimit>PT0S</ExecutionTimeLimit>", "<Triggers />",
          "<Command>\"C:\\Corvexa &amp; Cia &lt;Loja&gt;\\corvexa.exe\"</Command>",
          // No backslash left to escape the closing quote.
          "<Arguments>--config-dir &quot;C:\\ProgramData\\Corvexa&quot;</Arguments>"})
        EXPECT_THAT(xml, HasSubstr(part));
    EXPECT_THAT(xml, Not(HasSubstr("HighestAvailable")));
}

}  // namespace
}  // namespace corvexa::setup
