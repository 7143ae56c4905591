// Start-up of the window: the state it is left in, with and without
// automatic sync, with and without a notification area.
#include <QDateEdit>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTextDocument>

#include "shell/desktop/qt/QtTranslations.h"
#include "tests/gui/SilentServer.h"
#include "tests/gui/WindowFixture.h"

namespace corvexa::shell::gui {
namespace {

using StartupTest = WindowTest;

// With ligado=S and an empty tempo, the window opens with DESLIGAR and a running Timer1 counting
// from the five-minute default, then goes to the tray.
TEST_F(StartupTest, AutomaticSyncOnShowsDesligarArmsTheCountdownAndGoesToTheTray) {
    comBanco();
    comAppIni("ligado=S\ntempo=");
    TForm1& form = abrir(true);

    EXPECT_EQ(form.objectName(), "Form1");
    EXPECT_EQ(form.windowTitle(), "Corvexa");
    EXPECT_EQ(form.size(), QSize(702, 553));
    // Equal minimum and maximum sizes fix the window at 702x553.
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_EQ(form.windowType(), Qt::Window);  // not a tool window: a taskbar button
    // None of the title-bar buttons or the system menu are requested.
    EXPECT_FALSE(form.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                                       Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint));

    EXPECT_FALSE(w("btnDesligar")->isHidden());
    EXPECT_TRUE(w("btn_ligar")->isHidden());
    EXPECT_FALSE(w("editMinutos")->isEnabled());
    EXPECT_EQ(w<QLineEdit>("editMinutos")->text(), "");
    // The label is minutes:seconds, so an empty tempo gives 05:00.
    EXPECT_EQ(w<QLabel>("lbcontagem")->text(), "Próxima sincronização em: 05:00");
    EXPECT_EQ(w<QLabel>("lbDatahora")->text(), "....");
    EXPECT_TRUE(form.findChild<QTimer*>("Timer1")->isActive());

    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.TrayIcon1().isVisible());
    EXPECT_EQ(form.TrayIcon1().toolTip(), "Corvexa");
    EXPECT_EQ(form.textoBalao(), "Corvexa");

    EXPECT_EQ(w<QDateEdit>("MaskInicio")->text(), "01/06/2026");
    EXPECT_EQ(w<QDateEdit>("MaskFim")->text(), "15/06/2026");
    EXPECT_TRUE(w<QLabel>("Labversao")->text().startsWith("Versão: "));
    EXPECT_GT(w<QLabel>("Labversao")->text().size(), QString("Versão: ").size());
    // Memo1 holds the sample JSON file's text exactly. The next check rules out both sides being
    // empty.
    EXPECT_EQ(w<QPlainTextEdit>("Memo1")->toPlainText().toStdString(),
              lerArquivo(programa().pastas().amostraJson()));
    EXPECT_FALSE(w<QPlainTextEdit>("Memo1")->toPlainText().isEmpty());
    EXPECT_TRUE(w<QPlainTextEdit>("Memo_log")->isReadOnly());
    // Only the horizontal alignment bits are compared.
    EXPECT_EQ(w<QPlainTextEdit>("Memo_log")->document()->defaultTextOption().alignment() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignLeft);
    EXPECT_EQ(w<QPlainTextEdit>("Memo1")->lineWrapMode(), QPlainTextEdit::NoWrap);
    // QFontInfo reports the font actually resolved, not just the one asked for.
    EXPECT_TRUE(QFontInfo(w<QPlainTextEdit>("Memo1")->font()).fixedPitch());
    EXPECT_EQ(w<QLabel>("lbStatus")->text(), "Corvexa");
    EXPECT_TRUE(w("btSair")->isHidden()) << "the tray is the way out";
    EXPECT_TRUE(linhasDoLog().isEmpty());

    auto* abas = w<QTabWidget>("PageControl1");
    ASSERT_EQ(abas->count(), 3);
    EXPECT_EQ(abas->tabText(0), "Configurações");
    EXPECT_EQ(abas->tabText(1), "JSON");
    EXPECT_EQ(abas->tabText(2), "Empresa");

