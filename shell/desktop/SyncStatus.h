#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "core/DateTime.h"

namespace corvexa::shell {

struct SyncSaida;

// What the tray icon, its tooltip, the window's status line and the sync
// button show about the sync runs: whether one is running, and when the
// last one ended and how. Plain state, so any window can map it.
class SyncStatus {
public:
    enum class Estado { Pronta, Sincronizando, Falhou };

    void iniciou() { m_rodando = true; }
    // `naoEnviados`: the feeds of the run that failed or were not tried.
    void terminou(const DateTime& quando, bool sucesso, std::size_t naoEnviados = 0) {
        m_rodando = false;
        m_ultima = Ultima{quando, sucesso, naoEnviados};
    }

    Estado estado() const;
    // "Corvexa – última sincronização 14:35, sucesso" (or ", falhou", or
    // ", 3 envios não feitos"); "Corvexa" before the first run ends.
    std::string linha() const;
    bool botaoHabilitado() const { return !m_rodando; }
    std::string legendaBotao() const;

    // Whether a run's outcome counts as a sync that worked: the network was
    // there, the post was accepted and, in "Padrao" mode, the document built;
    // in feed mode, every feed was sent and accepted.
    static bool sucesso(const SyncSaida& saida, bool padrao, bool erro);

private:
    struct Ultima {
        DateTime quando;
        bool sucesso = false;
        std::size_t naoEnviados = 0;
    };
    bool m_rodando = false;
    std::optional<Ultima> m_ultima;
};

// The panel's line when a click is refused because a run, a resend or a
// registration still holds the worker.
inline constexpr const char* kRecusaEmAndamento =
    "Sincronização em andamento… aguarde o fim para tentar de novo.";

}  // namespace corvexa::shell
