#pragma once

#include <string>
#include <string_view>

namespace corvexa::metrics {

// JSON string contents as RFC 8259 writes them: quotation mark, backslash
// and characters below 32 escaped; everything else (accents too) unchanged.
std::string escapeJson(std::string_view text);

}  // namespace corvexa::metrics
