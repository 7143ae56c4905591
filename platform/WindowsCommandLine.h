#pragma once

#include <string>
#include <vector>

namespace corvexa::platform {

// Arguments joined into one Windows command line that the C runtime's
// parser (CommandLineToArgvW) splits back into the same arguments: each one
// double-quoted, with quotes escaped and the backslashes before them doubled.
// Plain text handling, so it is tested on every system.
std::wstring windowsCommandLine(const std::vector<std::wstring>& arguments);

}  // namespace corvexa::platform
