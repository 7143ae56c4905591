// The tray icon, its menu, the balloons and the ways in and out of the tray.
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QSystemTrayIcon>
#include <QTimer>

#include "shell/TrayRules.h"
#include "shell/window/TForm1.h"
#include "ui_Principal.h"

namespace corvexa::shell {

void TForm1::mensagens(const QString& mensagem) {
    if (ui->chk_notificacao->isChecked() && m_bandeja)
        m_trayIcon->show();
    m_textoBalao = mensagem;
    mostrarBalaoAtual();
}

void TForm1::mostrarBalaoAtual() {
    // A balloon can only show while the tray icon does.
    if (m_textoBalao.isEmpty() || !m_trayIcon->isVisible())
        return;
    m_trayIcon->showMessage("Zoderidero", m_textoBalao, windowIcon());
    emit balaoMostrado(m_textoBalao);
}

void TForm1::irParaBandeja() {
    hide();
    m_trayIcon->show();
}

void TForm1::btFecharClick() {
    if (aoEsconder(m_bandeja) == Destino::Bandeja)
        irParaBandeja();
}

void TForm1::ApplicationEvents1Minimize() {
    switch (aoMinimizar(m_programa->settings().ligado, m_bandeja)) {
        case Destino::Encerrar:
            // Not from inside the event that minimised the window.
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
            break;
        case Destino::Bandeja:
            irParaBandeja();
            mostrarBalaoAtual();
            mensagens("Corvexa");
            break;
        case Destino::Janela:
            showNormal();
            break;
    }
}

void TForm1::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isVisible() &&
        (windowState() & Qt::WindowMinimized)) {
        ApplicationEvents1Minimize();
    }
}

void TForm1::TrayIcon1DblClick() {
    m_trayIcon->hide();
    showNormal();
    raise();
    activateWindow();
}

void TForm1::RestaurarAplicao1Click() {
    QCoreApplication::processEvents();
    ShowApplication();
}

void TForm1::ShowApplication() {
    m_trayIcon->hide();
    showNormal();
    raise();
    activateWindow();
    ChangeStatusWindow();
}

void TForm1::ChangeStatusWindow() {
    SairdaAplicao1->setText(QString::fromStdString(legendaSair(isVisible())));
    QCoreApplication::processEvents();
}

void TForm1::SairdaAplicao1Click() {
    close();
}

void TForm1::ForaFechamento1Click() {
    Timer1->stop();
    emit encerrarJa();
}

// A click on the title label: the press is taken so that the release comes
// back to the label.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    const bool botao =
        event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease;
    if (watched != ui->Label3 || !botao ||
        static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) {
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::MouseButtonRelease &&
        ui->Label3->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        Label3Click();
    }
    return true;
}

}  // namespace corvexa::shell
