/*
 * Places the program's data and configuration folders, each ending in a Corvexa folder, under the
 * XDG base folders, and tests whether a folder can be written.
 */
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/Platform.h"

namespace corvexa::platform {

namespace {

std::filesystem::path homeFolder() {
    const char* home = std::getenv("HOME");
    // An unset or empty HOME falls back to the user's password entry, then to /tmp.
    if (!home || !*home) {
        const passwd* entry = getpwuid(getuid());
        home = entry ? entry->pw_dir : "/tmp";
    }
    return home;
}

// An absolute XDG variable, else `fallback` under the home folder.
std::filesystem::path xdgFolder(const char* variable, const std::filesystem::path& fallback) {
    // A relative value is ignored, so XDG_DATA_HOME=data still gives ~/.local/share/Corvexa.
    if (const char* value = std::getenv(variable); value && *value == '/') {
        return std::filesystem::path(value) / "Corvexa";
    }
    return homeFolder() / fallback / "Corvexa";
}

}  // namespace

std::filesystem::path userDataFolder() {
    return xdgFolder("XDG_DATA_HOME", std::filesystem::path(".local") / "share");
}

std::filesystem::path userConfigFolder() {
    return xdgFolder("XDG_CONFIG_HOME", ".config");
}

bool folderWritable(const std::filesystem::path& folder) {
    return access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace corvexa::platform
