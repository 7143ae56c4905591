// Sync runs from the button, the countdown and the title label, against the
// reporting-API stand-in and the test database.
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSystemTrayIcon>

#include "tests/gui/WindowFixture.h"

namespace corvexa::shell::gui {
namespace {

using standin::Reply;

// Every sync test gets the test database, so only app.ini varies between tests.
class SyncTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        comBanco();
    }

    // The base app.ini points api at the test server's /app.php. Each extra key is appended on its
    // own line after the base keys.
    void padrao(const std::string& extra = "") {
        comAppIni("Estoque_GERAL=1\nemail=loja@exemplo.com.br\nligado=S\ntempo=5\napi=" +
                  endereco("/app.php") + "\n" + extra);
    }
    // Waits until the run ends and returns false on timeout, so callers can stop with ASSERT.
    bool terminou() {
        return esperar([&] { return !janela->emExecucao(); });
    }
};

TEST_F(SyncTest, RefusedPostLeavesItsLinesAndTheAcceptedOneFillsTheJsonPanelAndClearsTheLog) {
    padrao();
    TForm1& form = abrir(true);
    const QString amostra = w<QPlainTextEdit>("Memo1")->toPlainText();

    // A 200 reply with body "0" is refused. The log gets the refusal, the error, a time stamp and
    // a blank line, and Memo1 keeps the sample.
    standin->setReply(Reply::fixed(200, "0"));
    QTest::mouseClick(w("cxBtn_sync"), Qt::LeftButton);
    ASSERT_TRUE(terminou());
    EXPECT_EQ(linhasDoLog(), (QStringList{"Resposta recusada: 0", "Erro ao enviar os dados.",
                                          "15/06/2026 - 10:15:00", ""}));
    EXPECT_EQ(form.textoBalao(), "Erro ao enviar os dados.");
    EXPECT_EQ(w<QPlainTextEdit>("Memo1")->toPlainText(), amostra);
    EXPECT_EQ(status().state(), SyncStatus::State::Failed);
    EXPECT_EQ(form.TrayIcon1().toolTip(), "Corvexa – última sincronização 10:15, falhou");
    EXPECT_EQ(w<QLabel>("lbStatus")->text(), "Corvexa – última sincronização 10:15, falhou");
    // The tray icon is rendered at 32x32. The pixel at (24,24) must have the failed state's colour
    // from badgeColour.
    const QImage iconeFalhou = form.TrayIcon1().icon().pixmap(32, 32).toImage();
    // The badge in the colour the presenter's rules give the state.
    const BadgeColour vermelho = badgeColour(SyncStatus::State::Failed);
    EXPECT_EQ(iconeFalhou.pixelColor(24, 24), QColor(vermelho.red, vermelho.green, vermelho.blue));

    // A slow server: the window goes on, a second click and the ticks are ignored.
    standin->setReply(Reply::hang(std::chrono::milliseconds(1500)));
    QTest::mouseClick(w("cxBtn_sync"), Qt::LeftButton);
    EXPECT_TRUE(form.emExecucao());
    EXPECT_FALSE(w("cxBtn_sync")->isEnabled());
    EXPECT_EQ(w<QPushButton>("cxBtn_sync")->text(), "Sincronizando…");
    const QImage iconeSincronizando = form.TrayIcon1().icon().pixmap(32, 32).toImage();
    EXPECT_NE(iconeSincronizando, iconeFalhou);
    // This second click lands on the disabled button while the run is busy.
    QTest::mouseClick(w("cxBtn_sync"), Qt::LeftButton);
    // What is refused meanwhile says so in the panel (and the file).
    QTest::keyClicks(w<QLineEdit>("editSenha"), "0527");
    QTest::mouseClick(w("cxButton_enviar_empresa"), Qt::LeftButton);
    QTest::mouseClick(w("Label3"), Qt::LeftButton);
    ASSERT_TRUE(esperar([&] { return linhasDoLog().count(kRefusedWhileBusy) == 2; }));
    EXPECT_EQ(linhasDoLog().mid(linhasDoLog().size() - 2),
              (QStringList{kRefusedWhileBusy, kRefusedWhileBusy}));
    const int antes = contagem().remaining();
    // Timer1Timer is called directly, three times; the remaining count must not move.
    for (int i = 0; i < 3; ++i)
        form.Timer1Timer();
    EXPECT_EQ(contagem().remaining(), antes) << "no tick is counted during a run";
    ASSERT_TRUE(terminou());

    const QString documento = w<QPlainTextEdit>("Memo1")->toPlainText();
    EXPECT_NE(documento, amostra);
    EXPECT_TRUE(documento.contains("\"concluidas\"")) << documento.left(200).toStdString();
    // A successful run clears the log, including the two refused lines.
    EXPECT_TRUE(linhasDoLog().isEmpty()) << linhasDoLog().join('|').toStdString();
    EXPECT_EQ(form.textoBalao(), "Nova sincronização :)");
    EXPECT_TRUE(w("cxBtn_sync")->isEnabled());
    EXPECT_EQ(w<QPushButton>("cxBtn_sync")->text(), "Sincronizar com banco web");
    EXPECT_EQ(form.TrayIcon1().toolTip(), "Corvexa – última sincronização 10:15, sucesso");
    EXPECT_EQ(w<QLabel>("lbStatus")->text(), "Corvexa – última sincronização 10:15, sucesso");
    const QImage iconePronta = form.TrayIcon1().icon().pixmap(32, 32).toImage();
    EXPECT_NE(iconePronta, iconeFalhou);
    EXPECT_NE(iconePronta, iconeSincronizando);
    // In the log file each refused line follows a prefix and a space and ends with a newline.
    EXPECT_NE(lerArquivo(platform::userDataFolder() / "Corvexa.log")
                  .find(std::string(" ") + kRefusedWhileBusy + "\n"),
              std::string::npos);
    EXPECT_EQ(form.dataInicio(), DateTime::date(2026, 6, 1));
    EXPECT_EQ(form.dataFim(), DateTime::date(2026, 6, 15));

    const auto requests = standin->requests();
    // Only two requests arrive: the refused one and the accepted one.
    ASSERT_EQ(requests.size(), 2u) << "the click during the run sent nothing";
    // The form has two fields, the e-mail and then the document.
    ASSERT_EQ(requests[1].formFields.size(), 2u);
    EXPECT_EQ(requests[1].formFields[0].second, "loja@exemplo.com.br");
    EXPECT_EQ(texto(requests[1].formFields[1].second), documento)
        << "with the sample untouched, the document built is what is posted";

    // From then on the panel's text, edited or not, is posted as it is.
    w<QPlainTextEdit>("Memo1")->setPlainText("{\"editado\": 1}");
    QTest::mouseClick(w("cxBtn_sync"), Qt::LeftButton);
    ASSERT_TRUE(terminou());
    ASSERT_EQ(standin->requests().size(), 3u);
    EXPECT_EQ(standin->requests()[2].formFields[1].second, "{\"editado\": 1}");
}

