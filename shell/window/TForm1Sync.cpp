// Sync runs, the resend of the title label and the countdown of automatic sync.
#include <QTimer>

#include "shell/window/BackgroundWork.h"
#include "shell/window/TForm1.h"
#include "shell/window/WindowSinks.h"
#include "ui_Principal.h"

namespace corvexa::shell {

namespace {

DateTime deQDate(const QDate& data) {
    return DateTime::date(data.year(), data.month(), data.day());
}

}  // namespace

// The period defaults to the current month so far: on day 17, the start box gets day 1 and the end
// box gets day 17 of the same month.
void TForm1::resetarDatas() {
    const DateTime hoje = m_clock.now();
    ui->MaskInicio->setDate(QDate(hoje.year, hoje.month, 1));
    ui->MaskFim->setDate(QDate(hoje.year, hoje.month, hoje.day));
}

// This runs on the window thread and copies every value the run needs, so later edits to the boxes
// do not reach a run already started. painelAmostra tells whether the JSON panel still holds the
// untouched sample. chkQualidade feeds both qualidade and the third metric.
SyncEntrada TForm1::entradaDaExecucao() const {
    SyncEntrada e;
    e.maskInicio = deQDate(ui->MaskInicio->date());
    e.maskFim = deQDate(ui->MaskFim->date());
    e.enviarCompleto = ui->chkPeriodo->isChecked();
    e.email = ui->pnEmail->text().toStdString();
    const QString painel = ui->Memo1->toPlainText();
    e.jsonPainel = painel.toStdString();
    e.painelAmostra = painel == m_amostra;
    e.api = ui->edt_api->text().toStdString();
    e.novoenvio = ui->edtEmpresa->text().toStdString();
    e.padrao = ui->chkEstoqueGeral->isChecked();
    e.pagarReceber = ui->chkPagareReceber->isChecked();
    e.qualidade = ui->chkQualidade->isChecked();
    e.vendasApp = ui->chkVendasApp->isChecked();
    e.metricas = {ui->chkSincVendas->isChecked(), ui->chkSincNFe->isChecked(),
                  ui->chkQualidade->isChecked()};
    return e;
}

void TForm1::comecarExecucao() {
    ++m_execucoes;
    setCursor(Qt::BusyCursor);
}

// Jobs may overlap, so the busy cursor goes only when the last one ends. An error is shown after
// the counter is lowered.
void TForm1::terminarExecucao(const std::optional<std::string>& erro) {
    if (--m_execucoes == 0)
        unsetCursor();
    if (erro)
        mostrarErro(QString::fromStdString(*erro));
}

// The refusal line goes to both the panel and the log file.
bool TForm1::recusadoEmExecucao() {
    if (!emExecucao())
        return false;
    m_logComArquivo.append(kRecusaEmAndamento);
    return true;
}

void TForm1::cxBtn_syncClick() {
    if (recusadoEmExecucao())
        return;
    iniciarSync(false);
}

void TForm1::iniciarSync(bool automatica) {
    comecarExecucao();
    m_status.iniciou();
    mostrarStatus();
    // The run works on a copy of what the window shows now.
    const SyncEntrada entrada = entradaDaExecucao();
    // The output is shared between the job and its completion callback, so the result the worker
    // writes is still there when the callback reads it.
    auto saida = std::make_shared<SyncSaida>();
    Programa* programa = m_programa.get();
    BalloonSink* baloes = m_baloes.get();
    m_trabalho->executar(
        [programa, baloes, entrada, saida] {
            SyncRun run(*programa, *baloes);
            *saida = run.executar(entrada);
        },
        [this, saida, automatica, padrao = entrada.padrao](const std::optional<std::string>& erro) {
            m_status.terminou(m_clock.now(), SyncStatus::sucesso(*saida, padrao, erro.has_value()));
            mostrarStatus();
            terminarSync(*saida, erro, automatica);
        });
}

void TForm1::terminarSync(const SyncSaida& saida, const std::optional<std::string>& erro,
                          bool automatica) {
    // Only a run that raised no error and reports executou moves the period and rewrites the panel
    // and the date label. Each optional part is applied only when present.
    if (!erro && saida.executou) {
        DataInicio = saida.dataInicio;
        DataFim = saida.dataFim;
        if (saida.jsonPainel)
            ui->Memo1->setPlainText(QString::fromStdString(*saida.jsonPainel));
        if (saida.lbDatahora)
            ui->lbDatahora->setText(QString::fromStdString(*saida.lbDatahora));
    }
    // The counter is lowered before the countdown restarts, because Timer1Timer ignores every tick
    // while emExecucao() is true.
    terminarExecucao(erro);
    // Also after a failed run: the countdown starts afresh only now.
    if (automatica)
        reiniciarContagem();
}

void TForm1::Label3Click() {
    if (recusadoEmExecucao())
        return;
    comecarExecucao();
    const std::string email = ui->pnEmail->text().toStdString();
    const std::string json = ui->Memo1->toPlainText().toStdString();
    const std::string api = ui->edt_api->text().toStdString();
    Programa* programa = m_programa.get();
    BalloonSink* baloes = m_baloes.get();
    // Only a failed request leaves lines; the answer itself is ignored.
    m_trabalho->executar(
        [programa, baloes, email, json, api] {
            SyncRun(*programa, *baloes).insere_dados(email, json, api);
        },
        [this](const std::optional<std::string>& erro) { terminarExecucao(erro); });
}

void TForm1::Timer1Timer() {
    // While a run holds the worker no tick is counted, as when it held the window.
    if (emExecucao())
        return;
    const Countdown::Acao acao = m_contagem.tick(m_clock.now());
    ui->lbcontagem->setText(QString::fromStdString(m_contagem.rotulo()));
    if (acao == Countdown::Acao::Nenhuma)
        return;
    // The timer stays stopped until reiniciarContagem starts it again, either right away or when
    // the automatic run ends.
    Timer1->stop();
    if (acao == Countdown::Acao::SincronizarReiniciar) {
        iniciarSync(true);
    } else {
        reiniciarContagem();
    }
}

// The count restarts from the minutes box as it reads now, and the period is reset to the current
// month.
void TForm1::reiniciarContagem() {
    Timer1->start();
    m_contagem.reiniciar(ui->editMinutos->text().toStdString());
    resetarDatas();
}

}  // namespace corvexa::shell
