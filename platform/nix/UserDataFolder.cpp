#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/Platform.h"

namespace corvexa::platform {

std::filesystem::path userDataFolder() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') {
        return std::filesystem::path(data) / "Corvexa";
    }
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* entry = getpwuid(getuid());
        home = entry ? entry->pw_dir : "/tmp";
    }
    return std::filesystem::path(home) / ".local" / "share" / "Corvexa";
}

}  // namespace corvexa::platform
