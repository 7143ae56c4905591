#pragma once

#include <string>
#include <string_view>

namespace corvexa::db {

// Text from the database always leaves the data layer as valid UTF-8.
enum class SourceCharset { Utf8, Win1252, Latin1 };

// Maps a Firebird character-set name (WIN1252, ISO8859_1, UTF8, ...) to the
// decoder used for columns declared NONE; unknown names decode as UTF-8.
SourceCharset charsetFromName(std::string_view name);
// The names charsetFromName knows (any case), and empty; any other is read
// as UTF-8.
bool isKnownCharset(std::string_view name);

// Invalid sequences become U+FFFD instead of passing through.
std::string toUtf8(std::string_view bytes, SourceCharset from);

}  // namespace corvexa::db
