#pragma once

#include <string>
#include <vector>

// What the Windows entry does before the shared one runs.
namespace corvexa::app {

// The arguments as the system holds them (UTF-16), in UTF-8, without the
// program's own name: never through the ANSI code page.
std::vector<std::string> utf8Arguments(int argc, wchar_t** argv);

// Makes the command line's output reach the person who typed it. The
// window program has no console of its own: started from cmd or PowerShell
// without redirection, it writes to that console; redirected streams are
// used as they are. A console gets UTF-8 for the time of the run.
void prepareConsoleOutput();

}  // namespace corvexa::app
