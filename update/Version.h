#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace corvexa::update {

// A version as the program's file version carries it: one to four numbers
// from 0 to 65535 separated by dots ("1.0.1.0"); nothing else (no blanks,
// signs, empty parts or suffixes).
std::optional<std::vector<unsigned>> parseVersion(std::string_view text);

// Negative, zero or positive as `a` is older than, the same as or newer than
// `b`, number by number; missing numbers count as 0 ("1.2" == "1.2.0.0").
int compareVersions(const std::vector<unsigned>& a, const std::vector<unsigned>& b);

}  // namespace corvexa::update
