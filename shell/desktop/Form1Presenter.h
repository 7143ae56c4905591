#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Platform.h"
#include "shell/desktop/DesktopSystem.h"
#include "shell/desktop/Form1View.h"
#include "shell/desktop/InterfaceQueue.h"
#include "shell/desktop/LogPanelCap.h"
#include "shell/desktop/SerialWorker.h"
#include "shell/desktop/SyncStatus.h"
#include "shell/desktop/TrayLook.h"
#include "sync/CompanyRegistration.h"
#include "sync/Countdown.h"
#include "sync/Programa.h"
#include "sync/SyncRun.h"
#include "sync/log/LogFile.h"
#include "update/UpdateCheck.h"
#include "update/UpdateState.h"

namespace corvexa::shell {

// Everything the main window does beyond drawing its controls: start-up
// (FormCreate), FormShow and FormClose, the settings panel, the sync runs
// and their countdown, the tray rules and the company registration. It owns
// the engine (Programa) and one worker thread for the database and the
// network; the window keeps answering meanwhile. A view (the Qt window, the
// Win32 window) maps its controls and events onto it.
inline constexpr const char* kPerguntaReiniciar = "tudo certo! Deseja reiniciar o aplicativo?";

class Form1Presenter {
public:
    // `bandejaDisponivel`: whether the desktop has a notification area; when
    // it has none the window stays shown instead of going to the tray.
    // `trava`: the single-instance lock, let go before DESLIGAR's restart.
    // `sistema`: the start-up entry and the restart (null: the platform's).
    Form1Presenter(Form1View& view, sync::Pastas pastas, const Clock& clock, bool bandejaDisponivel,
                   std::unique_ptr<platform::SingleInstanceLock> trava = nullptr,
                   std::filesystem::path arquivoDeLog = platform::userDataFolder() / "Corvexa.log",
                   DesktopSystem* sistema = nullptr);
    ~Form1Presenter();
    Form1Presenter(const Form1Presenter&) = delete;
    Form1Presenter& operator=(const Form1Presenter&) = delete;

    // Start-up, once the view's controls exist.
    void FormCreate();
    // The window became visible (not at start-up, which keeps it hidden).
    void FormShow();
    // The window is closing: the program ends after it. Runs once; what the
    // worker hands over afterwards (lines, results, error boxes) is dropped.
    void FormClose();
    // FormClose has run: the view closes and ends its loop once, and lets
    // no more events through.
    bool fechada() const { return m_fechada; }
    // The view was woken by acordar(): runs what the worker handed over.
    void drenar() { m_interface.drain(); }

    // Events.
    void Timer1Timer();
    void cxBtn_syncClick();
    void Label3Click();
    void editSenhaChange();
    void btn_ligarClick();
    void btnDesligarClick();
    void cxButton_enviar_empresaClick();
    void btFecharClick();
    // "Sair do Corvexa", shown only without a notification area.
    void btSairClick();
    void ApplicationEvents1Minimize();
    void TrayIcon1DblClick();
    void RestaurarAplicao1Click();
    void SairdaAplicao1Click();
    void ForaFechamento1Click();
    void AbrirLog1Click();
    // The view learnt after the fact that no program opened `arquivo`.
    void arquivoNaoAbriu(const std::filesystem::path& arquivo);
    // An item of the tray menu the view was given (definirMenu) was chosen.
    void menuClick(TrayMenuItem item);
    // A text box changed: the address warnings follow it; a company box the
    // user typed in is no longer refilled from the database.
    void textoAlterado(Controle controle);
    // The desktop's notification area came or went.
    void atualizarBandeja(bool disponivel);
    // A balloon from a run (title "Zoderidero").
    void mensagens(const std::string& mensagem);

    // A sync run, a resend or a registration is in progress.
    bool emExecucao() const { return m_execucoes > 0; }
    // Waits at most `ms` for the worker's jobs; false when some still run.
    bool terminarTrabalho(int ms) const { return m_trabalho->waitIdle(ms); }
    // The date window of the last run that worked (DataInicio, DataFim).
    DateTime dataInicio() const { return m_dataInicio; }
    DateTime dataFim() const { return m_dataFim; }
    // The text of the last balloon asked for ("" before the first).
    const std::string& textoBalao() const { return m_textoBalao; }
    const sync::LogFile& logFile() const { return m_logFile; }
    bool bandejaDisponivel() const { return m_bandejaDisponivel; }

