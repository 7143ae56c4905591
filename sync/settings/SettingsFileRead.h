#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace corvexa {

// No settings file comes near this size; anything larger is not one.
inline constexpr std::size_t kMaxSettingsFileBytes = 1024 * 1024;

// The bytes of a settings file, read without waiting and within bounds:
// only a regular file (a FIFO would hold the program, a device never end)
// of at most kMaxSettingsFileBytes.
struct SettingsFileBytes {
    enum class Outcome { Read, Missing, Unreadable };
    Outcome outcome = Outcome::Missing;
    std::string bytes;
    std::string reason;  // Unreadable: why, in Portuguese, for the log
};

SettingsFileBytes readSettingsFile(const std::filesystem::path& file);

}  // namespace corvexa
