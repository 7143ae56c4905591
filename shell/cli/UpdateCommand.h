#pragma once

#include <filesystem>

#include "sync/settings/Pastas.h"
#include "update/UpdateCheck.h"

namespace corvexa::shell {

// The update channel of this installation: `atualizacao=` and
// `atualizacao_cafile=` of [instalacao] in the app.ini shipped in the
// program folder, which only an administrator can change (never the
// user's settings, which the update task, run by the system account, must
// not trust), and the key this program was built with.
update::UpdateChannel updateChannelOf(const sync::Pastas& pastas);

// The folder the update task downloads into and keeps its state and log
// in: atualizacao\ in the program folder, which the installer makes
// writable by administrators and the system alone (Windows).
std::filesystem::path updateFolder(const std::filesystem::path& programFolder);

// The last check's state: atualizacao\estado.ini on Windows (the task's);
// on Linux the file the desktop program and --update keep in the user's
// data folder.
std::filesystem::path updateStateFile(const std::filesystem::path& programFolder,
                                      const std::filesystem::path& userDataFolder);

// --update: the check when it is due (or at once with `now`), its line on
// standard output and in the log, and on Windows the verified installer
// started. 0 when nothing was refused, 1 otherwise.
int runUpdate(const std::filesystem::path& programFolder, bool now);

}  // namespace corvexa::shell
