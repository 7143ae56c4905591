#pragma once

#include <string>
#include <string_view>

// Text arriving from outside (database columns, HTTP replies) leaves as
// valid UTF-8, whatever bytes came in.
namespace corvexa {

// Valid UTF-8 kept as it is; each maximal invalid subpart becomes U+FFFD.
std::string repairUtf8(std::string_view bytes);
// For a terminal: valid UTF-8 as it is, each byte of an invalid subpart and
// each ASCII control character written as \xNN.
std::string escapedForTerminal(std::string_view bytes);
std::string latin1ToUtf8(std::string_view bytes);
// The five bytes windows-1252 leaves undefined keep their C1 control, as
// Windows itself decodes them.
std::string windows1252ToUtf8(std::string_view bytes);

}  // namespace corvexa
