#pragma once

#include <string>
#include <string_view>

namespace corvexa::net {

// The host part of an address ("https://127.0.0.1:8443/app.php" ->
// "127.0.0.1"; IPv6 without brackets); empty when there is none.
std::string hostOf(std::string_view url);

// The scheme "https://", in any case: the only addresses the program posts to.
bool isHttpsAddress(std::string_view url);

// localhost, 127.0.0.0/8 and ::1: a reporting API on this machine needs no network.
bool isLoopbackHost(std::string_view host);

// One path segment with everything but unreserved characters percent-encoded;
// the dots of "." and ".." too, so that the text stays one segment.
std::string encodePathSegment(std::string_view text);

}  // namespace corvexa::net
