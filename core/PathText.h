#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Paths to and from the program's UTF-8 text. A plain std::string given to
// std::filesystem::path is read in the system's narrow encoding, which on
// Windows is not UTF-8: accented folder names must pass through here.
namespace corvexa {

inline std::filesystem::path pathFromUtf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string utf8Of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace corvexa
