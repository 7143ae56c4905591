/*
 * Runs SyncRun against a database filled with one company and one sale, and against an ApiStandin
 * server that records every request it receives. Each SetUp starts the server first, then writes
 * Banco.ini and app.ini into a temporary config folder, and then starts a Programa with a fixed
 * clock and an in-memory log. Each test builds a SyncRequest with entrada, runs it, and checks
 * four things: the SyncResult, the exact log lines, the balloon texts, and the form fields the
 * server saw. entrada reads the server's base URL, so it only works after SetUp has created the
 * server.
 */
#include "sync/SyncRun.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/Platform.h"
#include "tests/support/DatabaseSuite.h"
#include "tests/support/TestDatabase.h"
#include "tools/api-standin/ApiStandin.h"

namespace corvexa::sync {
namespace {

// Keeps every balloon text in order, so a test can compare the full sequence and not just the last
// message.
class Balloons : public BalloonSink {
public:
    void show(const std::string& text) override { shown.push_back(text); }
    std::vector<std::string> shown;
};

// The fixture passes itself to DatabaseSuite and supplies the database name and the fill routine
// as static members.
class SyncRunTest : public testing::DatabaseSuite<SyncRunTest> {
public:
    static constexpr const char* kDatabaseName = "sync";
    // The company row supplies the cnpj that feed mode later reports. The sale row falls inside
    // the window that entrada asks for.
    static void fillDatabase(testing::TestDatabase& db) {
        db.execute(
            "insert into empresa (codigo, cnpj, email) values (1, '12345678000190', 'a@b.c')");
        db.execute(
            "insert into vendas_master (codigo, data_emissao, total, situacao) values "
            "(1, '2026-06-15', 100.00, 'F')");
    }

protected:
    // The same ca.pem path goes both to the server options and to app.ini's cafile. SincVendas=1
    // turns the sales metric on.
    void SetUp() override {
        standin = std::make_unique<standin::ApiStandin>(
            standin::StandinOptions{0, "localhost", (config.path() / "ca.pem").string(), "", {}});
        database->writeBancoIni(config.path());
        std::ofstream(config.path() / "app.ini")
            << "[config]\ncafile=" << (config.path() / "ca.pem").string() << "\nSincVendas=1\n";
        // Programa reads its ini files from the config folder, so the writes above must come
        // before this line.
        programa = std::make_unique<Programa>(Pastas{platform::programFolder(), config.path()}, log,
                                              clock);
        programa->iniciar();
        // Startup must log nothing, so that later tests can compare the whole log line by line.
        ASSERT_TRUE(log.lines.empty());
    }

    // Pass padrao true to rebuild the document, or false for feed mode. The sample JSON holds
    // accents, &, + and =, so tests can check that the posted field arrives unchanged through form
    // encoding.
    SyncRequest entrada(bool padrao) const {
        SyncRequest e;
        e.from = DateTime::date(2026, 6, 1);
        e.to = DateTime::date(2026, 6, 15);
        e.email = "loja@exemplo.com.br";
        e.document = "{\n  \"amostra\": \"ação & +=\"\n}";
        // Points the post at the recording server, which is why each test can read back its
        // requests.
        e.dashboardAddress = standin->baseUrl() + "/app.php";
        e.documentMode = padrao;
        e.metricOptions.sincVendas = true;
        return e;
    }

