/*
 * Turns the running flag and the last run into the state, status line and button caption, and
 * judges whether a run's result counts as success.
 */
#include "shell/desktop/SyncStatus.h"

#include <cstdio>

#include "sync/SyncRun.h"

namespace corvexa::shell {

SyncStatus::State SyncStatus::state() const {
    if (m_running)
        return State::Syncing;
    // A run in progress outranks a failed last run; before any run ends the state is Ready.
    return m_last && !m_last->succeeded ? State::Failed : State::Ready;
}

std::string SyncStatus::line() const {
    if (!m_last)
        return "Corvexa";
    char hourMinute[8];
    // The % 100 keeps each field to two digits, so "HH:MM" and its terminator fit the 8 bytes.
    std::snprintf(hourMinute, sizeof hourMinute, "%02d:%02d", m_last->when.hour % 100,
                  m_last->when.minute % 100);
    const std::string start = std::string("Corvexa – última sincronização ") + hourMinute;
    if (m_last->unsent > 0)
        return start + ", " + sync::enviosNaoFeitos(m_last->unsent);
    return start + (m_last->succeeded ? ", sucesso" : ", falhou");
}

std::string SyncStatus::buttonCaption() const {
    return m_running ? "Sincronizando…" : "Sincronizar com banco web";
}

bool SyncStatus::succeeded(const sync::SyncResult& result, bool documentMode, bool error) {
    return !error && result.ran && result.accepted &&
           (!documentMode || result.document.has_value()) && result.failedFeeds == 0;
}

}  // namespace corvexa::shell
