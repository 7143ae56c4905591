// The tray icon, its menu and its balloons.
#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>

#include <algorithm>

#include "shell/desktop/qt/TForm1.h"

namespace corvexa::shell {

namespace {

// The program's icon with the badge of the runs' state.
QIcon iconeDoEstado(const QIcon& base, SyncStatus::State estado) {
    const BadgeColour cor = badgeColour(estado);
    QIcon icone;
    // One pixmap per size, 16, 32 and 64, each with its own badge, so the icon can serve the size
    // the tray asks for.
    for (const int lado : {16, 32, 64}) {
        QPixmap imagem = base.pixmap(lado, lado);
        QPainter pintor(&imagem);
        pintor.setRenderHint(QPainter::Antialiasing);
        const qreal raio = lado * kBadgeRadius;
        // The centre sits the radius plus half a pixel in from the right and bottom edges, so the
        // circle reaches the lower right corner.
        const QPointF centro(lado - raio - 0.5, lado - raio - 0.5);
        // A white ring, badgeRing(lado) wide, around a disc in the state's colour.
        pintor.setPen(QPen(Qt::white, badgeRing(lado)));
        pintor.setBrush(QColor(cor.red, cor.green, cor.blue));
        pintor.drawEllipse(centro, raio, raio);
        icone.addPixmap(imagem);
    }
    return icone;
}

}  // namespace

void TForm1::criarBandeja() {
    m_trayIcon = new QSystemTrayIcon(windowIcon(), this);
    m_trayIcon->setObjectName("TrayIcon1");
    pmMenu = new QMenu(this);
    pmMenu->setObjectName("pmMenu");
    m_trayIcon->setContextMenu(pmMenu);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason motivo) {
                // Only a double click acts here; the context menu is opened through
                // setContextMenu.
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

void TForm1::definirEstado(SyncStatus::State estado, const std::string& dica) {
    // The badged icon is rebuilt from the window icon on every call.
    m_trayIcon->setIcon(iconeDoEstado(windowIcon(), estado));
    m_trayIcon->setToolTip(QString::fromStdString(dica));
}

void TForm1::mostrarBalao(const std::string& titulo, const std::string& texto) {
    const QString mensagem = QString::fromStdString(texto);
    m_trayIcon->showMessage(QString::fromStdString(titulo), mensagem, windowIcon());
    // The signal carries the message text only, not the title.
    emit balaoMostrado(mensagem);
}

// The items are made once; later menus change their captions in place.
void TForm1::definirMenu(const std::vector<TrayMenuEntry>& menu) {
    for (const TrayMenuEntry& entrada : menu) {
        // Entries are matched to existing actions by their item, in a linear search of
        // m_itensDoMenu.
        auto feito = std::find_if(m_itensDoMenu.begin(), m_itensDoMenu.end(),
                                  [&](const auto& par) { return par.first == entrada.item; });
        QAction* acao = feito != m_itensDoMenu.end() ? feito->second : nullptr;
        if (!acao) {
            // An empty caption makes a separator. The kind is chosen only the first time an item
            // is seen.
            acao = entrada.caption.empty() ? pmMenu->addSeparator() : pmMenu->addAction(QString());
            // The name is read as Latin-1 with its explicit length, so it does not need a
            // terminating null.
            acao->setObjectName(QString::fromLatin1(entrada.name.data(),
                                                    static_cast<qsizetype>(entrada.name.size())));
            connect(acao, &QAction::triggered, this,
                    [this, item = entrada.item] { m_presenter->menuClick(item); });
            m_itensDoMenu.emplace_back(entrada.item, acao);
        }
        // Caption and enabled state are applied on every call, to new and existing items alike;
        // items missing from a later menu keep their last text and state.
        acao->setText(QString::fromStdString(entrada.caption));
        acao->setEnabled(entrada.enabled);
    }
}

}  // namespace corvexa::shell