    // How a run tells whether the machine is online (SyncRun's own test
    // unless set).
    void setTesteDeRede(std::function<bool(const std::string& api)> teste) {
        m_testeDeRede = std::move(teste);
    }
    // Where updates come from, instead of the installation's channel
    // (updateChannelOf); before FormCreate.
    void setCanalDeAtualizacao(update::UpdateChannel canal) {
        m_canalDeAtualizacao = std::move(canal);
    }

private:
    // The tests' window into the engine; defined in the tests alone.
    friend struct Form1PresenterProbe;

    class PainelDeLog;
    class Baloes;

    // Start-up.
    void abreConfig();

    // At start, with "Iniciar com Windows " ticked: a start-up entry that is
    // missing or starts something else is written again for this program.
    void manterEntradaDeInicio(bool querida);

    // Settings panel.
    AppSettings configuracoesDoPainel() const;
    void mostrarAvisos();
    // DESLIGAR's restart: lets go of what the new copy needs.
    void liberarParaNovaCopia();
    // How long the first connection keeps trying a local database file
    // that the copy which restarted this one may still hold.
    static constexpr std::chrono::milliseconds kEsperaArquivoLocal{8000};
    // How long it waits for a run still holding the database.
    static constexpr int kEsperaAoReiniciarMs = 30000;
    // LIGAR and DESLIGAR: app.ini from the panel with ligado = `liga`, then
    // the start-up entry; false, with the error shown, when either failed.
    bool salvou(const std::string& liga);

    // Sync runs and the countdown.
    sync::SyncRequest entradaDaExecucao() const;
    void iniciarSync(bool automatica);
    void terminarSync(const sync::SyncResult& saida, const std::optional<std::string>& erro,
                      bool automatica);
    void reiniciarContagem();
    void resetarDatas();
    void comecarExecucao();
    // The error box comes last, when the presenter's state is complete: a
    // view's box may block until it is answered (Win32's does), and events
    // go on meanwhile.
    void terminarExecucao(const std::optional<std::string>& erro);
    // True, with a line in the panel saying so, while the worker is busy with
    // a run, a resend or a registration: the click is refused.
    bool recusadoEmExecucao();
    void mostrarStatus();

    // Tray and window.
    void irParaBandeja();
    void mostrarBalaoAtual();
    void ShowApplication();
    void ChangeStatusWindow();

    // Updates: the line under the version, from the last check's state;
    // on Linux the window's own daily check (on Windows a task of the
    // system's checks and installs, see shell/cli/UpdateCommand.h).
    void mostrarAtualizacao();
    void verificarAtualizacao();

    // Company boxes.
    api::Company dadosDasCaixas() const;
    void preencherEmpresa(const sync::Empresa& empresa);

    Form1View& m_view;
    sync::Pastas m_pastas;
    const Clock& m_clock;
    bool m_bandejaDisponivel;
    bool m_mostradaPorFalta = false;  // the window is shown for want of a tray
    std::unique_ptr<platform::SingleInstanceLock> m_trava;
    DesktopSystem& m_sistema;

    // Declared in this order so that the worker stops before the engine it
    // uses goes, the engine before the log it writes to, and the log before
    // the queue its lines wait in.
    InterfaceQueue m_interface;
    std::unique_ptr<LogSink> m_painel;
    sync::LogFile m_logFile;
    sync::TeeLog m_log;  // the panel's lines also go to the log file
    std::unique_ptr<BalloonSink> m_baloes;
    std::unique_ptr<sync::Programa> m_programa;
    std::unique_ptr<SerialWorker> m_trabalho;

    sync::Countdown m_contagem;
    SyncStatus m_status;
    DateTime m_dataInicio;
    DateTime m_dataFim;
    std::string m_textoBalao;
    std::string m_amostra;  // the sample document as the JSON panel first showed it
    int m_execucoes = 0;
    bool m_caixasEditadas = false;  // the user typed into a company box
    bool m_preenchendo = false;     // the presenter itself is filling the company boxes
    bool m_fechada = false;
    std::function<bool(const std::string&)> m_testeDeRede;
    std::optional<update::UpdateChannel> m_canalDeAtualizacao;
    std::filesystem::path m_estadoDaAtualizacao;
    update::UpdateState m_ultimaAtualizacao;
    bool m_atualizacaoNaFila = false;
    DateTime m_horaDaTentativa;  // the hour of the window's last update check
};

}  // namespace corvexa::shell