TEST_F(SyncTest, CountdownRunsAtZeroWithinTheHoursThenRestartsFromTheIntervalBox) {
    comAppIni("ligado=S\ntempo=1\napi=" + endereco("/app.php"));
    TForm1& form = abrir(true);
    auto* timer = form.findChild<QTimer*>("Timer1");
    EXPECT_EQ(w<QLabel>("lbcontagem")->text(), "Próxima sincronização em: 01:00");
    w<QDateEdit>("MaskInicio")->setDate(QDate(2020, 1, 1));

    // tempo=1 gives 60 seconds. Fifty-nine ticks leave one second, and the sixtieth reaches zero
    // and starts the run.
    for (int segundo = 0; segundo < 59; ++segundo)
        form.Timer1Timer();
    EXPECT_FALSE(form.emExecucao());
    form.Timer1Timer();
    // The zero label is checked as the program writes it, with a double space.
    EXPECT_EQ(w<QLabel>("lbcontagem")->text(), "Próxima  em: 00:00");
    EXPECT_TRUE(form.emExecucao());
    EXPECT_FALSE(timer->isActive()) << "stopped while the run works";
    ASSERT_TRUE(esperar([&] { return !form.emExecucao(); }));
    EXPECT_TRUE(timer->isActive());
    // After the run the count restarts from one minute, that is 60.
    EXPECT_EQ(contagem().remaining(), 60);
    // The pickers are reset after the run, while dataInicio keeps the 2020 date the run used.
    EXPECT_EQ(w<QDateEdit>("MaskInicio")->text(), "01/06/2026");
    EXPECT_EQ(form.dataInicio(), DateTime::date(2020, 1, 1)) << "the run took the pickers as shown";
    EXPECT_EQ(w<QLabel>("lbDatahora")->text(), "15/06/2026 10:15:00") << "feed mode";
    EXPECT_EQ(standin->requests().size(), 1u);

    // At 22:00 the count still restarts, but nothing is sent.
    clock.set(DateTime{2026, 6, 15, 22, 0, 0, 0});
    w<QDateEdit>("MaskInicio")->setDate(QDate(2020, 1, 1));
    w<QLineEdit>("editMinutos")->setText("2");
    for (int segundo = 0; segundo < 60; ++segundo)
        form.Timer1Timer();
    EXPECT_FALSE(form.emExecucao());
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(contagem().remaining(), 120) << "the box is read again, saved or not";
    EXPECT_EQ(w<QDateEdit>("MaskInicio")->text(), "01/06/2026");
    EXPECT_EQ(standin->requests().size(), 1u);
}

// Clicking Label3 posts Memo1's text alone. A successful resend logs nothing.
TEST_F(SyncTest, TitleLabelResendsThePanelAloneAndLogsOnlyAFailedRequest) {
    padrao();
    TForm1& form = abrir(false);
    w<QPlainTextEdit>("Memo1")->setPlainText("{\"editado\": 1}");

    QTest::mouseClick(w("Label3"), Qt::LeftButton);
    ASSERT_TRUE(terminou());
    ASSERT_EQ(standin->requests().size(), 1u);
    EXPECT_EQ(standin->requests()[0].formFields[1].second, "{\"editado\": 1}");
    EXPECT_TRUE(linhasDoLog().isEmpty());

    // A 500 reply logs two lines, the time-stamped failure and the HTTP status line, and shows no
    // balloon.
    standin->setReply(Reply::fixed(500, "1"));
    QTest::mouseClick(w("Label3"), Qt::LeftButton);
    ASSERT_TRUE(terminou());
    EXPECT_EQ(linhasDoLog(), (QStringList{"Falha ao atualizar JSON - 15/06/2026 10:15:00",
                                          "HTTP/1.1 500 Internal Server Error"}));
    EXPECT_EQ(form.textoBalao(), "") << "no balloon of its own";
}

}  // namespace
}  // namespace corvexa::shell::gui
