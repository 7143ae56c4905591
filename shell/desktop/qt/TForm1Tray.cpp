// The tray icon, its menu and its balloons.
#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>

#include "shell/desktop/qt/TForm1.h"

namespace corvexa::shell {

namespace {

// The program's icon with a badge in its lower right corner: green when
// ready, blue while a run works, red when the last run failed.
QIcon iconeDoEstado(const QIcon& base, SyncStatus::Estado estado) {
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

void TForm1::criarBandeja() {
    m_trayIcon = new QSystemTrayIcon(windowIcon(), this);
    m_trayIcon->setObjectName("TrayIcon1");
    m_trayIcon->setToolTip("Corvexa");
    pmMenu = new QMenu(this);
    pmMenu->setObjectName("pmMenu");
    RestaurarAplicao1 = pmMenu->addAction("Restaurar Aplicação");
    RestaurarAplicao1->setObjectName("RestaurarAplicao1");
    SincronizarAgora1 = pmMenu->addAction("Sincronizar agora");
    SincronizarAgora1->setObjectName("SincronizarAgora1");
    AbrirLog1 = pmMenu->addAction("Abrir log");
    AbrirLog1->setObjectName("AbrirLog1");
    pmMenu->addSeparator()->setObjectName("N5");
    SairdaAplicao1 = pmMenu->addAction("Sair da Aplicação");
    SairdaAplicao1->setObjectName("SairdaAplicao1");
    ForaFechamento1 = pmMenu->addAction("Força Fechamento");
    ForaFechamento1->setObjectName("ForaFechamento1");
    m_trayIcon->setContextMenu(pmMenu);

    connect(RestaurarAplicao1, &QAction::triggered, this, &TForm1::RestaurarAplicao1Click);
    connect(SincronizarAgora1, &QAction::triggered, this, &TForm1::cxBtn_syncClick);
    connect(AbrirLog1, &QAction::triggered, this, &TForm1::AbrirLog1Click);
    connect(SairdaAplicao1, &QAction::triggered, this, &TForm1::SairdaAplicao1Click);
    connect(ForaFechamento1, &QAction::triggered, this, &TForm1::ForaFechamento1Click);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason motivo) {
                if (motivo == QSystemTrayIcon::DoubleClick)
                    TrayIcon1DblClick();
            });
}

void TForm1::mostrarIcone(bool visivel) {
    m_trayIcon->setVisible(visivel);
}

bool TForm1::iconeVisivel() const {
    return m_trayIcon->isVisible();
}

void TForm1::definirEstado(SyncStatus::Estado estado, const std::string& dica) {
    m_trayIcon->setIcon(iconeDoEstado(windowIcon(), estado));
    m_trayIcon->setToolTip(QString::fromStdString(dica));
}

void TForm1::mostrarBalao(const std::string& titulo, const std::string& texto) {
    const QString mensagem = QString::fromStdString(texto);
    m_trayIcon->showMessage(QString::fromStdString(titulo), mensagem, windowIcon());
    emit balaoMostrado(mensagem);
}

void TForm1::definirLegendaSair(const std::string& legenda) {
    SairdaAplicao1->setText(QString::fromStdString(legenda));
}

}  // namespace corvexa::shell