    // The company record, CNPJ and e-mail in lower case, read on the worker.
    ASSERT_TRUE(esperar([&] { return !w<QLineEdit>("DBEdit_cnpj")->text().isEmpty(); }));
    // The record read on the worker reaches both the program's vCNPJ and the panel's box.
    EXPECT_EQ(programa().vCNPJ(), "12.345.678/0001-90");
    EXPECT_EQ(w<QLineEdit>("DBEdit_email")->text(), "contato@paobom.com.br");
    EXPECT_EQ(w<QLineEdit>("DBEdit_fantasia")->text(), "Padaria PÃO Bom");
    EXPECT_EQ(w<QLineEdit>("DBEdit_cnpj")->text(), "12.345.678/0001-90");
}

// Without a notification area the window stays shown and the tray icon stays hidden. tempo=2 gives
// a label of 02:00 and shows 2 in the box.
TEST_F(StartupTest, WithoutANotificationAreaTheWindowStaysShown) {
    comBanco();
    comAppIni("ligado=S\ntempo=2");
    TForm1& form = abrir(false);
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.TrayIcon1().isVisible());
    EXPECT_EQ(w<QLabel>("lbcontagem")->text(), "Próxima sincronização em: 02:00");
    EXPECT_EQ(w<QLineEdit>("editMinutos")->text(), "2");
}

// The box holds four digits: a stored 1440 is neither cut to 144 nor saved
// back cut. Out of range counts as 5 minutes, with a line saying so.
TEST_F(StartupTest, StoredIntervalIsShownWholeAndOutOfRangeCountsAsFiveMinutes) {
    comBanco();  // no message box about the company record
    // Each case gives the stored tempo, the label expected and whether the out-of-range line must
    // be logged.
    struct Caso {
        std::string tempo;
        QString rotulo;
        bool aviso;
    };
    const Caso casos[] = {
        {"1440", "Próxima sincronização em: 1440:00", false},
        {"-3", "Próxima sincronização em: 05:00", true},
        {"35791395", "Próxima sincronização em: 05:00", true},
    };
    for (const Caso& caso : casos) {
        // The window is reopened for each case so that each start-up reads that case's app.ini.
        comAppIni("ligado=S\ntempo=" + caso.tempo);
        abrir(false);
        // left(4) mirrors the box's four-character limit: "35791395" shows as "3579" while the
        // countdown falls back to five minutes. "1440" and "-3" fit whole.
        EXPECT_EQ(w<QLineEdit>("editMinutos")->text(), texto(caso.tempo).left(4));
        EXPECT_EQ(w<QLabel>("lbcontagem")->text(), caso.rotulo) << caso.tempo;
        const QString aviso = texto("Intervalo de sincronização \"" + caso.tempo +
                                    "\" fora de 1 a 1440 minutos: usando 5 minutos.");
        if (caso.aviso) {
            // The out-of-range line is logged asynchronously, so it is polled for. The in-range
            // case instead waits 50 ms and checks that no interval line appeared.
            EXPECT_TRUE(esperar([&] { return linhasDoLog().contains(aviso); })) << caso.tempo;
        } else {
            QTest::qWait(50);
            EXPECT_FALSE(linhasDoLog().join('\n').contains("Intervalo")) << caso.tempo;
        }
    }

    // LIGAR saves the box as shown.
    comAppIni("tempo=1440");
    // This app.ini has no ligado, so the panel opens with LIGAR available to click.
    abrir(false);
    QTest::mouseClick(w("btn_ligar"), Qt::LeftButton);
    EXPECT_EQ(salvo().tempo, "1440");
}

