#include "db/EmbeddedEngineFolders.h"

#include <cstdlib>
#include <system_error>

namespace corvexa::db {

void useOwnEngineFolders([[maybe_unused]] const ConnectionSettings& settings,
                         [[maybe_unused]] const std::filesystem::path& base) {
#ifndef _WIN32
    // An environment that names the lock folder has chosen the engine's
    // folders (an administrator, the tests): left as it is.
    if (!settings.host.empty() || settings.path.empty() || std::getenv("FIREBIRD_LOCK"))
        return;
    namespace fs = std::filesystem;
    const struct {
        const char* variable;
        const char* folder;
    } pastas[] = {{"FIREBIRD_LOCK", "lock"}, {"FIREBIRD_TMP", "tmp"}};
    for (const auto& pasta : pastas) {
        if (const char* atual = std::getenv(pasta.variable); atual && *atual)
            continue;  // FIREBIRD_TMP alone may be set
        const fs::path folder = base / pasta.folder;
        std::error_code erro;
        fs::create_directories(folder, erro);
        if (erro)
            continue;
        // Lock files name the databases a user opens: theirs alone.
        fs::permissions(base, fs::perms::owner_all, fs::perm_options::replace, erro);
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, erro);
        ::setenv(pasta.variable, folder.c_str(), 1);
    }
#endif
}

}  // namespace corvexa::db
