#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace corvexa::shell {

// Options for installers, servers and tests. With none, the desktop program
// starts as usual.
struct CommandLine {
    enum class Modo { Desktop, PrintDashboard, SyncOnce, Check, Update, Help, Version, Invalid };
    Modo modo = Modo::Desktop;
    std::optional<std::filesystem::path> configDir;
    bool fullPeriod = false;
    bool now = false;  // --update --now
    std::string erro;  // for Invalid
};

CommandLine parseCommandLine(const std::vector<std::string>& args);
std::string usageText();
// "corvexa " and the version, for --version.
std::string versionText(const std::string& version);

}  // namespace corvexa::shell
