#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>

#include "platform/Platform.h"
#include "shell/cli/InstallationCheck.h"
#include "sync/SyncRun.h"
#include "tests/support/FreezingDoor.h"
#include "tests/support/PrivateServer.h"
#include "tests/support/RunOutput.h"
#include "tests/sync/FaultRunSettings.h"
#include "tools/api-standin/ApiStandin.h"

namespace corvexa::sync {
namespace {

using testing::hasLineContaining;
using testing::NoBalloons;

// The ERP server takes the connection and freezes in the middle of the
// attach (SIGSTOP as soon as it has answered): the start-up connection and
// the installation check each end with their lines within the settings'
// limit, naming the server; a run right after the start-up gave up does not
// ask the server again within that limit (it fails at once with the same
// line, though the server is back), and once the limit has passed a run works.
TEST(ConnectFreezeRun, StartUpRunAndCheckEndWhenTheServerFreezesDuringTheAttach) {
    testing::PrivateServer server;
    testing::TempFolder config;
    std::optional<testing::TestDatabase> database;
    database.emplace(server.server(), "freeze_run");
    database->execute("insert into empresa (codigo, cnpj) values (1, '12345678000190')");
    testing::FreezingDoor door(server.server().port, [&server] { server.freeze(); });
    const db::ConnectionSettings s = database->settings();
    std::ofstream(config.path() / "Banco.ini")
        << "[BD]\nUSER=" << s.user << "\nPASS=" << s.password << "\nPORT=" << door.port()
        << "\nIP=" << s.host << "\nPath=" << s.path << "\n";
    standin::ApiStandin standin(
        standin::StandinOptions{0, "localhost", (config.path() / "ca.pem").string(), "", {}});
    writeFaultRunAppIni(config.path(), "SincVendas=1\n");
    const Pastas pastas{platform::programFolder(), config.path()};

    MemoryLog log;
    FixedClock clock{DateTime{2026, 6, 15, 10, 15, 0, 0}};
    NoBalloons balloons;
    Programa programa(pastas, log, clock);

    const std::string unanswered = "O servidor do banco de dados 127.0.0.1/" + door.port() + ":" +
                                   s.path + " não respondeu à conexão em 2 s: tentativa abandonada";
    door.arm();
    programa.iniciar();
    EXPECT_TRUE(hasLineContaining(log.lines, "Falha ao conectar Banco Local"));
    EXPECT_TRUE(hasLineContaining(log.lines, unanswered)) << log.lines.back();
    EXPECT_EQ(programa.vCNPJ(), "");
    server.thaw();

    SyncRequest entrada = runOfEarlyJune(standin.baseUrl());
    entrada.documentMode = true;
    entrada.metricOptions.sincVendas = true;
    log.lines.clear();
    const SyncResult falha = SyncRun(programa, balloons).run(entrada);
    EXPECT_FALSE(falha.document.has_value());
    EXPECT_TRUE(hasLineContaining(log.lines, "Falha ao Criar JSON - "));
    EXPECT_TRUE(hasLineContaining(log.lines, unanswered));

    door.arm();
    const std::string report = testing::installationReport(pastas).first;
    EXPECT_NE(report.find("PROBLEMA: Banco de dados: O servidor do banco de dados 127.0.0.1/" +
                          door.port() + ":" + s.path + " não respondeu à conexão em 2 s"),
              std::string::npos)
        << report;
    server.thaw();

    log.lines.clear();
    const SyncResult seguinte = SyncRun(programa, balloons).run(entrada);
    EXPECT_TRUE(seguinte.document.has_value());
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    database.reset();
}

}  // namespace
}  // namespace corvexa::sync
