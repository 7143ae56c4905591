#pragma once

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>

#include "platform/Clock.h"
#include "platform/Platform.h"
#include "shell/CompanyRegistration.h"
#include "shell/Countdown.h"
#include "shell/LogFile.h"
#include "shell/LogPanelCap.h"
#include "shell/Programa.h"
#include "shell/SyncRun.h"
#include "shell/SyncStatus.h"

class QAction;
class QLineEdit;
class QMenu;
class QSystemTrayIcon;
class QTimer;

namespace Ui {
class TForm1;
}

namespace corvexa::shell {

class BackgroundWork;
class BaloesJanela;
class LogJanela;

// The main window, object "Form1": owns the engine (Programa), the settings
// panel, the sync runs and their countdown, the tray icon and the company
// registration. Database and network work runs on one worker thread; the
// window keeps answering meanwhile.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    // `bandejaDisponivel`: whether the desktop has a notification area; when
    // it has none the window stays shown instead of going to the tray.
    // `trava`: the single-instance lock, let go before DESLIGAR's restart.
    TForm1(Pastas pastas, const Clock& clock, bool bandejaDisponivel,
           std::unique_ptr<platform::SingleInstanceLock> trava = nullptr);
    ~TForm1() override;

    // A sync run, a resend or a registration is in progress.
    bool emExecucao() const { return m_execucoes > 0; }
    // Waits at most `ms` for the worker's jobs (start-up connection,
    // FormShow, FormClose, runs); false when some still run.
    bool terminarTrabalho(int ms) const;
    Programa& programa() { return *m_programa; }
    const Countdown& contagem() const { return m_contagem; }
    QSystemTrayIcon& TrayIcon1() { return *m_trayIcon; }
    DateTime dataInicio() const { return DataInicio; }
    DateTime dataFim() const { return DataFim; }
    // The text of the last balloon asked for ("" before the first).
    const QString& textoBalao() const { return m_textoBalao; }
    const SyncStatus& status() const { return m_status; }
    // The desktop's notification area came or went.
    void atualizarBandeja(bool disponivel);

signals:
    // The window closed: the program ends.
    void encerrado();
    // "Força Fechamento": the program ends at once, without FormClose.
    void encerrarJa();
    // A tray balloon was shown (title "Zoderidero").
    void balaoMostrado(const QString& texto);

public slots:
    void Timer1Timer();
    void cxBtn_syncClick();
    void Label3Click();
    void editSenhaChange();
    void btn_ligarClick();
    void btnDesligarClick();
    void cxButton_enviar_empresaClick();
    void btFecharClick();
    void ApplicationEvents1Minimize();
    void TrayIcon1DblClick();
    void RestaurarAplicao1Click();
    void SairdaAplicao1Click();
    void ForaFechamento1Click();
    void AbrirLog1Click();
    void mensagens(const QString& mensagem);

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Start-up (FormCreate) and its parts.
    void FormCreate();
    void criarBandeja();
    void abreConfig();
    void FormShow();

    // Settings panel.
    AppSettings configuracoesDoPainel() const;

    // Sync runs and the countdown.
    SyncEntrada entradaDaExecucao() const;
    void iniciarSync(bool automatica);
    void terminarSync(const SyncSaida& saida, const std::optional<std::string>& erro,
                      bool automatica);
    void reiniciarContagem();
    void resetarDatas();
    void comecarExecucao();
    void terminarExecucao(const std::optional<std::string>& erro);
    // True, with a line in the panel saying so, while the worker is busy with
    // a run, a resend or a registration: the click is refused.
    bool recusadoEmExecucao();
    void mostrarStatus();
    void mostrarAvisos();

    // Tray and window.
    void irParaBandeja();
    void mostrarBalaoAtual();
    void ShowApplication();
    void ChangeStatusWindow();
    void ajustarTamanhoExterno();

    // Company boxes.
    DadosEmpresa dadosDasCaixas() const;
    void preencherEmpresa(const Empresa& empresa);

    void mostrarTexto(QLineEdit* caixa, const std::string& texto);
    void mostrarErro(const QString& texto);

    std::unique_ptr<Ui::TForm1> ui;
    Pastas m_pastas;
    const Clock& m_clock;
    bool m_bandeja;
    bool m_mostradaPorFalta = false;  // the window is shown for want of a tray
    std::unique_ptr<platform::SingleInstanceLock> m_trava;

    // Declared in this order so that the worker stops before the engine it
    // uses goes, and the engine goes before the log it writes to.
    std::unique_ptr<LogJanela> m_log;
    // The panel's lines also go to the log file, which outlives its clearing.
    LogFile m_logFile;
    TeeLog m_logComArquivo;
    LogPanelCap m_limiteDoLog;
    std::unique_ptr<BaloesJanela> m_baloes;
    std::unique_ptr<Programa> m_programa;
    std::unique_ptr<BackgroundWork> m_trabalho;

    QTimer* Timer1 = nullptr;
    QSystemTrayIcon* m_trayIcon = nullptr;
    QMenu* pmMenu = nullptr;
    QAction* RestaurarAplicao1 = nullptr;
    QAction* SincronizarAgora1 = nullptr;
    QAction* AbrirLog1 = nullptr;
    QAction* SairdaAplicao1 = nullptr;
    QAction* ForaFechamento1 = nullptr;

    Countdown m_contagem;
    SyncStatus m_status;
    DateTime DataInicio;
    DateTime DataFim;
    QString m_textoBalao;
    QString m_amostra;  // the sample document as the JSON panel first showed it
    int m_execucoes = 0;
    bool m_caixasEditadas = false;  // the user typed into a company box
    bool m_centrada = false;
    bool m_fechada = false;
};

}  // namespace corvexa::shell
