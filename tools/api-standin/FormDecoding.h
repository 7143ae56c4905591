#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvexa::standin {

// Fields of an application/x-www-form-urlencoded body, in order: "+" is a
// blank, %XX a byte; a "%" not followed by two hex digits stays as it is.
std::vector<std::pair<std::string, std::string>> decodeForm(std::string_view body);

}  // namespace corvexa::standin
