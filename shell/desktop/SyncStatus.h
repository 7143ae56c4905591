#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "core/DateTime.h"

namespace corvexa::sync {
struct SyncResult;
}  // namespace corvexa::sync

namespace corvexa::shell {

// What the tray icon, its tooltip, the window's status line and the sync
// button show about the sync runs: whether one is running, and when the
// last one ended and how. Plain state, so any window can map it.
class SyncStatus {
public:
    enum class State { Ready, Syncing, Failed };

    void started() { m_running = true; }
    // `unsent`: the feeds of the run that failed or were not tried.
    void finished(const DateTime& when, bool success, std::size_t unsent = 0) {
        m_running = false;
        m_last = LastRun{when, success, unsent};
    }

    State state() const;
    // "Corvexa – última sincronização 14:35, sucesso" (or ", falhou", or
    // ", 3 envios não feitos"); "Corvexa" before the first run ends.
    std::string line() const;
    bool buttonEnabled() const { return !m_running; }
    std::string buttonCaption() const;

    // Whether a run's outcome counts as a sync that worked: the network was
    // there, the post was accepted and, in "Padrao" mode, the document built;
    // in feed mode, every feed was sent and accepted.
    static bool succeeded(const sync::SyncResult& result, bool documentMode, bool error);

private:
    struct LastRun {
        DateTime when;
        bool succeeded = false;
        std::size_t unsent = 0;
    };
    bool m_running = false;
    std::optional<LastRun> m_last;
};

// The panel's line when a click is refused because a run, a resend or a
// registration still holds the worker.
inline constexpr const char* kRefusedWhileBusy =
    "Sincronização em andamento… aguarde o fim para tentar de novo.";

}  // namespace corvexa::shell
