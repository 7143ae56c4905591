/*
 * Takes https URLs apart with WinHttpCrackUrl into the host, port and path-plus-query that
 * WinHTTP's connect and request calls need. It also makes a redirect's Location absolute against
 * the address that sent it.
 */
#include "net/win/WinHttpAddress.h"

#include "core/win/WideText.h"
#include "net/HttpsClient.h"

namespace corvexa::net::win {

using corvexa::win::narrow;
using corvexa::win::widen;

Address parseAddress(const std::string& url) {
    const std::wstring wide = widen(url);
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    // A length of -1 with a null pointer makes WinHttpCrackUrl point into `wide` rather than copy,
    // so each piece is copied out before `wide` is gone.
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    // A cracking failure, any scheme but https, or an empty host is refused.
    if (!WinHttpCrackUrl(wide.c_str(), static_cast<DWORD>(wide.size()), 0, &parts) ||
        parts.nScheme != INTERNET_SCHEME_HTTPS || parts.dwHostNameLength == 0) {
        throw HttpError("endereço https:// inválido: " + url);
    }
    Address address;
    address.text = url;
    address.wideHost.assign(parts.lpszHostName, parts.dwHostNameLength);
    address.host = narrow(address.wideHost);
    address.port = parts.nPort;
    address.pathAndQuery.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
    address.pathAndQuery.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    // A URL with neither path nor query still needs "/" as the request path.
    if (address.pathAndQuery.empty())
        address.pathAndQuery = L"/";
    return address;
}

std::string resolveLocation(const Address& from, const std::string& location) {
    // Any value containing "://" is kept as it is, whatever its scheme.
    if (location.find("://") != std::string::npos)
        return location;
    const std::string origin = "https://" + from.host + ":" + std::to_string(from.port);
    if (location.starts_with("//"))
        return "https:" + location;
    if (location.starts_with("/"))
        return origin + location;
    std::string path = narrow(from.pathAndQuery);
    path = path.substr(0, path.find('?'));
    return origin + path.substr(0, path.rfind('/') + 1) + location;
}

}  // namespace corvexa::net::win
