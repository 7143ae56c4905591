#pragma once

#include <windows.h>

#include <winhttp.h>

#include <string>
#include <string_view>

// Addresses as WinHTTP takes them apart.
namespace corvexa::net::win {

struct Address {
    std::string text;
    std::string host;  // UTF-8, for messages
    std::wstring wideHost;
    INTERNET_PORT port = 0;
    std::wstring pathAndQuery;
};

// Throws HttpError for anything but a valid https:// address.
Address parseAddress(const std::string& url);

// A Location value made absolute against the address it came from.
std::string resolveLocation(const Address& from, const std::string& location);

}  // namespace corvexa::net::win
