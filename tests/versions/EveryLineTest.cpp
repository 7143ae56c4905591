// What each Firebird line's server does its own way: the login (2.5 knows
// only the legacy one, which the 3.0 client offers last), the cancel of a
// statement past the run's deadline, a server killed during the build or
// frozen in the attach, and the bytes of NONE columns.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/LogSink.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/RunDeadline.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "sync/DashboardBuild.h"
#include "sync/MetricSnapshot.h"
#include "sync/Programa.h"
#include "tests/support/FreezingDoor.h"
#include "tests/support/PrivateServer.h"
#include "tests/support/RunOutput.h"
#include "tests/support/SharedErpDatabase.h"
#include "tests/versions/LineFixture.h"
#include "tests/versions/ProgramRun.h"

namespace corvexa::versions {
namespace {

using namespace std::chrono_literals;
using testing::hasLineContaining;

class EveryLine : public OnLine {};
// The lines other than Debian's 3.0, whose server tests/sync kills and
// freezes the same way.
class BesideThreeZero : public OnLine {};

constexpr const char* kSlowCount = "select count(*) from rdb$fields a, rdb$fields b, rdb$fields c";

// The document as --print-dashboard builds it, under the run's deadline
// (empty: no document).
std::string buildDashboard(sync::Programa& programa) {
    return sync::buildDashboard(programa, sync::metricOptionsOf(programa.settings())).value_or("");
}

// --check names the server's version; a wrong password (different within
// its first 8 characters, all that a 2.5 server compares) is refused with
// the Portuguese sentence.
TEST_P(EveryLine, CheckNamesTheServersVersionOrTheRefusedLogin) {
    const auto database = testing::sharedErpDatabase(server(), "WIN1252");
    const std::string address = server().host + "/" + server().port + ":" + database.string();
    struct Case {
        const char* password;  // empty: the server's
        std::string line;
    };
    const Case cases[] = {
        {"", "Banco de dados: " + address + " - Firebird " + version().version},
        {"Errada#99", "PROBLEMA: Banco de dados: " + address +
                          " - Usuário ou senha recusados pelo banco de dados"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        const auto config = newFolder("config");
        testing::writeBancoIni(config, server(), database, "", c.password);
        writeAppIni(config, "");
        const Outcome check = runProgram(config, {"--check"}, scratch());
        EXPECT_EQ(lineWith(check.out, "Banco de dados: ").rfind(c.line, 0), 0u) << check.out;
        if (*c.password == '\0') {
            EXPECT_NE(check.out.find("Empresa: CNPJ 12.345.678/0001-90"), std::string::npos);
        }
    }
}

// A statement past the run's deadline is cancelled from the client and the
// run ends with the deadline's lines; the next run works on a fresh
// connection. The server's own statement time-out is left out (0): Firebird
// 4 and later would end it too (see FourAndLater).
TEST_P(EveryLine, AStatementPastTheRunsDeadlineIsCancelled) {
    const auto database = testing::sharedErpDatabase(server(), "WIN1252");
    db::Connection connection(testing::testClient(),
                              db::ConnectionSettings{"SYSDBA", server().password, server().port,
                                                     server().host, database.string(), ""});
    connection.setTimeLimits(15, 0);
    const auto run = [&](std::chrono::milliseconds limit, const char* sql,
                         std::vector<std::string>& report) {
        db::RunDeadline deadline(connection, limit,
                                 [&](const std::string& line) { report.push_back(line); });
        return testing::dbErrorOf([&] {
            db::Query query(connection);
            query.setSql(sql);
            query.open();
        });
    };
    std::vector<std::string> report;
    EXPECT_EQ(run(1s, kSlowCount, report),
              "O banco de dados não respondeu no tempo limite: operação cancelada");
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report[0], "O banco de dados não respondeu em 1 s: a execução foi interrompida.");

    report.clear();
    EXPECT_EQ(run(60s, "select count(*) from vendas_master", report), "(no error)");
    EXPECT_TRUE(report.empty());
}

// The server is frozen in the middle of the attach at start-up, then killed
// during a build: the start-up ends within the settings' limit, the build
// with its lines, and the program works again once the server is back.
TEST_P(BesideThreeZero, AServerFrozenInTheAttachOrKilledInTheBuildEndsTheRun) {
    testing::PrivateServer server(version().tree);
    std::optional<testing::TestDatabase> database;
    database.emplace(server.server(), "versions_fault");
    database->execute("insert into empresa (codigo, cnpj) values (1, '12345678000190')");
    testing::FreezingDoor door(server.server().port, [&server] { server.freeze(); });
    testing::TestServer throughDoor = server.server();
    throughDoor.port = door.port();
    const auto config = newFolder("config");
    testing::writeBancoIni(config, throughDoor, database->path());
    const sync::Pastas pastas{platform::programFolder(), config};
    MemoryLog log;
    SystemClock clock;
    {
        writeAppIni(config, "SincVendas=1\nlimite_banco=2\n");
        sync::Programa programa(pastas, log, clock);
        door.arm();
        programa.iniciar();
        EXPECT_TRUE(hasLineContaining(log.lines, "Falha ao conectar Banco Local"));
        EXPECT_TRUE(hasLineContaining(log.lines, "não respondeu à conexão em 2 s"))
            << log.lines.back();
        server.thaw();
    }

    // The builds with the default limit: a loaded machine may take more
    // than 2 s over one.
    writeAppIni(config, "SincVendas=1\n");
    log.lines.clear();
    sync::Programa programa(pastas, log, clock);
    programa.iniciar();
    EXPECT_EQ(programa.vCNPJ(), "12345678000190");
    int statements = 0;
    programa.conexao().setStatementObserver([&](const std::string&, const auto&, bool remembered) {
        if (!remembered && ++statements == 10)
            server.kill();
    });
    EXPECT_EQ(buildDashboard(programa), "");
    EXPECT_TRUE(hasLineContaining(log.lines, "Falha ao Criar JSON - "));
    EXPECT_TRUE(hasLineContaining(log.lines, "A conexão com o servidor do banco de dados caiu"))
        << log.lines.back();

    server.start();
    programa.conexao().setStatementObserver({});
    log.lines.clear();
    EXPECT_NE(buildDashboard(programa), "");
    EXPECT_TRUE(log.lines.empty()) << log.lines.back();
    database.reset();
}

// A NONE column comes as stored, on every line: the CHARSET setting says
// what its bytes are ("João" written in WIN1252).
TEST_P(EveryLine, NoneColumnsReadInTheCharsetSettingsOne) {
    testing::TestDatabase database(server(), "versions_none", "NONE", false);
    database.execute("create table loja (nome varchar(10))");
    database.execute("insert into loja values (x'4A6FE36F')");
    db::ConnectionSettings settings = database.settings();
    settings.charset = "WIN1252";
    db::Connection connection(testing::testClient(), settings);
    db::Query query(connection);
    query.setSql("select nome from loja");
    query.open();
    EXPECT_EQ(query.field("nome").asString(), "João");
}

INSTANTIATE_TEST_SUITE_P(FirebirdVersions, EveryLine, ::testing::Values("2.5", "3.0", "4.0", "5.0"),
                         lineName);
INSTANTIATE_TEST_SUITE_P(FirebirdVersions, BesideThreeZero, ::testing::Values("2.5", "4.0", "5.0"),
                         lineName);

}  // namespace
}  // namespace corvexa::versions
