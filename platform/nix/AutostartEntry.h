#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The desktop's autostart entry (XDG autostart) that starts the program at log-on.
namespace corvexa::platform {

// $XDG_CONFIG_HOME/autostart/Corvexa.desktop, or ~/.config/autostart/...
std::filesystem::path autostartFile();

// The text of the entry that starts `executable` with `arguments`, each
// quoted for the Exec key.
std::string autostartEntryText(const std::filesystem::path& executable,
                               const std::vector<std::string>& arguments = {});

// Writes the entry (atomically) when wanted and removes it when not; throws
// std::runtime_error with the reason when that fails.
void applyAutostartEntry(bool wanted, const std::filesystem::path& file,
                         const std::filesystem::path& executable,
                         const std::vector<std::string>& arguments = {});

// Writes the entry when the file is missing or its text is not the one that
// starts `executable` with `arguments`; true when it wrote. Throws as
// applyAutostartEntry does.
bool refreshAutostartEntry(const std::filesystem::path& file,
                           const std::filesystem::path& executable,
                           const std::vector<std::string>& arguments = {});

}  // namespace corvexa::platform
