/*
 * Finds the Winsock socket under a WinHTTP request and shuts it down both ways. It asks WinHTTP
 * for the connection's local and remote addresses, then tries every handle value from 4 up to
 * kLastHandle, in steps of 4, with getsockname and getpeername. The first handle whose two
 * addresses both match is the one shut down.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include "net/win/ConnectionStop.h"

#include <cstring>

namespace corvexa::net::win {

namespace {

// Socket handles are kernel handles, multiples of 4; a process holds a few
// hundred at most, so this bound leaves a wide margin.
constexpr UINT_PTR kLastHandle = 1 << 16;

// Only family, port and address are compared, so IPv6 scope and flow info are ignored; any family
// other than IPv4 or IPv6 never matches.
bool sameAddress(const SOCKADDR_STORAGE& a, const SOCKADDR_STORAGE& b) {
    if (a.ss_family != b.ss_family)
        return false;
    if (a.ss_family == AF_INET) {
        const auto& x = reinterpret_cast<const sockaddr_in&>(a);
        const auto& y = reinterpret_cast<const sockaddr_in&>(b);
        return x.sin_port == y.sin_port && x.sin_addr.s_addr == y.sin_addr.s_addr;
    }
    if (a.ss_family == AF_INET6) {
        const auto& x = reinterpret_cast<const sockaddr_in6&>(a);
        const auto& y = reinterpret_cast<const sockaddr_in6&>(b);
        return x.sin6_port == y.sin6_port &&
               std::memcmp(&x.sin6_addr, &y.sin6_addr, sizeof x.sin6_addr) == 0;
    }
    return false;
}

// A handle that is no socket fails getsockname; the local address is checked first, so getpeername
// runs only on a local match.
bool isTheConnection(SOCKET s, const WINHTTP_CONNECTION_INFO& info) {
    SOCKADDR_STORAGE local{};
    int size = sizeof local;
    if (getsockname(s, reinterpret_cast<sockaddr*>(&local), &size) != 0 ||
        !sameAddress(local, info.LocalAddress)) {
        return false;
    }
    SOCKADDR_STORAGE peer{};
    size = sizeof peer;
    return getpeername(s, reinterpret_cast<sockaddr*>(&peer), &size) == 0 &&
           sameAddress(peer, info.RemoteAddress);
}

}  // namespace

bool shutDownConnection(HINTERNET request) {
    WINHTTP_CONNECTION_INFO info{};
    info.cbSize = sizeof info;
    DWORD size = sizeof info;
    // Without the connection's addresses there is nothing to match against.
    if (!WinHttpQueryOption(request, WINHTTP_OPTION_CONNECTION_INFO, &info, &size))
        return false;
    // Winsock is already started: WinHTTP's connection is up.
    for (UINT_PTR handle = 4; handle < kLastHandle; handle += 4) {
        const SOCKET s = static_cast<SOCKET>(handle);
        // The result reports whether shutdown itself succeeded, not only that the socket was
        // found.
        if (isTheConnection(s, info))
            return shutdown(s, SD_BOTH) == 0;
    }
    // No handle from 4 to 65532 matched both addresses.
    return false;
}

}  // namespace corvexa::net::win
