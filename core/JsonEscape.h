#pragma once

#include <string>
#include <string_view>

namespace corvexa {

// How a solidus ('/') is written inside a JSON string. Both forms read back
// as the same text, but the reporting API keeps the bytes it is sent, so
// each document keeps the form it has always had: the category feeds of the
// feed frame write "\/"; the dashboard document (its open-register list
// included) and the cash-register feed, whose text is laid out by hand,
// leave it unchanged.
enum class Solidus { Escaped, Unchanged };

// Appends the contents of a JSON string, without its quotes: \" \\ \b \t \n
// \f \r, \u00xx for the other characters below 32 (so the text is always
// valid JSON), the solidus as asked, and everything else (UTF-8 letters too)
// unchanged.
void appendJsonEscaped(std::string& out, std::string_view text, Solidus solidus);

}  // namespace corvexa
