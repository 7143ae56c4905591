#pragma once

#include <QString>
#include <QWidget>

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "platform/Platform.h"
#include "shell/desktop/Form1Presenter.h"
#include "shell/desktop/Form1View.h"

class QAction;
class QMenu;
class QSystemTrayIcon;
class QTimer;

namespace Ui {
class TForm1;
}

namespace corvexa::shell {

class NewestLineFollower;

// The main window, object "Form1", in Qt: maps the presenter's controls onto
// the widgets of the layout and the widgets' events onto the presenter,
// which holds every rule (start-up, runs, countdown, tray, settings).
class TForm1 : public QWidget, private Form1View {
    Q_OBJECT
public:
    // `bandejaDisponivel`: whether the desktop has a notification area; when
    // it has none the window stays shown instead of going to the tray.
    // `trava`: the single-instance lock, let go before DESLIGAR's restart.
    TForm1(sync::Pastas pastas, const Clock& clock, bool bandejaDisponivel,
           std::unique_ptr<platform::SingleInstanceLock> trava = nullptr);
    ~TForm1() override;

    // A sync run, a resend or a registration is in progress.
    bool emExecucao() const { return m_presenter->emExecucao(); }
    // Waits at most `ms` for the worker's jobs (start-up connection,
    // FormShow, FormClose, runs); false when some still run.
    bool terminarTrabalho(int ms) const { return m_presenter->terminarTrabalho(ms); }
    QSystemTrayIcon& TrayIcon1() { return *m_trayIcon; }
    DateTime dataInicio() const { return m_presenter->dataInicio(); }
    DateTime dataFim() const { return m_presenter->dataFim(); }
    // The text of the last balloon asked for ("" before the first).
    QString textoBalao() const { return QString::fromStdString(m_presenter->textoBalao()); }
    // The desktop's notification area came or went.
    void atualizarBandeja(bool disponivel) { m_presenter->atualizarBandeja(disponivel); }

signals:
    // The window closed: the program ends.
    void encerrado();
    // "Força Fechamento": the program ends at once, without FormClose.
    void encerradoJa();
    // A tray balloon was shown (title "Zoderidero").
    void balaoMostrado(const QString& texto);

public slots:
    void Timer1Timer() { m_presenter->Timer1Timer(); }
    void cxBtn_syncClick() { m_presenter->cxBtn_syncClick(); }
    void Label3Click() { m_presenter->Label3Click(); }
    void btn_ligarClick() { m_presenter->btn_ligarClick(); }
    void btnDesligarClick() { m_presenter->btnDesligarClick(); }
    void cxButton_enviar_empresaClick() { m_presenter->cxButton_enviar_empresaClick(); }
    void btFecharClick() { m_presenter->btFecharClick(); }
    void btSairClick() { m_presenter->btSairClick(); }
    void ApplicationEvents1Minimize() { m_presenter->ApplicationEvents1Minimize(); }
    void TrayIcon1DblClick() { m_presenter->TrayIcon1DblClick(); }

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The tests reach the presenter behind the window through it.
    friend struct Form1PresenterProbe;

    void criarBandeja();
    void ligarEventos();
    void ajustarTamanhoExterno();
    QWidget* widget(Controle controle) const {
        return m_controles[static_cast<std::size_t>(controle)];
    }

    // Form1View.
    std::string texto(Controle controle) const override;
    void definirTexto(Controle controle, const std::string& texto) override;
    bool marcado(Controle controle) const override;
    void marcar(Controle controle, bool marcado) override;
    void habilitar(Controle controle, bool habilitado) override;
    void mostrarControle(Controle controle, bool visivel) override;
    DateTime data(Controle controle) const override;
    void definirData(Controle controle, const DateTime& data) override;
    void limitarDigitos(Controle controle, int maximo) override;
    void acrescentarLog(const std::string& linha) override;
    void removerPrimeirasLinhas(std::size_t quantas) override;
    void limparLog() override;
    void mostrarJanela() override;
    void esconderJanela() override;
    bool janelaVisivel() const override { return isVisible(); }
    void fecharJanela() override { close(); }
    void encerrarJa() override { emit encerradoJa(); }
    void ocupado(bool sim) override;
    void processarEventos() override;
    void mostrarIcone(bool visivel) override;
    bool iconeVisivel() const override;
    void definirEstado(SyncStatus::State estado, const std::string& dica) override;
    void mostrarBalao(const std::string& titulo, const std::string& texto) override;
    void definirMenu(const std::vector<TrayMenuEntry>& menu) override;
    void mostrarErro(const std::string& texto) override;
    bool perguntar(const std::string& pergunta) override;
    bool abrirArquivo(const std::filesystem::path& arquivo) override;
    void iniciarTimer() override;
    void pararTimer() override;
    void acordar() override;

    std::unique_ptr<Ui::TForm1> ui;
    std::array<QWidget*, kQuantosControles> m_controles{};
    QTimer* Timer1 = nullptr;
    // Keeps the log panel's newest line in view; owned by the panel.
    NewestLineFollower* m_logSegue = nullptr;
    QSystemTrayIcon* m_trayIcon = nullptr;
    QMenu* pmMenu = nullptr;
    std::vector<std::pair<TrayMenuItem, QAction*>> m_itensDoMenu;
    bool m_centrada = false;
    // Last: it goes first, stopping its worker while the widgets still exist.
    std::unique_ptr<Form1Presenter> m_presenter;
};

}  // namespace corvexa::shell
