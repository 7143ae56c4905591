#pragma once

#include <windows.h>

#include <string>

#include "net/HttpsClient.h"

namespace corvexa::net::win {

// One line a technician can act on for a WinHTTP failure, ending in the
// error number for support ("... (WinHTTP error 12045)").
std::string winHttpErrorText(DWORD error, const std::string& host, unsigned port);

// Whether the failure means the host could not be reached at all (name,
// connection, TLS), or that it took the request and then kept silent.
HttpError::Kind winHttpErrorKind(DWORD error);

}  // namespace corvexa::net::win
