#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "core/LogSink.h"
#include "platform/Clock.h"
#include "update/UpdateCheck.h"

namespace corvexa::update {

struct DailyUpdateSetup {
    UpdateChannel channel;
    std::string runningVersion;
    std::filesystem::path stateFile;
    // Where the installer is downloaded; empty: a newer version is only
    // announced (Linux).
    std::filesystem::path downloadFolder;
    // Check now, whatever the hour or the day's earlier checks.
    bool now = false;
    // Whether a sync run is in progress, waiting at most the milliseconds
    // given for it to end.
    std::function<bool(int waitMs)> runInProgress;
};

enum class DailyResult {
    Off,               // no update address: nothing done, nothing logged
    NotDue,            // outside the hours, or today's check already reached a verdict
    Busy,              // a sync run is in progress: tried again at the next hourly start
    Checked,           // checked, with its line; nothing run
    Refused,           // checked and refused, with its line; nothing run
    InstallerStarted,  // the verified installer was started
};

// The update task's one step (`corvexa --update`, the Linux window's
// daily check): whether a check is due, the check, its line in `log`, the
// state file, and on Windows the verified installer started as "<file> /S".
// The state is written before the installer starts, since the installer
// replaces this program. A verified installer that a sync run, begun
// meanwhile, keeps from starting is dropped, and the day not counted.
DailyResult runDailyUpdate(const DailyUpdateSetup& setup, const Clock& clock, LogSink& log);

// Removes the installers earlier updates downloaded into `folder` (they
// have run); files still in use stay.
void removeOldInstallers(const std::filesystem::path& folder);

}  // namespace corvexa::update
