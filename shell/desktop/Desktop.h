#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/Platform.h"
#include "shell/cli/CommandLine.h"
#include "sync/settings/Pastas.h"

namespace corvexa::shell {

// The desktop program: takes the single-instance lock "Corvexa" (a second
// copy ends at once with 0), creates the main window in the tray and runs
// the window system's loop until the window closes. Returns the exit code.
// Each view (Qt, Win32) provides it.
int runDesktop(int argc, char** argv, const CommandLine& line);

// What every view does before it builds the window: the single-instance
// lock, and the folders of this run. Nothing for a second copy, which then
// ends at once, touching neither the database nor the settings; nothing
// either when the lock cannot be made at all (a lock folder of someone
// else, a link at its name), with `problema` set to the sentence the view
// shows on standard error and in a message box before it ends with 1.
struct DesktopStart {
    std::unique_ptr<platform::SingleInstanceLock> lock;
    sync::Pastas pastas;
};
std::optional<DesktopStart> startDesktop(const CommandLine& line, std::string& problema);

}  // namespace corvexa::shell
