#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>

#include "platform/Platform.h"
#include "sync/SyncRun.h"
#include "tests/support/PrivateServer.h"
#include "tests/support/RunOutput.h"
#include "tests/sync/FaultRunSettings.h"
#include "tools/api-standin/ApiStandin.h"

namespace corvexa::sync {
namespace {

using testing::NoBalloons;

bool hasLineStartingWith(const std::vector<std::string>& lines, const std::string& start) {
    for (const auto& line : lines) {
        // rfind with position 0 matches only a prefix at the start of the line, not text further
        // in.
        if (line.rfind(start, 0) == 0)
            return true;
    }
    return false;
}

// The ERP server is killed, stopped or frozen while the program holds an
// open cursor (the company record) and the next run builds the dashboard:
// the run ends with its failure lines, the program does not crash, and once
// the server is back the next run builds the document on a fresh connection.
TEST(DatabaseFaultRun, ALostOrFrozenServerEndsTheRunAndTheNextOneWorks) {
    struct Case {
        const char* what;
        std::function<void(testing::PrivateServer&)> lose;
        std::function<void(testing::PrivateServer&)> restore;
        // True only for the frozen case. A killed or stopped server fails at once, without waiting
        // out the 2 s limit.
        bool deadlineLines;
    };
    const Case cases[] = {
        {"killed", [](auto& s) { s.kill(); }, [](auto& s) { s.start(); }, false},
        {"stopped", [](auto& s) { s.stop(); }, [](auto& s) { s.start(); }, false},
        {"frozen", [](auto& s) { s.freeze(); }, [](auto& s) { s.thaw(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::PrivateServer server;
        testing::TempFolder config;
        std::optional<testing::TestDatabase> database;
        database.emplace(server.server(), "fault_run");
        database->execute("insert into empresa (codigo, cnpj) values (1, '12345678000190')");
        standin::ApiStandin standin(
            standin::StandinOptions{0, "localhost", (config.path() / "ca.pem").string(), "", {}});
        database->writeBancoIni(config.path());
        writeFaultRunAppIni(config.path(), "SincVendas=1\n");
        MemoryLog log;
        FixedClock clock{DateTime{2026, 6, 15, 10, 15, 0, 0}};
        NoBalloons balloons;
        Programa programa(Pastas{platform::programFolder(), config.path()}, log, clock);
        programa.iniciar();
        // Proves the start-up connection read the company record before the server is lost.
        ASSERT_EQ(programa.vCNPJ(), "12345678000190");

        SyncRequest entrada = runOfEarlyJune(standin.baseUrl());
        entrada.documentMode = true;
        entrada.metricOptions.sincVendas = true;

        c.lose(server);
        const SyncResult falha = SyncRun(programa, balloons).run(entrada);
        // The run is still accepted; only its document is missing.
        EXPECT_TRUE(falha.accepted);
        EXPECT_FALSE(falha.document.has_value());
        EXPECT_TRUE(hasLineStartingWith(log.lines, "Falha ao Criar JSON - "));
        EXPECT_EQ(hasLineStartingWith(log.lines, "O banco de dados não respondeu em 2 s"),
                  c.deadlineLines);
        // The failure must not surface the driver's open-cursor message from the company record
        // held across runs.
        for (const auto& line : log.lines)
            EXPECT_EQ(line.find("open cursor"), std::string::npos) << line;

        c.restore(server);
        log.lines.clear();
        const SyncResult seguinte = SyncRun(programa, balloons).run(entrada);
        EXPECT_TRUE(seguinte.document.has_value());
        // A clean second run logs nothing, which shows the fresh connection was made silently.
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    }
}

// Every line of a run, also those a run that ends well clears from the panel.
class WholeLog : public LogSink {
public:
    // Keeps lines even when a run clears the panel, because clear() does nothing. This lets the
    // feed test count every skip line.
    void append(const std::string& line) override { lines.push_back(line); }
    void clear() override {}
    std::vector<std::string> lines;
};

std::size_t linesContaining(const std::vector<std::string>& lines, const std::string& text) {
    std::size_t count = 0;
    for (const auto& line : lines)
        count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
}

// In feed mode the database is lost or freezes before the first feed: the
// run's one deadline ends the wait, no later feed connects or waits again,
// and each feed not tried says why; once the server is back the next run
// sends again.
TEST(DatabaseFaultRun, InFeedModeALostOrFrozenDatabaseStopsTheRemainingFeeds) {
    struct Case {
        const char* what;
        std::function<void(testing::PrivateServer&)> lose;
        std::function<void(testing::PrivateServer&)> restore;
        const char* notTried;
        std::size_t deadlineLines;
    };
    const Case cases[] = {
        {"killed", [](auto& s) { s.kill(); }, [](auto& s) { s.start(); },
         "não enviado: a conexão com o banco de dados caiu nesta sincronização", 0},
        {"frozen", [](auto& s) { s.freeze(); }, [](auto& s) { s.thaw(); },
         "não enviado: o banco de dados não respondeu no tempo limite desta sincronização", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::PrivateServer server;
        testing::TempFolder config;
        std::optional<testing::TestDatabase> database;
        database.emplace(server.server(), "fault_feeds");
        database->execute("insert into empresa (codigo, cnpj) values (1, '12345678000190')");
        standin::ApiStandin standin(
            standin::StandinOptions{0, "localhost", (config.path() / "ca.pem").string(), "", {}});
        database->writeBancoIni(config.path());
        // No SincVendas line here, so the run goes through the feeds rather than the dashboard.
        writeFaultRunAppIni(config.path(), "");
        WholeLog log;
        FixedClock clock{DateTime{2026, 6, 15, 10, 15, 0, 0}};
        NoBalloons balloons;
        Programa programa(Pastas{platform::programFolder(), config.path()}, log, clock);
        programa.iniciar();
        ASSERT_EQ(programa.vCNPJ(), "12345678000190");

        SyncRequest entrada = runOfEarlyJune(standin.baseUrl());
        entrada.feedsAddress = standin.baseUrl() + "/feeds";
        entrada.payablesAndReceivables = entrada.quality = entrada.appSales = true;

        c.lose(server);
        const SyncResult falha = SyncRun(programa, balloons).run(entrada);
        EXPECT_TRUE(falha.accepted);
        // The first feed fails on the lost database and the rest are not tried. The test expects
        // 11 in all, and at least 10 of them name the case's reason.
        EXPECT_EQ(falha.failedFeeds, 11u);
        EXPECT_GE(linesContaining(log.lines, c.notTried), 10u);
        // Every skip line must carry this case's reason, with no other cause mixed in.
        EXPECT_EQ(linesContaining(log.lines, "não enviado: "),
                  linesContaining(log.lines, c.notTried));
        // The frozen server costs one 2 s wait for the whole run, not one wait per feed.
        EXPECT_EQ(linesContaining(log.lines, "O banco de dados não respondeu em 2 s"),
                  c.deadlineLines);
        EXPECT_EQ(standin.requests().size(), 1u) << "the dashboard post alone";

        c.restore(server);
        log.lines.clear();
        const SyncResult seguinte = SyncRun(programa, balloons).run(entrada);
        // After restoring the server, every feed goes through and none is reported as not sent.
        EXPECT_EQ(seguinte.failedFeeds, 0u);
        EXPECT_EQ(linesContaining(log.lines, "não enviado: "), 0u);
    }
}

}  // namespace
}  // namespace corvexa::sync
