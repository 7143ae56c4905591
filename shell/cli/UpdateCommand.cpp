/*
 * Runs the update check from the command line and works out where its channel, state and log live.
 * The channel comes from the app.ini shipped in the program folder plus the built-in key.
 * runUpdate fills a DailyUpdateSetup and hands it to runDailyUpdate, with a clock and a log that
 * writes to standard output and to a file at once. On Windows (kDownloads) the downloads, state
 * and log share the atualizacao folder; elsewhere nothing is downloaded, and state and log sit in
 * the user's data folder.
 */
#include "shell/cli/UpdateCommand.h"

#include <cstdio>

#include "platform/Platform.h"
#include "platform/SyncRunMark.h"
#include "sync/log/LogFile.h"
#include "sync/log/StreamLog.h"
#include "sync/settings/IniFile.h"
#include "update/BuiltInKey.h"
#include "update/DailyUpdate.h"

namespace corvexa::shell {

namespace {

#ifdef _WIN32
constexpr bool kDownloads = true;
#else
constexpr bool kDownloads = false;  // the package manager updates the program
#endif

}  // namespace

update::UpdateChannel updateChannelOf(const sync::Pastas& pastas) {
    const IniFile shipped = IniFile::read(pastas.appIniPadrao());
    update::UpdateChannel channel;
    // An empty address is what runUpdate checks before making the log folder, and what its closing
    // message calls automatic update being off.
    channel.address = shipped.getString("instalacao", "atualizacao");
    channel.caFile = shipped.getString("instalacao", "atualizacao_cafile");
    channel.publicKey = update::builtInUpdateKey();
    return channel;
}

std::filesystem::path updateFolder(const std::filesystem::path& programFolder) {
    return programFolder / "atualizacao";
}

std::filesystem::path updateStateFile(const std::filesystem::path& programFolder,
                                      const std::filesystem::path& userDataFolder) {
    // kDownloads is constexpr, so each build only ever uses one of these two paths.
    if (kDownloads)
        return updateFolder(programFolder) / "estado.ini";
    return userDataFolder / "estado-atualizacao.ini";
}

int runUpdate(const std::filesystem::path& programFolder, bool now) {
    sync::Pastas pastas;
    pastas.programa = programFolder;
    // The config folder is the program folder too, so no user's settings folder takes part in this
    // run.
    pastas.config = programFolder;
    update::DailyUpdateSetup setup;
    setup.channel = updateChannelOf(pastas);
    setup.runningVersion = platform::programVersion();
    setup.stateFile = updateStateFile(programFolder, platform::userDataFolder());
    if (kDownloads)
        setup.downloadFolder = updateFolder(programFolder);
    setup.now = now;
    // Lets runDailyUpdate ask whether a sync run is in progress, waiting up to waitMs for the
    // answer.
    setup.runInProgress = [](int waitMs) { return platform::syncRunInProgress(waitMs); };

    // Run by the system account, the log goes beside the state, where the
    // operator can read it; never into a user's folder.
    const std::filesystem::path logFile = kDownloads
                                              ? updateFolder(programFolder) / "atualizacao.log"
                                              : platform::userDataFolder() / "Corvexa.log";
    // The folder is made only when a channel is set; a failure to make it is ignored here.
    if (!setup.channel.address.empty()) {
        std::error_code ignored;
        std::filesystem::create_directories(logFile.parent_path(), ignored);
    }
    SystemClock clock;
    sync::StreamLog terminal(stdout);
    sync::LogFile file(logFile);
    sync::TeeLog log(terminal, file, clock);
    const update::DailyResult result = update::runDailyUpdate(setup, clock, log);
    // Said only when asked with now, so a scheduled run without a channel writes nothing extra.
    if (result == update::DailyResult::Off && now)
        log.append(
            "Atualização automática desligada: app.ini da pasta do programa sem "
            "atualizacao= em [instalacao].");
    // Only Refused gives 1; Off and every other result give 0.
    return result == update::DailyResult::Refused ? 1 : 0;
}

}  // namespace corvexa::shell
