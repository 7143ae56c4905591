/*
 * Address helpers for the HTTPS clients. They check for the https scheme in any case, extract the
 * host without userinfo, port or IPv6 brackets, recognise loopback names and dotted 127 addresses,
 * and percent-encode a single path segment.
 */
#include "net/Url.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace corvexa::net {

bool isHttpsAddress(std::string_view url) {
    constexpr std::string_view kScheme = "https://";
    return url.size() >= kScheme.size() &&
           std::equal(kScheme.begin(), kScheme.end(), url.begin(), [](char a, char b) {
               return a == std::tolower(static_cast<unsigned char>(b));
           });
}

std::string hostOf(std::string_view url) {
    const auto scheme = url.find("://");
    if (scheme == std::string_view::npos)
        return {};
    std::string_view rest = url.substr(scheme + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const auto at = rest.rfind('@'); at != std::string_view::npos)
        rest.remove_prefix(at + 1);
    if (!rest.empty() && rest.front() == '[') {
        const auto close = rest.find(']');
        // An unclosed bracket keeps everything after '[', port included.
        return std::string(rest.substr(1, close == std::string_view::npos ? rest.npos : close - 1));
    }
    return std::string(rest.substr(0, rest.find(':')));
}

bool isLoopbackHost(std::string_view host) {
    std::string lower;
    for (char c : host)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "localhost" || lower == "::1")
        return true;
    if (lower.rfind("127.", 0) != 0)
        return false;
    int dots = 0;
    for (char c : lower) {
        if (c == '.') {
            ++dots;
        } else if (!std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return dots == 3;
}

std::string encodePathSegment(std::string_view text) {
    // "." and ".." would be read as steps through the path, not as a segment.
    const bool dotsOnly = text == "." || text == "..";
    std::string out;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool dotKept = c == '.' && !dotsOnly;
        if (std::isalnum(byte) || c == '-' || dotKept || c == '_' || c == '~') {
            out += c;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            out += escaped;
        }
    }
    return out;
}

}  // namespace corvexa::net
