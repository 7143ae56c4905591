#pragma once

#include <filesystem>
#include <optional>

#include "shell/settings/Pastas.h"

namespace corvexa::shell {

// The folders of this run. The configuration folder is the one given on the
// command line; else the program's own folder when it can be written (a
// copy unpacked in the user's folder, or Windows); else, for an installed
// program a user cannot write to, the user's own folder, seeded from the
// program folder on first start.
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

}  // namespace corvexa::shell
