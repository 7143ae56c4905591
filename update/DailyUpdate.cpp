/*
 * Runs one scheduled update step. It stops early when no address is set, when the check is not
 * due, or while a sync run is busy. Otherwise it runs an UpdateCheck and saves its verdict through
 * stateAfter. Only a Ready outcome goes further: the installer waits up to two minutes for a sync
 * that began meanwhile, the state is saved as already installing, and only then is the held
 * installer launched. If the launch fails, the installer is discarded and a refusal is saved over
 * that state.
 */
#include "update/DailyUpdate.h"

#include <stdexcept>

#include "update/UpdateState.h"

namespace corvexa::update {

namespace {

// How long a verified installer waits for a sync run that began during the
// download.
constexpr int kRunWaitMs = 2 * 60 * 1000;

// Write errors go to the log instead of propagating, so a failed save never changes the
// DailyResult that is returned.
void saveState(const std::filesystem::path& file, const UpdateState& state, LogSink& log) {
    try {
        writeUpdateState(file, state);
    } catch (const std::exception& error) {
        log.append(error.what());
    }
}

}  // namespace

void removeOldInstallers(const std::filesystem::path& folder) {
    std::error_code error;
    // The error_code overloads keep a missing or unreadable folder from throwing; the loop just
    // ends.
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        // Only names that start with the download prefix and end in .exe are removed; other files
        // stay. Removal errors are ignored, so a file still in use is left where it is.
        if (name.rfind("Corvexa-Setup-", 0) == 0 && entry->path().extension() == ".exe") {
            std::error_code ignored;
            std::filesystem::remove(entry->path(), ignored);
        }
    }
}

DailyResult runDailyUpdate(const DailyUpdateSetup& setup, const Clock& clock, LogSink& log) {
    if (setup.channel.address.empty())
        return DailyResult::Off;
    const UpdateState before = readUpdateState(setup.stateFile);
    // setup.now skips only the due test; the busy test below still applies.
    if (!setup.now && !updateDue(clock.now(), before))
        return DailyResult::NotDue;
    // A missing callback counts as never busy.
    const auto busy = [&](int waitMs) {
        return setup.runInProgress && setup.runInProgress(waitMs);
    };
    // Checked with no wait, so a sync already running returns Busy before any network traffic.
    if (busy(0))
        return DailyResult::Busy;

    UpdateCheck check(setup.channel, setup.runningVersion);
    if (!setup.downloadFolder.empty()) {
        removeOldInstallers(setup.downloadFolder);
        check.setDownloadFolder(setup.downloadFolder);
    }
    UpdateOutcome outcome = check.run();
    log.append(outcome.line);
    if (outcome.kind != UpdateOutcome::Kind::Ready) {
        saveState(setup.stateFile, stateAfter(before, outcome, clock.now()), log);
        // Only NothingNew and Announced count as Checked; every other non-Ready kind, such as
        // Unreachable or NoKey, is reported as Refused.
        const bool fine = outcome.kind == UpdateOutcome::Kind::NothingNew ||
                          outcome.kind == UpdateOutcome::Kind::Announced;
        return fine ? DailyResult::Checked : DailyResult::Refused;
    }

    // A second test, now waiting up to kRunWaitMs, because a sync may have started during the
    // download. Nothing is saved on this path, so the day's check runs again later.
    if (busy(kRunWaitMs)) {
        outcome.installer->discard();
        log.append(
            "Atualização adiada: uma sincronização está em andamento; nova tentativa na "
            "próxima hora.");
        return DailyResult::Busy;
    }
    // The state records this install line, not the download line that the check produced.
    UpdateOutcome starting;
    starting.kind = UpdateOutcome::Kind::Ready;
    starting.line = "Instalando a versão " + outcome.version +
                    ": o instalador foi iniciado e o Corvexa volta em seguida.";
    saveState(setup.stateFile, stateAfter(before, starting, clock.now()), log);
    try {
        outcome.installer->start({"/S"});
    } catch (const std::exception& error) {
        outcome.installer->discard();
        UpdateOutcome failed;
        failed.kind = UpdateOutcome::Kind::Refused;
        failed.line =
            std::string("Atualização não instalada: o instalador não pôde ser executado (") +
            error.what() + ").";
        log.append(failed.line);
        // This refusal overwrites the Ready state saved just above; both are derived from the same
        // `before`.
        saveState(setup.stateFile, stateAfter(before, failed, clock.now()), log);
        return DailyResult::Refused;
    }
    log.append(starting.line);
    return DailyResult::InstallerStarted;
}

}  // namespace corvexa::update
