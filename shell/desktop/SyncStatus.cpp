#include "shell/desktop/SyncStatus.h"

#include <cstdio>

#include "sync/SyncRun.h"

namespace corvexa::shell {

SyncStatus::Estado SyncStatus::estado() const {
    if (m_rodando)
        return Estado::Sincronizando;
    return m_ultima && !m_ultima->sucesso ? Estado::Falhou : Estado::Pronta;
}

std::string SyncStatus::linha() const {
    if (!m_ultima)
        return "Corvexa";
    char hora[8];
    std::snprintf(hora, sizeof hora, "%02d:%02d", m_ultima->quando.hour % 100,
                  m_ultima->quando.minute % 100);
    const std::string inicio = std::string("Corvexa – última sincronização ") + hora;
    if (m_ultima->naoEnviados > 0)
        return inicio + ", " + enviosNaoFeitos(m_ultima->naoEnviados);
    return inicio + (m_ultima->sucesso ? ", sucesso" : ", falhou");
}

std::string SyncStatus::legendaBotao() const {
    return m_rodando ? "Sincronizando…" : "Sincronizar com banco web";
}

bool SyncStatus::sucesso(const SyncSaida& saida, bool padrao, bool erro) {
    return !erro && saida.executou && saida.aceito && (!padrao || saida.jsonPainel.has_value()) &&
           saida.feedsComFalha == 0;
}

}  // namespace corvexa::shell
