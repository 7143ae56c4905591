// Sync runs, the resend of the title label, the company registration and the
// countdown of automatic sync.
#include "shell/desktop/Form1Presenter.h"

namespace corvexa::shell {

// Sets the pickers to the current month so far: on 15 March, MaskInicio shows 1 March and MaskFim
// 15 March.
void Form1Presenter::resetarDatas() {
    const DateTime hoje = m_clock.now();
    m_view.definirData(Controle::MaskInicio, DateTime::date(hoje.year, hoje.month, 1));
    m_view.definirData(Controle::MaskFim, hoje.dateOnly());
}

// Reads the whole request from the controls at call time. documentIsSample holds only while Memo1
// still has exactly the text kept in m_amostra, so any edit makes it false. chkQualidade feeds
// both quality and the third metric option.
sync::SyncRequest Form1Presenter::entradaDaExecucao() const {
    sync::SyncRequest e;
    e.from = m_view.data(Controle::MaskInicio).dateOnly();
    e.to = m_view.data(Controle::MaskFim).dateOnly();
    e.wholeHistory = m_view.marcado(Controle::chkPeriodo);
    e.email = m_view.texto(Controle::pnEmail);
    e.document = m_view.texto(Controle::Memo1);
    e.documentIsSample = e.document == m_amostra;
    e.dashboardAddress = m_view.texto(Controle::edt_api);
    e.feedsAddress = m_view.texto(Controle::edtEmpresa);
    e.documentMode = m_view.marcado(Controle::chkEstoqueGeral);
    e.payablesAndReceivables = m_view.marcado(Controle::chkPagareReceber);
    e.quality = m_view.marcado(Controle::chkQualidade);
    e.appSales = m_view.marcado(Controle::chkVendasApp);
    e.metricOptions = {m_view.marcado(Controle::chkSincVendas),
                       m_view.marcado(Controle::chkSincNFe),
                       m_view.marcado(Controle::chkQualidade)};
    return e;
}

// Counts overlapping jobs: only the first turns the busy pointer on, and terminarExecucao turns it
// off only when the count returns to zero.
void Form1Presenter::comecarExecucao() {
    if (m_execucoes++ == 0)
        m_view.ocupado(true);
}

void Form1Presenter::terminarExecucao(const std::optional<std::string>& erro) {
    if (--m_execucoes == 0)
        m_view.ocupado(false);
    if (erro)
        m_view.mostrarErro(*erro);
}

// Each click that queues a worker job checks this first, so a click while busy only logs
// kRefusedWhileBusy.
bool Form1Presenter::recusadoEmExecucao() {
    if (!emExecucao())
        return false;
    m_log.append(kRefusedWhileBusy);
    return true;
}

void Form1Presenter::cxBtn_syncClick() {
    if (recusadoEmExecucao())
        return;
    iniciarSync(false);
}

// Marks the run started, then queues it on the worker. The result lives in a shared_ptr, so the
// job and the completion lambda share one object after this returns.
void Form1Presenter::iniciarSync(bool automatica) {
    comecarExecucao();
    m_status.started();
    mostrarStatus();
    // The run works on a copy of what the window shows now.
    const sync::SyncRequest entrada = entradaDaExecucao();
    auto saida = std::make_shared<sync::SyncResult>();
    sync::Programa* programa = m_programa.get();
    BalloonSink* baloes = m_baloes.get();
    m_trabalho->run(
        [programa, baloes, entrada, saida, teste = m_testeDeRede] {
            // The run is built on the worker from raw pointers; the members' declaration order
            // keeps the engine and balloon sink alive until the worker stops.
            sync::SyncRun run(*programa, *baloes);
            if (teste)
                run.setNetworkTest(teste);
            *saida = run.run(entrada);
        },
        [this, saida, automatica,
         padrao = entrada.documentMode](const std::optional<std::string>& erro) {
            // An error counts as a failure with zero failed feeds; otherwise the failed-feed count
            // comes from the result.
            m_status.finished(m_clock.now(),
                              SyncStatus::succeeded(*saida, padrao, erro.has_value()),
                              erro ? 0 : saida->failedFeeds);
            mostrarStatus();
            terminarSync(*saida, erro, automatica);
        });
}

void Form1Presenter::terminarSync(const sync::SyncResult& saida,
                                  const std::optional<std::string>& erro, bool automatica) {
    // Dates, the JSON panel and the last-run label change only when no error came back and the run
    // actually ran.
    if (!erro && saida.ran) {
        m_dataInicio = saida.from;
        m_dataFim = saida.to;
        if (saida.document)
            m_view.definirTexto(Controle::Memo1, *saida.document);
        if (saida.lastFeedRun)
            m_view.definirTexto(Controle::lbDatahora, *saida.lastFeedRun);
    }
    // Also after a failed run the countdown starts afresh only now, and
    // before any error box: a modal box must not hold the schedule.
    if (automatica)
        reiniciarContagem();
    terminarExecucao(erro);
}

// Resends Memo1's JSON with the e-mail and dashboard address as they read now; the completion only
// ends the busy count and shows any error.
void Form1Presenter::Label3Click() {
    if (recusadoEmExecucao())
        return;
    comecarExecucao();
    const std::string email = m_view.texto(Controle::pnEmail);
    const std::string json = m_view.texto(Controle::Memo1);
    const std::string api = m_view.texto(Controle::edt_api);
    sync::Programa* programa = m_programa.get();
    BalloonSink* baloes = m_baloes.get();
    // Only a failed request leaves lines; the answer itself is ignored.
    m_trabalho->run([programa, baloes, email, json,
                     api] { sync::SyncRun(*programa, *baloes).insere_dados(email, json, api); },
                    [this](const std::optional<std::string>& erro) { terminarExecucao(erro); });
}

void Form1Presenter::cxButton_enviar_empresaClick() {
    if (recusadoEmExecucao())
        return;
    const api::Company dados = dadosDasCaixas();
    // Empty boxes (the record not read yet, no database) are never posted.
    if (const std::optional<std::string> vazia = sync::emptyRequiredBox(dados)) {
        // Refused before comecarExecucao, so an empty box never shows the busy pointer.
        m_log.append("Empresa não pode ser cadastrada: a caixa \"" + *vazia +
                     "\" está vazia (os dados da empresa vêm do banco de dados).");
        return;
    }
    comecarExecucao();
    const AppSettings& s = m_programa->settings();
    // Built here from the current settings and copied into the job by the capture; mutable lets
    // registerCompany run on that copy.
    sync::CompanyRegistration cadastro(s.cafile, s.senha_cadastro, m_log, m_clock);
    const std::string api2 = m_view.texto(Controle::edt_api2);
    m_trabalho->run([cadastro, dados, api2]() mutable { cadastro.registerCompany(dados, api2); },
                    [this](const std::optional<std::string>& erro) { terminarExecucao(erro); });
}

// Each idle tick advances the countdown and, with nothing due, may start the update check. When an
// action is due the timer stops: after an automatic run terminarSync restarts it, otherwise the
// countdown restarts at once.
void Form1Presenter::Timer1Timer() {
    // While a run holds the worker no tick is counted, as when it held the window.
    if (emExecucao())
        return;
    const sync::Countdown::Action acao = m_contagem.tick(m_clock.now());
    m_view.definirTexto(Controle::lbcontagem, m_contagem.label());
    if (acao == sync::Countdown::Action::None) {
        verificarAtualizacao();
        return;
    }
    m_view.pararTimer();
    if (acao == sync::Countdown::Action::SyncThenRestart) {
        iniciarSync(true);
    } else {
        reiniciarContagem();
    }
}

// Restarts the timer and the countdown from the minutes box as it reads now, and moves the pickers
// back to the current month.
void Form1Presenter::reiniciarContagem() {
    m_view.iniciarTimer();
    m_contagem.restart(m_view.texto(Controle::editMinutos));
    resetarDatas();
}

}  // namespace corvexa::shell
