#pragma once

#include <windows.h>

#include <winhttp.h>

namespace corvexa::net::win {

// Shuts down, in both directions, the socket under a WinHTTP request whose
// connection (and TLS handshake) is up, so that nothing more is sent on it:
// what WinHTTP sends next fails instead of reaching the server. WinHTTP
// cannot be told to stop between the handshake and the request (closing the
// handle does not stop a send that has begun), so the socket is found by
// the addresses WinHTTP reports for the connection. False when it could not
// be found.
bool shutDownConnection(HINTERNET request);

}  // namespace corvexa::net::win
