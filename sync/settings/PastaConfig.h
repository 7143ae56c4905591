#pragma once

#include <filesystem>
#include <optional>

#include "sync/settings/Pastas.h"

namespace corvexa::sync {

// The folders of this run. The configuration folder is the one given on the
// command line. Else, on Windows, see escolherPastaConfigWindows; here, the
// program's own folder when it can be written (a copy unpacked in the
// user's folder); else, for an installed program a user cannot write to,
// the user's own folder, seeded from the program folder on first start.
Pastas pastasDoPrograma(const std::filesystem::path& programa,
                        const std::optional<std::filesystem::path>& configDir);

// The rule itself, with the user's folder and the program folder's
// writability given. Seeding copies Banco.ini and app.ini from the program
// folder when the user's copy is missing; the folder is the user's alone
// (0700) and the copies, which hold passwords, are 0600.
std::filesystem::path escolherPastaConfig(const std::filesystem::path& programa,
                                          const std::optional<std::filesystem::path>& configDir,
                                          const std::filesystem::path& pastaDoUsuario,
                                          bool programaGravavel);

// The Windows rule without --config-dir: the program folder when it holds
// Banco.ini (a copy set up beside itself, as before); else the folder the
// installer fills for every user (C:\ProgramData\Corvexa) when it exists;
// else the program folder. So `corvexa --check` typed in the install
// folder, the Start menu, the start-up entry and a restart all read the
// same settings.
std::filesystem::path escolherPastaConfigWindows(
    const std::filesystem::path& programa, const std::optional<std::filesystem::path>& configDir,
    const std::filesystem::path& pastaComum);

}  // namespace corvexa::sync
