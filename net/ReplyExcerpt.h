#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "net/HttpsClient.h"

namespace corvexa::net {

// How much of a reply a log line shows, in characters.
inline constexpr std::size_t kShownReplyCharacters = 200;

// The first `characters` UTF-8 characters of text on one line: line breaks
// and other control characters become blanks.
std::string oneLineStart(std::string_view text, std::size_t characters);

// A reply as one log line: its first kShownReplyCharacters UTF-8
// characters, line breaks and other control characters as blanks, and its
// length when that is not all of it. A host answering megabytes must not
// fill the terminal or push the history out of the rotated log.
std::string replyExcerpt(std::string_view body);
// The same for a response, which may already have been cut at kMaxReplyBytes.
std::string replyExcerpt(const HttpResponse& response);

}  // namespace corvexa::net
