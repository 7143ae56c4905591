// The tray icon, its menu and the ways in and out of the tray.
#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>

#include "tests/gui/WindowFixture.h"

namespace corvexa::shell::gui {
namespace {

class TrayTest : public WindowTest {
protected:
    QAction* acao(const char* nome) {
        QAction* a = janela->findChild<QAction*>(nome);
        EXPECT_NE(a, nullptr) << nome;
        return a;
    }
};

TEST_F(TrayTest, MenuHoldsItsItemsInOrder) {
    comAppIni("ligado=S");
    TForm1& form = abrir(true);
    QMenu* menu = form.TrayIcon1().contextMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), "pmMenu");
    const auto itens = menu->actions();
    ASSERT_EQ(itens.size(), 4);
    EXPECT_EQ(itens[0]->objectName(), "RestaurarAplicao1");
    EXPECT_EQ(itens[0]->text(), "Restaurar Aplicação");
    EXPECT_TRUE(itens[1]->isSeparator());
    EXPECT_EQ(itens[1]->objectName(), "N5");
    EXPECT_EQ(itens[2]->objectName(), "SairdaAplicao1");
    EXPECT_EQ(itens[2]->text(), "Sair da Aplicação");
    EXPECT_EQ(itens[3]->objectName(), "ForaFechamento1");
    EXPECT_EQ(itens[3]->text(), "Força Fechamento");
}

TEST_F(TrayTest, RestoresCloseToTheTrayAndMinimiseWithAutomaticSyncOn) {
    comAppIni("ligado=S");
    TForm1& form = abrir(true);
    QSignalSpy baloes(&form, &TForm1::balaoMostrado);
    QAction* sair = acao("SairdaAplicao1");

    // The double-click restore leaves the exit caption as it was.
    emit form.TrayIcon1().activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.TrayIcon1().isVisible());
    EXPECT_EQ(sair->text(), "Sair da Aplicação");

    // btFechar: to the tray, no balloon.
    QTest::mouseClick(w("btFechar"), Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.TrayIcon1().isVisible());
    EXPECT_EQ(baloes.count(), 0);

    acao("RestaurarAplicao1")->trigger();
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.TrayIcon1().isVisible());
    EXPECT_EQ(sair->text(), "Minimizar para a bandeja");

    // Minimised with automatic sync on: to the tray with the balloon "Corvexa".
    form.setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.TrayIcon1().isVisible());
    ASSERT_GE(baloes.count(), 1);
    EXPECT_EQ(baloes.last().at(0).toString(), "Corvexa");

    // Whatever its caption, the item ends the program through FormClose.
    QSignalSpy encerrado(&form, &TForm1::encerrado);
    sair->trigger();
    EXPECT_EQ(encerrado.count(), 1);
}

TEST_F(TrayTest, MinimisingWithAutomaticSyncOffEndsTheProgram) {
    comAppIni("ligado=N");
    TForm1& form = abrir(false);
    ASSERT_TRUE(form.isVisible());
    QSignalSpy encerrado(&form, &TForm1::encerrado);
    form.setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(esperar([&] { return encerrado.count() == 1; }));
}

TEST_F(TrayTest, WithoutANotificationAreaMinimisingKeepsTheWindowShown) {
    comAppIni("ligado=S");
    TForm1& form = abrir(false);
    QSignalSpy encerrado(&form, &TForm1::encerrado);
    form.setWindowState(Qt::WindowMinimized);
    QCoreApplication::processEvents();  // an ending would be queued
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.windowState() & Qt::WindowMinimized);
    EXPECT_EQ(encerrado.count(), 0);
}

TEST_F(TrayTest, ForcedCloseStopsTheCountdownAndSkipsFormClose) {
    comAppIni("ligado=S");
    TForm1& form = abrir(true);
    QSignalSpy encerrarJa(&form, &TForm1::encerrarJa);
    QSignalSpy encerrado(&form, &TForm1::encerrado);
    acao("ForaFechamento1")->trigger();
    EXPECT_EQ(encerrarJa.count(), 1);
    EXPECT_EQ(encerrado.count(), 0);
    EXPECT_FALSE(form.findChild<QTimer*>("Timer1")->isActive());
}

}  // namespace
}  // namespace corvexa::shell::gui
