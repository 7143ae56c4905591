#pragma once

#include <string>
#include <string_view>

#include "core/TextEncoding.h"

namespace corvexa::net {

using corvexa::repairUtf8;

// The charset parameter of a Content-Type value, lower-cased and unquoted;
// empty when the value declares none.
std::string charsetOf(std::string_view contentType);

// Reply bytes in the given charset as UTF-8. Known: utf-8, us-ascii,
// iso-8859-1 (latin1) and windows-1252; an empty or unknown charset is read
// as UTF-8. The result is always valid UTF-8: a byte sequence that is not
// valid becomes U+FFFD.
std::string toUtf8(std::string_view bytes, std::string_view charset);

}  // namespace corvexa::net
