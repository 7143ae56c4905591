/*
 * Turns dotted version text into one to four numbers and orders two such lists. Parsing walks one
 * dot-separated part at a time and gives up on the first part that breaks the format.
 */
#include "update/Version.h"

#include <algorithm>

namespace corvexa::update {

std::optional<std::vector<unsigned>> parseVersion(std::string_view text) {
    std::vector<unsigned> numbers;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = text.find('.', start);
        // When no dot is left, dot - start wraps to a huge count, so substr takes the rest of the
        // text. "1..2" and "1." both yield an empty part and are refused.
        const std::string_view part = text.substr(start, dot - start);
        // Five digits at most keep the value well inside `unsigned`.
        if (part.empty() || part.size() > 5 ||
            !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        unsigned value = 0;
        for (char c : part)
            value = value * 10 + static_cast<unsigned>(c - '0');
        // Finding four numbers already means a fifth part has come, so "1.2.3.4.5" is refused.
        // 65536 is refused too.
        if (value > 65535 || numbers.size() == 4)
            return std::nullopt;
        numbers.push_back(value);
        if (dot == std::string_view::npos)
            return numbers;
        start = dot + 1;
    }
}

int compareVersions(const std::vector<unsigned>& a, const std::vector<unsigned>& b) {
    // {1,2} against {1,2,0,1}: at index 3 it compares 0 with 1, so the result is -1.
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const unsigned x = i < a.size() ? a[i] : 0;
        const unsigned y = i < b.size() ? b[i] : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

}  // namespace corvexa::update
