/*
 * Builds the Task Scheduler XML for the installer's two tasks. updateTaskXml and openTaskXml each
 * choose their own trigger block, principal block, time limit, priority, instance policy and
 * command line. They hand these to taskXml, which places them into one fixed document. Text fields
 * pass through escaped. The trigger, principal, time-limit and instance-policy pieces go in as
 * given, so they must already be valid XML or element text.
 */
#include "packaging/windows/ScheduledTasks.h"

namespace corvexa::setup {

namespace {

// Replaces the five characters XML reserves with their predefined entities, so a folder such as
// C:\A&B lands as C:\A&amp;B instead of breaking the document; every other byte, UTF-8 included,
// is copied unchanged.
std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The elements in the order Windows exports them. `priority` 7 is below
// normal (a background check), 5 normal (a window someone works in).
std::string taskXml(const std::string& description, const std::string& triggers,
                    const std::string& principal, const std::string& timeLimit, int priority,
                    const std::string& multipleInstances, const std::string& command,
                    const std::string& arguments, const std::string& folder) {
    // The command is wrapped in quotes so a program folder with spaces stays one path; those
    // quotes are outside escaped, while a quote inside the path would become &quot;.
    return "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n"
           "<Task version=\"1.2\" "
           "xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">\r\n"
           "  <RegistrationInfo>\r\n"
           "    <Author>Corvexa</Author>\r\n"
           "    <Description>" +
           escaped(description) +
           "</Description>\r\n"
           "  </RegistrationInfo>\r\n" +
           triggers + "  <Principals>\r\n" + principal +
           "  </Principals>\r\n"
           "  <Settings>\r\n"
           "    <MultipleInstancesPolicy>" +
           multipleInstances +
           "</MultipleInstancesPolicy>\r\n"
           "    <DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>\r\n"
           "    <StopIfGoingOnBatteries>false</StopIfGoingOnBatteries>\r\n"
           "    <StartWhenAvailable>true</StartWhenAvailable>\r\n"
           "    <AllowStartOnDemand>true</AllowStartOnDemand>\r\n"
           "    <Enabled>true</Enabled>\r\n"
           "    <Hidden>false</Hidden>\r\n"
           "    <ExecutionTimeLimit>" +
           timeLimit +
           "</ExecutionTimeLimit>\r\n"
           "    <Priority>" +
           std::to_string(priority) +
           "</Priority>\r\n"
           "  </Settings>\r\n"
           "  <Actions Context=\"Corvexa\">\r\n"
           "    <Exec>\r\n"
           "      <Command>\"" +
           escaped(command) +
           "\"</Command>\r\n"
           "      <Arguments>" +
           escaped(arguments) +
           "</Arguments>\r\n"
           "      <WorkingDirectory>" +
           escaped(folder) +
           "</WorkingDirectory>\r\n"
           "    </Exec>\r\n"
           "  </Actions>\r\n"
           "</Task>\r\n";
}

// C:\Corvexa and corvexa.com give C:\Corvexa\corvexa.com; a folder already ending in a backslash
// gets no second one, and an empty folder yields the bare file name.
std::string inFolder(const std::string& folder, const char* file) {
    return folder + (folder.empty() || folder.back() == '\\' ? "" : "\\") + file;
}

}  // namespace

// Starting at 07:00 and repeating hourly for 14 h 59 min, runs start at 07:00, 08:00 and so on up
// to 21:00, since 22:00 falls past the duration. Each run may take an hour at priority 7, and
// IgnoreNew drops a start while the previous run is still going.
std::string updateTaskXml(const std::string& programFolder) {
    // From 07:00 every hour until 21:59: the hours a sync may run.
    const std::string triggers =
        "  <Triggers>\r\n"
        "    <CalendarTrigger>\r\n"
        "      <Repetition>\r\n"
        "        <Interval>PT1H</Interval>\r\n"
        "        <Duration>PT14H59M</Duration>\r\n"
        "        <StopAtDurationEnd>false</StopAtDurationEnd>\r\n"
        "      </Repetition>\r\n"
        "      <StartBoundary>2024-01-01T07:00:00</StartBoundary>\r\n"
        "      <Enabled>true</Enabled>\r\n"
        "      <ScheduleByDay>\r\n"
        "        <DaysInterval>1</DaysInterval>\r\n"
        "      </ScheduleByDay>\r\n"
        "    </CalendarTrigger>\r\n"
        "  </Triggers>\r\n";
    const std::string system =
        "    <Principal id=\"Corvexa\">\r\n"
        "      <UserId>S-1-5-18</UserId>\r\n"
        "      <RunLevel>HighestAvailable</RunLevel>\r\n"
        "    </Principal>\r\n";
    return taskXml("Procura uma vers\xC3\xA3o nova do Corvexa e a instala (corvexa --update).",
                   triggers, system, "PT1H", 7, "IgnoreNew", inFolder(programFolder, "corvexa.com"),
                   "--update", programFolder);
}

std::string openTaskXml(const std::string& programFolder, std::string settingsFolder) {
    // A backslash before the closing quote would escape it.
    while (settingsFolder.size() > 1 && settingsFolder.back() == '\\')
        settingsFolder.pop_back();
    // A group is always an interactive principal: the program starts only in
    // sessions where a member is logged on, with that member's own rights.
    const std::string users =
        "    <Principal id=\"Corvexa\">\r\n"
        "      <GroupId>S-1-5-32-545</GroupId>\r\n"
        "      <RunLevel>LeastPrivilege</RunLevel>\r\n"
        "    </Principal>\r\n";
    // The program stays open for the whole session: no time limit.
    return taskXml(
        "Abre o Corvexa na sess\xC3\xA3o de cada usu\xC3\xA1rio depois de uma "
        "atualiza\xC3\xA7\xC3\xA3o que o fechou.",
        "  <Triggers />\r\n", users, "PT0S", 5, "Parallel", inFolder(programFolder, "corvexa.exe"),
        "--config-dir \"" + settingsFolder + "\"", programFolder);
}

}  // namespace corvexa::setup
