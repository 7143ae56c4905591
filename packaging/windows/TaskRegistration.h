#pragma once

#include <string>
#include <vector>

// The installer's tasks in Windows' Task Scheduler (ScheduledTasks.h), made,
// started and removed through the scheduler's own COM interface (what
// schtasks uses): the task's XML goes straight to the service, never through
// a file someone could swap between writing and reading, and a task that
// cannot be started says so (Wine's schtasks answers /Run with success and
// does nothing). Each returns the lines for the installation log; a failure
// is logged, never fatal.
namespace corvexa::setup {

struct Registration {
    std::vector<std::string> lines;
    bool any = false;  // some task was registered: the uninstaller removes them
};
Registration registerTasks(const std::string& programFolder, const std::string& settingsFolder);

std::vector<std::string> deleteTasks();

// Starts the program again after an upgrade that closed it: the task that
// opens it in each logged-on user's session, as that user; where it cannot
// run, the program directly, unless this runs as SYSTEM (it would open in
// the system's session, out of anyone's sight, with the system's rights).
std::vector<std::string> startProgramAgain(const std::string& programFolder,
                                           const std::string& settingsFolder);

}  // namespace corvexa::setup
