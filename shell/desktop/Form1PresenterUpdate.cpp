// The update line under the version and, on Linux, the window's daily
// update check.
#include "shell/desktop/Form1Presenter.h"

#include "shell/cli/UpdateCommand.h"
#include "update/DailyUpdate.h"

namespace corvexa::shell {

namespace {

#ifdef _WIN32
// The update task (the system account's) checks and installs; the window
// only shows what it did.
constexpr bool kJanelaVerifica = false;
#else
// The package manager installs; the window checks once a day and says
// when a newer version is out.
constexpr bool kJanelaVerifica = true;
#endif

}  // namespace

void Form1Presenter::mostrarAtualizacao() {
    if (!m_canalDeAtualizacao)
        m_canalDeAtualizacao = updateChannelOf(m_pastas);
    // Beside the log on Linux: the user's data folder.
    if (m_estadoDaAtualizacao.empty())
        m_estadoDaAtualizacao = updateStateFile(m_pastas.programa, m_logFile.path().parent_path());
    if (m_canalDeAtualizacao->address.empty()) {
        m_view.definirTexto(Controle::lbAtualizacao, "Atualização automática desligada.");
        return;
    }
    m_ultimaAtualizacao = update::readUpdateState(m_estadoDaAtualizacao);
    m_view.definirTexto(Controle::lbAtualizacao, update::updateStatusText(m_ultimaAtualizacao));
}

void Form1Presenter::verificarAtualizacao() {
    const DateTime agora = m_clock.now();
    // A check that reached no server is tried again in the next hour, as
    // the Windows task does; never every second.
    const DateTime hora{agora.year, agora.month, agora.day, agora.hour, 0, 0, 0};
    if (!kJanelaVerifica || m_fechada || m_atualizacaoNaFila || emExecucao() ||
        !m_canalDeAtualizacao || m_canalDeAtualizacao->address.empty() ||
        !update::updateDue(agora, m_ultimaAtualizacao) || hora == m_horaDaTentativa)
        return;
    m_horaDaTentativa = hora;
    update::DailyUpdateSetup setup;
    setup.channel = *m_canalDeAtualizacao;
    setup.runningVersion = platform::programVersion();
    setup.stateFile = m_estadoDaAtualizacao;
    // The worker runs one job at a time: no run goes on meanwhile.
    m_atualizacaoNaFila = true;
    const Clock* clock = &m_clock;
    LogSink* log = &m_log;
    m_trabalho->run([setup, clock, log] { update::runDailyUpdate(setup, *clock, *log); },
                    [this](const std::optional<std::string>&) {
                        m_atualizacaoNaFila = false;
                        mostrarAtualizacao();
                    });
}

}  // namespace corvexa::shell
