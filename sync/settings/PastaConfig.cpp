/*
 * Chooses the configuration folder for a run and prepares it. pastasDoPrograma picks the rule for
 * the platform: on Windows escolherPastaConfigWindows with the shared settings folder, elsewhere
 * escolherPastaConfig with the user's config folder and whether the program folder can be written.
 * An explicit configDir wins under both rules. Only the non-Windows rule writes anything, through
 * semeiar, and only when it falls back to the user's folder.
 */
#include "sync/settings/PastaConfig.h"

#include "platform/Platform.h"

namespace corvexa::sync {

namespace fs = std::filesystem;

namespace {

// Every filesystem call here uses the error_code overloads, so a failure never throws; a step that
// fails is passed over. An existing copy is never overwritten, so seeding can run on every start
// without touching settings already there.
void semeiar(const fs::path& programa, const fs::path& pasta) {
    std::error_code erro;
    fs::create_directories(pasta, erro);
    // The folder is set to owner_all with replace even when it already existed, so its mode is
    // reset on every seeding.
    fs::permissions(pasta, fs::perms::owner_all, fs::perm_options::replace, erro);
    for (const char* nome : {"Banco.ini", "app.ini"}) {
        const fs::path origem = programa / nome;
        const fs::path copia = pasta / nome;
        if (fs::exists(copia, erro) || !fs::is_regular_file(origem, erro))
            continue;
        // The 0600 mode is applied only after a successful copy, replacing whatever mode copy_file
        // carried over from the program folder.
        if (fs::copy_file(origem, copia, erro))
            fs::permissions(copia, fs::perms::owner_read | fs::perms::owner_write,
                            fs::perm_options::replace, erro);
    }
}

}  // namespace

fs::path escolherPastaConfig(const fs::path& programa, const std::optional<fs::path>& configDir,
                             const fs::path& pastaDoUsuario, bool programaGravavel) {
    if (configDir)
        return *configDir;
    // When no user folder is known (an empty path), the program folder is used even if it cannot
    // be written.
    if (programaGravavel || pastaDoUsuario.empty())
        return programa;
    semeiar(programa, pastaDoUsuario);
    return pastaDoUsuario;
}

fs::path escolherPastaConfigWindows(const fs::path& programa,
                                    const std::optional<fs::path>& configDir,
                                    const fs::path& pastaComum) {
    if (configDir)
        return *configDir;
    std::error_code erro;
    // A check that fails with an error counts as false: a Banco.ini that cannot be checked sends
    // the choice on to the shared folder.
    if (fs::is_regular_file(programa / "Banco.ini", erro) || pastaComum.empty() ||
        !fs::is_directory(pastaComum, erro)) {
        return programa;
    }
    return pastaComum;
}

Pastas pastasDoPrograma(const fs::path& programa, const std::optional<fs::path>& configDir) {
#ifdef _WIN32
    return Pastas{programa, escolherPastaConfigWindows(programa, configDir,
                                                       platform::sharedSettingsFolder())};
#else
    return Pastas{programa, escolherPastaConfig(programa, configDir, platform::userConfigFolder(),
                                                platform::folderWritable(programa))};
#endif
}

}  // namespace corvexa::sync