    testing::TempFolder config;
    std::unique_ptr<standin::ApiStandin> standin;
    MemoryLog log;
    Balloons balloons;
    // Every timestamp in the expected log lines is this instant, printed day first.
    FixedClock clock{DateTime{2026, 6, 15, 10, 15, 0, 0}};
    std::unique_ptr<Programa> programa;
};

// The line appended before the run checks that a successful run empties the panel, not just adds
// to it.
TEST_F(SyncRunTest, AcceptedPostInPadraoModeRebuildsTheDocumentAndClearsTheLog) {
    SyncRun run(*programa, balloons);
    log.append("linha anterior");
    const SyncResult saida = run.run(entrada(true));
    EXPECT_TRUE(saida.ran);
    EXPECT_TRUE(saida.accepted);
    ASSERT_TRUE(saida.document.has_value());
    // Pins the indentation of the rebuilt document: three spaces before the opening brace.
    EXPECT_EQ(saida.document->substr(0, 4), "   {");
    EXPECT_NE(saida.document->find("\"concluidas\": {"), std::string::npos);
    EXPECT_TRUE(log.lines.empty()) << "a successful run clears the panel";
    EXPECT_EQ(balloons.shown, std::vector<std::string>{"Nova sincronização :)"});

    // The panel's text, not the new document, is what was posted.
    const auto requests = standin->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/app.php");
    ASSERT_EQ(requests[0].formFields.size(), 2u);
    EXPECT_EQ(requests[0].formFields[0],
              (std::pair<std::string, std::string>{"email", "loja@exemplo.com.br"}));
    EXPECT_EQ(requests[0].formFields[1].first, "json");
    // The posted json field is the request's document, not the rebuilt one in saida.
    EXPECT_EQ(requests[0].formFields[1].second, entrada(true).document);
    EXPECT_EQ(requests[0].header("User-Agent"), "Mozilla/4.0");
}

// With documentIsSample set in padrao mode, the document is built first and the built text is
// posted instead of the sample.
TEST_F(SyncRunTest, TheUntouchedSampleIsNeverPostedTheBuiltDocumentIs) {
    SyncRun run(*programa, balloons);
    SyncRequest e = entrada(true);
    e.documentIsSample = true;
    const SyncResult saida = run.run(e);
    ASSERT_TRUE(saida.accepted);
    ASSERT_TRUE(saida.document.has_value());
    const auto requests = standin->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].formFields.at(1).second, *saida.document);
    // The sample's only key is absent, so the posted text cannot be the sample.
    EXPECT_EQ(requests[0].formFields.at(1).second.find("amostra"), std::string::npos);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(balloons.shown, std::vector<std::string>{"Nova sincronização :)"});
    // Feed mode posts the panel as it stands, the sample included: the post
    // is the gate before the feeds, and the panel is never rebuilt there.
    SyncRequest feeds = entrada(false);
    feeds.documentIsSample = true;
    ASSERT_TRUE(run.run(feeds).accepted);
    ASSERT_EQ(standin->requests().size(), 2u);
    EXPECT_EQ(standin->requests()[1].formFields.at(1).second, feeds.document);
}

// A Programa over a database without the needed tables makes the build fail, so a sample document
// has nothing to replace it.
TEST_F(SyncRunTest, TheSampleWithAFailedBuildPostsNothing) {
    testing::TestDatabase empty("sync_empty_sample", "WIN1252", false);
    empty.writeBancoIni(config.path());
    Programa semTabelas(Pastas{platform::programFolder(), config.path()}, log, clock);
    semTabelas.iniciar();
    // Drops whatever iniciar logged for this database, so the checks start with the run's own
    // lines.
    log.clear();
    SyncRequest e = entrada(true);
    e.documentIsSample = true;
    const SyncResult saida = SyncRun(semTabelas, balloons).run(e);
    EXPECT_TRUE(saida.ran);
    EXPECT_FALSE(saida.accepted);
    EXPECT_FALSE(saida.document);
    EXPECT_TRUE(standin->requests().empty());
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines[0], "Falha ao Criar JSON - 15/06/2026 10:15:00");
    // No line may report success once the build has failed.
    for (const std::string& linha : log.lines)
        EXPECT_EQ(linha.find("sucesso"), std::string::npos) << linha;
    EXPECT_TRUE(balloons.shown.empty());
}

