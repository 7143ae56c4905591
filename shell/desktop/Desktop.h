#pragma once

#include "shell/sync/CommandLine.h"

namespace corvexa::shell {

// The desktop program: takes the single-instance lock "Corvexa" (a second
// copy ends at once with 0), creates the main window in the tray and runs
// the window system's loop until the window closes. Returns the exit code.
int runDesktop(int argc, char** argv, const CommandLine& line);

}  // namespace corvexa::shell
