// What the window shows an operator who comes to it: a feed run with
// failures in its status line, badge and last-run label, a log panel that
// shows its newest line, a window that can be found, a close-to-tray button
// that says what it does, and "Abrir log" on a desktop with no program for
// the file.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QToolButton>

#include "tests/gui/WindowFixture.h"

namespace corvexa::shell::gui {
namespace {

using OnScreenTest = WindowTest;

TEST_F(OnScreenTest, AFeedRunWithFailuresSaysSoInTheStatusBadgeAndLog) {
    // Feed mode with the quality group and no database: its three feeds fail.
    comAppIni("ligado=S\ntempo=5\nQualidade=1\napi=" + endereco("/app.php") +
              "\nnovoenvio=" + endereco("/feeds"));
    TForm1& form = abrir(true);
    const QImage pronta = form.TrayIcon1().icon().pixmap(32, 32).toImage();
    QTest::mouseClick(w("cxBtn_sync"), Qt::LeftButton);
    ASSERT_TRUE(esperar([&] { return !form.emExecucao(); }));

    const QString linha = "Corvexa – última sincronização 10:15, 3 envios não feitos";
    EXPECT_EQ(w<QLabel>("lbStatus")->text(), linha);
    EXPECT_EQ(form.TrayIcon1().toolTip(), linha);
    EXPECT_EQ(Form1PresenterProbe::status(Form1PresenterProbe::de(form)).state(),
              SyncStatus::State::Failed);
    EXPECT_NE(form.TrayIcon1().icon().pixmap(32, 32).toImage(), pronta);
    EXPECT_EQ(form.textoBalao(), "Sincronização incompleta: 3 envios não feitos.");
    EXPECT_TRUE(linhasDoLog().contains("Sincronização incompleta: 3 envios não feitos."))
        << linhasDoLog().join('|').toStdString();

    // The last-run label shows its date and time whole, and so does the
    // countdown.
    auto* ultima = w<QLabel>("lbDatahora");
    EXPECT_EQ(ultima->text(), "15/06/2026 10:15:00");
    emit form.TrayIcon1().activated(QSystemTrayIcon::DoubleClick);
    ASSERT_TRUE(form.isVisible());
    QCoreApplication::processEvents();
    for (auto* rotulo : {ultima, w<QLabel>("lbcontagem")}) {
        EXPECT_GE(rotulo->contentsRect().width(),
                  rotulo->fontMetrics().horizontalAdvance(rotulo->text()))
            << rotulo->text().toStdString();
    }
}

// Each run adds lines below the view; the panel shows the newest one, also
// when they came while the window was in the tray, unless the operator has
// scrolled up to read an older one. Qt's own rule loses the end when the
// scroll bar appears and narrows the panel: a long line, here a path, wraps
// over more lines than it did.
TEST_F(OnScreenTest, TheLogPanelShowsItsNewestLineUnlessTheOperatorScrolledUp) {
    comAppIni("ligado=S");
    TForm1& form = abrir(true);
    Form1View& vista = Form1PresenterProbe::vista(form);
    auto* painel = w<QPlainTextEdit>("Memo_log");
    QScrollBar* barra = painel->verticalScrollBar();
    const std::string caminho = "/srv/erp/" + std::string(300, 'x') + "/DADOS.FDB";
    const std::string linhas[] = {
        "Arquivo do banco de dados não encontrado: " + caminho,
        "Erro na QUALIDADE não enviado: o servidor localhost não foi alcançado nesta "
        "sincronização",
        "Tabela compras vazia.",
        "Sincronização incompleta: 11 envios não feitos.",
        "15/06/2026 - 10:15:00",
        "",
    };
    const auto escrever = [&](int quantas) {
        for (int i = 0; i < quantas; ++i) {
            vista.acrescentarLog(linhas[i % std::size(linhas)]);
            QCoreApplication::processEvents();
        }
    };
    const auto rolar = [&](int passos) {  // the mouse wheel over the panel
        const QPointF meio = painel->viewport()->rect().center();
        QWheelEvent roda(meio, painel->viewport()->mapToGlobal(meio), {}, {0, 120 * passos},
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(painel->viewport(), &roda);
    };

    // Lines written while the window was in the tray.
    escrever(30);
    emit form.TrayIcon1().activated(QSystemTrayIcon::DoubleClick);
    ASSERT_TRUE(form.isVisible());
    QCoreApplication::processEvents();
    ASSERT_GT(barra->maximum(), 0) << "the lines fill more than the panel";
    EXPECT_EQ(barra->value(), barra->maximum());

    // Lines written while it shows, from an empty panel on.
    vista.limparLog();
    for (int i = 0; i < 30; ++i) {
        escrever(1);
        ASSERT_EQ(barra->value(), barra->maximum()) << "after line " << i;
    }

    // The operator reads an older line: the view stays on it.
    rolar(3);
    const int lendo = barra->value();
    ASSERT_LT(lendo, barra->maximum());
    escrever(12);
    EXPECT_EQ(barra->value(), lendo);

    // The slider dragged back to the end: the panel follows again.
    barra->triggerAction(QAbstractSlider::SliderToMaximum);
    escrever(12);
    EXPECT_EQ(barra->value(), barra->maximum());
}

TEST_F(OnScreenTest, TheShownWindowHasATaskbarButtonAndItsCloseButtonATooltip) {
    comAppIni("ligado=S");
    TForm1& form = abrir(true);
    emit form.TrayIcon1().activated(QSystemTrayIcon::DoubleClick);
    ASSERT_TRUE(form.isVisible());
    // A tool window has no taskbar button: with the tray icon hidden while
    // the window shows, one behind other windows could not be found.
    EXPECT_EQ(form.windowType(), Qt::Window);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(w<QToolButton>("btFechar")->toolTip(), "Minimizar para a bandeja");
}

TEST_F(OnScreenTest, AbrirLogWithNoProgramForTheFileSaysSoWithItsPath) {
    if (QStandardPaths::findExecutable("xdg-open").isEmpty())
        GTEST_SKIP() << "xdg-open missing (scripts/deps test installs xdg-utils)";
    // A desktop that knows no program for the file: no applications, no browser.
    const QByteArray dirs = qgetenv("XDG_DATA_DIRS");
    const QByteArray browser = qgetenv("BROWSER");
    qputenv("XDG_DATA_DIRS", QByteArray::fromStdString(config.path().string()));
    qputenv("BROWSER", "false");
    comAppIni("ligado=S");
    TForm1& form = abrir(true);
    ASSERT_TRUE(esperar([&] { return !linhasDoLog().isEmpty(); }));  // start-up's connection
    form.findChild<QAction*>("AbrirLog1")->trigger();
    const QString linha = QString::fromStdString(
        "Não foi possível abrir o log (nenhum programa do sistema abre o arquivo): " +
        (platform::userDataFolder() / "Corvexa.log").string());
    EXPECT_TRUE(esperar([&] { return linhasDoLog().contains(linha); }))
        << linhasDoLog().join('|').toStdString();
    qputenv("XDG_DATA_DIRS", dirs);
    qputenv("BROWSER", browser);
}

}  // namespace
}  // namespace corvexa::shell::gui
