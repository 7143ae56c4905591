#pragma once

#include <cstdint>
#include <string>

// What both HTTPS clients say when a fetched file's reply breaks its limits.
namespace corvexa::net {

// A reply longer than the caller allows: it is not read further.
std::string replyTooLongText(const std::string& url, std::uint64_t maxBytes);

// A reply that ended before its announced length (Content-Length).
std::string replyCutShortText(const std::string& url, std::uint64_t got, std::uint64_t announced);

}  // namespace corvexa::net