// Each refusal ends with the same three lines: the error, a timestamp and a blank. Only the lines
// before them differ.
TEST_F(SyncRunTest, RefusedOrFailedPostsStopTheRunWithTheirLines) {
    struct Case {
        const char* what;
        standin::Reply reply;
        std::vector<std::string> firstLines;  // before the three refusal lines
    };
    const Case cases[] = {
        {"reply 0", standin::Reply::fixed(200, "0"), {"Resposta recusada: 0"}},
        {"reply ok", standin::Reply::fixed(200, "ok\n"), {"Resposta recusada: ok "}},
        {"redirect to http://, body 1",
         standin::Reply::redirect("http://127.0.0.1/app.php", 302, "1"),
         {"Resposta recusada: HTTP/1.1 302 Found"}},
        {"status 500",
         standin::Reply::fixed(500, "1"),
         {"Falha ao atualizar JSON - 15/06/2026 10:15:00", "HTTP/1.1 500 Internal Server Error"}},
    };
    // The server's reply is swapped for each case, and the log and balloons are cleared, so each
    // case is judged on its own.
    for (const auto& c : cases) {
        standin->setReply(c.reply);
        log.clear();
        balloons.shown.clear();
        SyncRun run(*programa, balloons);
        const SyncResult saida = run.run(entrada(true));
        EXPECT_TRUE(saida.ran) << c.what;
        EXPECT_FALSE(saida.accepted) << c.what;
        EXPECT_FALSE(saida.document) << c.what;
        std::vector<std::string> expected = c.firstLines;
        expected.insert(expected.end(), {"Erro ao enviar os dados.", "15/06/2026 - 10:15:00", ""});
        EXPECT_EQ(log.lines, expected) << c.what;
        EXPECT_EQ(balloons.shown, std::vector<std::string>{"Erro ao enviar os dados."}) << c.what;
    }
}

// A network test that returns false stops the run before anything else: ran stays false, the old
// line stays, and nothing is posted.
TEST_F(SyncRunTest, OfflineRunLeavesNoTrace) {
    SyncRun run(*programa, balloons);
    run.setNetworkTest([](const std::string&) { return false; });
    log.append("fica");
    const SyncResult saida = run.run(entrada(true));
    EXPECT_FALSE(saida.ran);
    EXPECT_EQ(log.lines, std::vector<std::string>{"fica"});
    EXPECT_TRUE(balloons.shown.empty());
    EXPECT_TRUE(standin->requests().empty());
}

TEST_F(SyncRunTest, FeedModeGetsTheDateWindowAndSetsTheLastRunLabel) {
    std::vector<FeedRun> runs;
    SyncRun run(*programa, balloons);
    // The callback records each FeedRun and returns the number of failed feeds: 0 on the first
    // call and 1 on the second.
    run.setFeedMode([&](const FeedRun& feed) {
        runs.push_back(feed);
        return runs.size() - 1;  // the second run has a failed feed
    });

    SyncRequest e = entrada(false);
    e.feedsAddress = "https://exemplo/api";
    e.quality = true;
    SyncResult saida = run.run(e);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].from, DateTime::date(2026, 6, 1));
    EXPECT_EQ(runs[0].to, DateTime::date(2026, 6, 15));
    EXPECT_EQ(runs[0].cnpj, "12345678000190");
    EXPECT_EQ(runs[0].baseAddress, "https://exemplo/api");
    EXPECT_TRUE(runs[0].quality);
    // The last-run label is the fixed clock's time in the same day-first format as the log.
    EXPECT_EQ(saida.lastFeedRun, "15/06/2026 10:15:00");
    EXPECT_EQ(saida.failedFeeds, 0u);
    EXPECT_FALSE(saida.document) << "feed mode never rebuilds the panel";
    EXPECT_EQ(balloons.shown, std::vector<std::string>{"Nova sincronização :)"});

    // A failed feed: its lines stay in the panel, and the balloon says so.
    e.wholeHistory = true;
    balloons.shown.clear();
    // This line is kept, because a failed feed leaves the panel in place and appends its summary
    // after it.
    log.append("linha do envio que falhou");
    saida = run.run(e);
    EXPECT_EQ(saida.failedFeeds, 1u);
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"linha do envio que falhou",
                                        "Sincronização incompleta: 1 envio não feito."}));
    EXPECT_EQ(balloons.shown,
              std::vector<std::string>{"Sincronização incompleta: 1 envio não feito."});
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].from, DateTime::date(1900, 1, 1));
    EXPECT_EQ(runs[1].to, DateTime::date(9999, 12, 1));
}

