// The tray icon, its menu, the balloons and the ways in and out of the tray.
#include "shell/desktop/Form1Presenter.h"
#include "shell/desktop/TrayRules.h"

namespace corvexa::shell {

// Sends one status line to the tray badge and hint and to the status label, and sets the sync
// button's state and caption.
void Form1Presenter::mostrarStatus() {
    const std::string linha = m_status.line();
    m_view.definirEstado(m_status.state(), linha);
    m_view.definirTexto(Controle::lbStatus, linha);
    m_view.habilitar(Controle::cxBtn_sync, m_status.buttonEnabled());
    m_view.definirTexto(Controle::cxBtn_sync, m_status.buttonCaption());
}

// Repeated reports change nothing. Without a tray btSair appears; placeOnTrayChange decides
// whether the window moves, and m_mostradaPorFalta records that it is shown for want of a tray.
void Form1Presenter::atualizarBandeja(bool disponivel) {
    if (disponivel == m_bandejaDisponivel)
        return;
    m_bandejaDisponivel = disponivel;
    m_view.mostrarControle(Controle::btSair, !disponivel);
    const std::optional<WindowPlace> destino =
        placeOnTrayChange(disponivel, m_view.janelaVisivel(), m_mostradaPorFalta);
    if (destino == WindowPlace::Tray) {
        m_mostradaPorFalta = false;
        irParaBandeja();
    } else if (destino == WindowPlace::Screen) {
        m_mostradaPorFalta = true;
        m_view.mostrarIcone(false);
        m_view.mostrarJanela();
    }
}

void Form1Presenter::AbrirLog1Click() {
    if (!m_view.abrirArquivo(m_logFile.path()))
        arquivoNaoAbriu(m_logFile.path());
}

void Form1Presenter::arquivoNaoAbriu(const std::filesystem::path& arquivo) {
    m_log.append("Não foi possível abrir o log (nenhum programa do sistema abre o arquivo): " +
                 arquivo.string());
}

// The icon turns on only with notifications ticked and a tray present; the text is kept even when
// no balloon can show yet.
void Form1Presenter::mensagens(const std::string& mensagem) {
    if (m_view.marcado(Controle::chk_notificacao) && m_bandejaDisponivel)
        m_view.mostrarIcone(true);
    m_textoBalao = mensagem;
    mostrarBalaoAtual();
}

void Form1Presenter::mostrarBalaoAtual() {
    // A balloon can only show while the tray icon does.
    if (m_textoBalao.empty() || !m_view.iconeVisivel())
        return;
    m_view.mostrarBalao("Zoderidero", m_textoBalao);
}

void Form1Presenter::irParaBandeja() {
    m_view.esconderJanela();
    m_view.mostrarIcone(true);
}

// Without a tray the window is not hidden: it stays shown and is marked as shown for want of a
// tray.
void Form1Presenter::btFecharClick() {
    if (placeOnHide(m_bandejaDisponivel) == WindowPlace::Tray) {
        irParaBandeja();
    } else {
        m_mostradaPorFalta = true;
    }
}

void Form1Presenter::ApplicationEvents1Minimize() {
    switch (placeOnMinimise(m_programa->settings().ligado, m_bandejaDisponivel)) {
        case WindowPlace::EndProgram:
            // Not from inside the event that minimised the window.
            m_interface.post([this] { m_view.fecharJanela(); });
            break;
        case WindowPlace::Tray:
            // Goes to the tray, repeats the last balloon, then shows a "Corvexa" one.
            irParaBandeja();
            mostrarBalaoAtual();
            mensagens("Corvexa");
            break;
        case WindowPlace::Screen:
            m_mostradaPorFalta = true;
            m_view.mostrarJanela();
            break;
    }
}

// The window is now shown by the user's choice, not for want of a tray.
void Form1Presenter::TrayIcon1DblClick() {
    m_mostradaPorFalta = false;
    m_view.mostrarIcone(false);
    m_view.mostrarJanela();
}

void Form1Presenter::RestaurarAplicao1Click() {
    m_view.processarEventos();
    ShowApplication();
}

void Form1Presenter::ShowApplication() {
    m_mostradaPorFalta = false;
    m_view.mostrarIcone(false);
    m_view.mostrarJanela();
    ChangeStatusWindow();
}

// Rebuilds the tray menu so the exit entry's caption matches whether the window is visible.
void Form1Presenter::ChangeStatusWindow() {
    m_view.definirMenu(trayMenu(exitCaption(m_view.janelaVisivel())));
    m_view.processarEventos();
}

void Form1Presenter::SairdaAplicao1Click() {
    m_view.fecharJanela();
}

void Form1Presenter::btSairClick() {
    m_view.fecharJanela();
}

void Form1Presenter::menuClick(TrayMenuItem item) {
    switch (item) {
        case TrayMenuItem::RestaurarAplicao1:
            RestaurarAplicao1Click();
            break;
        case TrayMenuItem::SincronizarAgora1:
            cxBtn_syncClick();
            break;
        case TrayMenuItem::AbrirLog1:
            AbrirLog1Click();
            break;
        case TrayMenuItem::SairdaAplicao1:
            SairdaAplicao1Click();
            break;
        case TrayMenuItem::ForaFechamento1:
            ForaFechamento1Click();
            break;
        // N5 has no action.
        case TrayMenuItem::N5:
            break;
    }
}

// Stops the timer first so no tick starts a run while the process ends; encerrarJa skips
// FormClose.
void Form1Presenter::ForaFechamento1Click() {
    m_view.pararTimer();
    m_view.encerrarJa();
}

}  // namespace corvexa::shell
