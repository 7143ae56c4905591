#pragma once

#include <windows.h>

#include <string>

namespace corvexa::platform {

// The system's own text for an error code, in UTF-8, without the trailing line break.
std::string systemMessage(DWORD error);

}  // namespace corvexa::platform
