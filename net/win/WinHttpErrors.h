#pragma once

#include <windows.h>

#include <string>

namespace corvexa::net::win {

// One line a technician can act on for a WinHTTP failure, ending in the
// error number for support ("... (WinHTTP error 12045)").
std::string winHttpErrorText(DWORD error, const std::string& host, unsigned port);

}  // namespace corvexa::net::win
