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
    const std::pair<const char*, const char*> esperados[] = {
        {"RestaurarAplicao1", "Restaurar Aplicação"},
        {"SincronizarAgora1", "Sincronizar agora"},
        {"AbrirLog1", "Abrir log"},
        {"N5", ""},
        {"SairdaAplicao1", "Sair da Aplicação"},
        {"ForaFechamento1", "Força Fechamento"}};
    ASSERT_EQ(itens.size(), std::size(esperados));
    for (std::size_t i = 0; i < std::size(esperados); ++i) {
        EXPECT_EQ(itens[i]->objectName(), esperados[i].first);
        EXPECT_EQ(itens[i]->text(), esperados[i].second);
    }
    EXPECT_TRUE(itens[3]->isSeparator());

    // "Sincronizar agora" is the sync button's click.
    form.findChild<QAction*>("SincronizarAgora1")->trigger();
    EXPECT_TRUE(form.emExecucao());
    EXPECT_FALSE(w("cxBtn_sync")->isEnabled());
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

TEST_F(TrayTest, FollowsTheNotificationAreaAndWithoutItTheWindowCanEndTheProgram) {
    comAppIni("ligado=S");
    TForm1& form = abrir(false);  // started before the desktop's tray
    ASSERT_TRUE(form.isVisible());
    EXPECT_FALSE(w("btSair")->isHidden()) << "the only way out without a tray";

    form.atualizarBandeja(true);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.TrayIcon1().isVisible());
    EXPECT_TRUE(w("btSair")->isHidden());

    // The tray goes: the hidden window comes back.
    form.atualizarBandeja(false);
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.TrayIcon1().isVisible());
    EXPECT_FALSE(w("btSair")->isHidden());

    // It comes back while the user has the window open from the tray: stays.
    form.atualizarBandeja(true);
    emit form.TrayIcon1().activated(QSystemTrayIcon::DoubleClick);
    form.atualizarBandeja(false);
    form.atualizarBandeja(true);
    EXPECT_TRUE(form.isVisible());

    form.atualizarBandeja(false);
    QSignalSpy encerrado(&form, &TForm1::encerrado);
    QTest::mouseClick(w("btSair"), Qt::LeftButton);
    EXPECT_EQ(encerrado.count(), 1);
}

TEST_F(TrayTest, ForcedCloseStopsTheCountdownAndSkipsFormClose) {
    comAppIni("ligado=S");
    TForm1& form = abrir(true);
    QSignalSpy encerradoJa(&form, &TForm1::encerradoJa);
    QSignalSpy encerrado(&form, &TForm1::encerrado);
    acao("ForaFechamento1")->trigger();
    EXPECT_EQ(encerradoJa.count(), 1);
    EXPECT_EQ(encerrado.count(), 0);
    EXPECT_FALSE(form.findChild<QTimer*>("Timer1")->isActive());
}

}  // namespace
}  // namespace corvexa::shell::gui