// Here the post is accepted but the rebuild fails. documentFailed is set and document stays empty,
// and only the failure lines remain.
TEST_F(SyncRunTest, AFailedDocumentKeepsThePanelAndItsFailureLines) {
    testing::TestDatabase empty("sync_empty", "WIN1252", false);
    empty.writeBancoIni(config.path());
    Programa semTabelas(Pastas{platform::programFolder(), config.path()}, log, clock);
    semTabelas.iniciar();
    log.clear();
    SyncRun run(semTabelas, balloons);
    const SyncResult saida = run.run(entrada(true));
    EXPECT_TRUE(saida.accepted);
    EXPECT_TRUE(saida.documentFailed);
    EXPECT_FALSE(saida.document) << "the next post must not send an empty document";
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0], "Falha ao Criar JSON - 15/06/2026 10:15:00");
    EXPECT_TRUE(balloons.shown.empty());
}

TEST_F(SyncRunTest, AnEmptyDashboardAddressFailsClearly) {
    SyncRun run(*programa, balloons);
    // Forces the network test to pass, so the run reaches the missing-address check.
    run.setNetworkTest([](const std::string&) { return true; });
    SyncRequest e = entrada(true);
    e.dashboardAddress.clear();
    const SyncResult saida = run.run(e);
    EXPECT_FALSE(saida.accepted);
    ASSERT_GE(log.lines.size(), 2u);
    // rfind with position 0 only matches at the start, so comparing the result to 0 checks a
    // prefix.
    EXPECT_EQ(log.lines[0].rfind("Falha ao atualizar JSON - ", 0), 0u);
    // The expected prefix is written as escaped UTF-8 bytes and compared byte for byte.
    EXPECT_EQ(log.lines[1].rfind("Endere\xC3\xA7o n\xC3\xA3o configurado", 0), 0u) << log.lines[1];
}

// A CHARSET the program does not know is read as UTF-8: every run says so in
// one line naming it, the installation check aside.
TEST_F(SyncRunTest, AnUnknownCharsetIsNamedAtEachRun) {
    // Rewrites Banco.ini with the suite's own connection settings and changes only CHARSET, so the
    // connection still works.
    const auto s = database->settings();
    std::ofstream(config.path() / "Banco.ini")
        << "[BD]\nUSER=" << s.user << "\nPASS=" << s.password << "\nPORT=" << s.port
        << "\nIP=" << s.host << "\nPath=" << s.path << "\nCHARSET=LATIN9\n";
    Programa outro(Pastas{platform::programFolder(), config.path()}, log, clock);
    outro.iniciar();
    SyncRun run(outro, balloons);
    // A run that fails keeps its lines in the panel.
    run.setNetworkTest([](const std::string&) { return true; });
    SyncRequest e = entrada(true);
    e.dashboardAddress.clear();
    // The log is cleared before each of two runs, which shows that every run writes the charset
    // line again.
    for (int vez = 0; vez < 2; ++vez) {
        log.clear();
        run.run(e);
        ASSERT_FALSE(log.lines.empty());
        EXPECT_EQ(log.lines[0],
                  "CHARSET desconhecido em Banco.ini: \"LATIN9\"; o texto das colunas NONE é lido "
                  "como UTF-8");
    }
}

}  // namespace
}  // namespace corvexa::sync