// With no app.ini the panel shows LIGAR and no countdown. With no Banco.ini the connection fails
// and is logged.
TEST_F(StartupTest, AutomaticSyncOffShowsLigarAndWithoutBancoIniLogsTheFailedConnection) {
    TForm1& form = abrir(true);
    EXPECT_FALSE(w("btn_ligar")->isHidden());
    EXPECT_TRUE(w("btnDesligar")->isHidden());
    EXPECT_EQ(w<QLabel>("lbcontagem")->text(), "....");
    EXPECT_FALSE(form.findChild<QTimer*>("Timer1")->isActive());
    EXPECT_EQ(form.textoBalao(), "") << "no balloon";
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.TrayIcon1().isVisible());
    EXPECT_EQ(w<QLineEdit>("edt_api")->text(), "");
    EXPECT_EQ(w<QLineEdit>("DBEdit_cnpj")->text(), "");

    // The worker logs two lines. Only the first has fixed text; the second just has to be
    // non-empty.
    ASSERT_TRUE(esperar([&] { return linhasDoLog().size() >= 2; }));
    EXPECT_EQ(linhasDoLog()[0], "Falha ao conectar Banco Local");
    EXPECT_FALSE(linhasDoLog()[1].isEmpty());
}

TEST_F(StartupTest, ADatabaseServerThatHangsKeepsNeitherTheTrayIconNorTheWindowWaiting) {
    // Lets go on its own after a while, so that a start-up that waits for
    // the connection ends too, with its lines already there.
    SilentServer silent(std::chrono::seconds(5));
    // Banco.ini points at the silent server's port, so the connection attempt hangs until the
    // server lets go.
    std::ofstream(config.path() / "Banco.ini")
        << "[BD]\nIP=127.0.0.1\nPORT=" << silent.port() << "\nPath=/erp/loja.fdb\n";
    comAppIni("ligado=S\ntempo=5");
    TForm1& form = abrir(true);
    EXPECT_TRUE(form.TrayIcon1().isVisible());
    EXPECT_TRUE(form.findChild<QTimer*>("Timer1")->isActive());
    // Start-up returns with the tray icon and the timer already up while the connection is still
    // pending.
    EXPECT_TRUE(linhasDoLog().isEmpty()) << "the connection is still being tried";
    // With a zero wait, terminarTrabalho reports that the worker is still busy.
    EXPECT_FALSE(form.terminarTrabalho(0));

    // A click meanwhile queues behind the connection; its lines follow the
    // connection's.
    QTest::mouseClick(w("Label3"), Qt::LeftButton);
    // Releasing closes the server's sockets, so the pending connection fails at once.
    silent.release();
    ASSERT_TRUE(esperar([&] { return form.terminarTrabalho(0) && !form.emExecucao(); }));
    // The lines arrive in order: the connection failure, its detail, then the failure of the
    // resend queued by the click.
    ASSERT_TRUE(esperar([&] { return linhasDoLog().size() >= 3; }));
    EXPECT_EQ(linhasDoLog()[0], "Falha ao conectar Banco Local");
    EXPECT_TRUE(linhasDoLog()[2].startsWith("Falha ao atualizar JSON - "))
        << linhasDoLog()[2].toStdString();
}

// Without comBanco the company record cannot be read. The error appears in a visible message box,
// and vCNPJ stays empty.
TEST_F(StartupTest, ShowingTheWindowWithoutTheCompanyRecordReportsTheErrorInAMessageBox) {
    TForm1& form = abrir(false);
    QMessageBox* caixa = nullptr;
    ASSERT_TRUE(esperar([&] {
        caixa = form.findChild<QMessageBox*>();
        return caixa && caixa->isVisible();
    }));
    EXPECT_EQ(caixa->windowTitle(), "Corvexa");
    EXPECT_FALSE(caixa->text().isEmpty());
    EXPECT_EQ(programa().vCNPJ(), "");
    caixa->accept();
}

// Once the translations are installed, Qt's own button texts are in Portuguese. The translator and
// the default locale are reset afterwards so that later tests see Qt's defaults.
TEST(QtTranslations, QtsOwnTextsArePortuguese) {
    QTranslator traducao;
    ASSERT_TRUE(instalarTraducoesQt(traducao)) << "qt6-translations-l10n installed?";
    QMessageBox caixa(QMessageBox::Question, "", "", QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(caixa.button(QMessageBox::Yes)->text(), "&Sim");
    EXPECT_EQ(caixa.button(QMessageBox::No)->text(), "&Não");
    QCoreApplication::removeTranslator(&traducao);
    QLocale::setDefault(QLocale::c());
}

}  // namespace
}  // namespace corvexa::shell::gui
