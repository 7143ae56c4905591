// The tray icon, its menu, the balloons and the ways in and out of the tray.
#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUrl>

#include "shell/TrayRules.h"
#include "shell/window/TForm1.h"
#include "ui_Principal.h"

namespace corvexa::shell {

namespace {

// The program's icon with a badge in its lower right corner: green when
// ready, blue while a run works, red when the last run failed.
QIcon iconeDoEstado(const QIcon& base, SyncStatus::Estado estado) {
    // Each size is drawn separately so the badge keeps its proportions. At 16 px the radius is
    // 3.52, the centre is near (11.98, 11.98) and the white rim is 1 px wide; at 64 px the rim is
    // 4 px.
    QIcon icone;
    for (const int lado : {16, 32, 64}) {
        QPixmap imagem = base.pixmap(lado, lado);
        QPainter pintor(&imagem);
        pintor.setRenderHint(QPainter::Antialiasing);
        const QColor cor = estado == SyncStatus::Estado::Pronta          ? QColor(0x1e, 0x8e, 0x3e)
                           : estado == SyncStatus::Estado::Sincronizando ? QColor(0x1a, 0x73, 0xe8)
                                                                         : QColor(0xd9, 0x30, 0x25);
        const qreal raio = lado * 0.22;
        const QPointF centro(lado - raio - 0.5, lado - raio - 0.5);
        pintor.setPen(QPen(Qt::white, qMax(1.0, lado / 16.0)));
        pintor.setBrush(cor);
        pintor.drawEllipse(centro, raio, raio);
        icone.addPixmap(imagem);
    }
    return icone;
}

}  // namespace

// One status line feeds both the tray tooltip and the panel label. The sync button's state and
// caption come from the same status, so all of them stay in step.
void TForm1::mostrarStatus() {
    const QString linha = QString::fromStdString(m_status.linha());
    m_trayIcon->setIcon(iconeDoEstado(windowIcon(), m_status.estado()));
    m_trayIcon->setToolTip(linha);
    ui->lbStatus->setText(linha);
    ui->cxBtn_sync->setEnabled(m_status.botaoHabilitado());
    ui->cxBtn_sync->setText(QString::fromStdString(m_status.legendaBotao()));
}

// Nothing happens when availability did not change. Otherwise btSair appears only when there is no
// tray, and aoMudarBandeja may pick a destination or none; with none, the window is left as it is.
void TForm1::atualizarBandeja(bool disponivel) {
    if (disponivel == m_bandeja)
        return;
    m_bandeja = disponivel;
    ui->btSair->setVisible(!disponivel);
    const std::optional<Destino> destino =
        aoMudarBandeja(disponivel, isVisible(), m_mostradaPorFalta);
    if (destino == Destino::Bandeja) {
        m_mostradaPorFalta = false;
        irParaBandeja();
    } else if (destino == Destino::Janela) {
        m_mostradaPorFalta = true;
        m_trayIcon->hide();
        showNormal();
    }
}

void TForm1::AbrirLog1Click() {
    const QString arquivo = QString::fromStdString(m_logFile.path().string());
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo)))
        m_logComArquivo.append("Não foi possível abrir o log: " + arquivo.toStdString());
}

// The text is kept even when the icon stays hidden, so mostrarBalaoAtual can show it once the
// window goes to the tray.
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

// Without a tray, the window is not hidden; it is only marked as shown for want of one.
void TForm1::btFecharClick() {
    if (aoEsconder(m_bandeja) == Destino::Bandeja) {
        irParaBandeja();
    } else {
        m_mostradaPorFalta = true;
    }
}

void TForm1::ApplicationEvents1Minimize() {
    switch (aoMinimizar(m_programa->settings().ligado, m_bandeja)) {
        case Destino::Encerrar:
            // Not from inside the event that minimised the window.
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
            break;
        // The balloon asked for earlier is shown first, then mensagens replaces it with "Corvexa"
        // and shows that one.
        case Destino::Bandeja:
            irParaBandeja();
            mostrarBalaoAtual();
            mensagens("Corvexa");
            break;
        case Destino::Janela:
            m_mostradaPorFalta = true;
            showNormal();
            break;
    }
}

void TForm1::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Only a visible window that is now minimised counts, so state changes of a hidden window do
    // not send it to the tray again.
    if (event->type() == QEvent::WindowStateChange && isVisible() &&
        (windowState() & Qt::WindowMinimized)) {
        ApplicationEvents1Minimize();
    }
}

void TForm1::TrayIcon1DblClick() {
    m_mostradaPorFalta = false;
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
    m_mostradaPorFalta = false;
    m_trayIcon->hide();
    showNormal();
    raise();
    activateWindow();
    // Refreshes the tray menu's exit caption for the now-visible window.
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
    // Stopping the timer first keeps a countdown tick from starting a run before the program ends.
    Timer1->stop();
    emit encerrarJa();
}

// A click on the title label: the press is taken so that the release comes
// back to the label.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // Every other event passes through. Left presses and releases on Label3 are taken, and a
    // release counts as a click only when it lands inside the label, so releasing outside it
    // cancels the click.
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
