#pragma once

#include <string>
#include <string_view>

// UTF-8 (the program's text) to and from UTF-16 (Windows' own).
namespace corvexa::win {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view wide);

}  // namespace corvexa::win
