// What the program does for Firebird 4 and later only: the statement
// time-out the server keeps itself, and the binds that ask for the 3.0
// forms of its new types.
#include <firebird/Interface.h>

#include <string>

#include "core/LogSink.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "document/GerarJSON.h"
#include "metrics/Consultas.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "sync/MetricSnapshot.h"
#include "sync/Programa.h"
#include "tests/support/RunOutput.h"
#include "tests/support/SharedErpDatabase.h"
#include "tests/versions/LineFixture.h"

namespace corvexa::versions {
namespace {

using testing::hasLineContaining;

class FourAndLater : public OnLine {};

// Without any deadline of the run's, the server itself ends a statement
// that runs past the connection's limit (SET STATEMENT TIMEOUT), in the
// deadline's Portuguese words, and the connection goes on.
TEST_P(FourAndLater, TheServerEndsAStatementPastTheLimitItself) {
    const auto database = testing::sharedErpDatabase(server(), "WIN1252");
    db::Connection connection(testing::testClient(),
                              db::ConnectionSettings{"SYSDBA", server().password, server().port,
                                                     server().host, database.string(), ""});
    connection.setTimeLimits(15, 1);
    const auto count = [&](const char* sql) {
        return testing::dbErrorOf([&] {
            db::Query query(connection);
            query.setSql(sql);
            query.open();
        });
    };
    EXPECT_EQ(count("select count(*) from rdb$fields a, rdb$fields b, rdb$fields c"),
              "O banco de dados não respondeu no tempo limite: operação cancelada");
    EXPECT_EQ(count("select count(*) from vendas_master"), "(no error)");
}

// A server that does not take the session's binds hands out its 128-bit
// sums, which the 3.0 client library cannot read: the build must then give
// the same document or fail with a Portuguese line, never a figure read
// wrong. With the 3.0 client it fails, which also shows that the document
// holds such sums, so that the comparison with 3.0 rests on the binds.
TEST_P(FourAndLater, WithoutTheBindsTheBuildFailsClearlyOrGivesTheSameDocument) {
    const auto database = testing::sharedErpDatabase(server(), "WIN1252");
    const auto config = newFolder("config");
    testing::writeBancoIni(config, server(), database, "WIN1252");
    writeAppIni(config, "SincNFe=1\nSincVendas=1\nQualidade=1\n");
    SystemClock clock;
    const auto build = [&](bool undoBinds, MemoryLog& log) {
        sync::Programa programa(sync::Pastas{platform::programFolder(), config}, log, clock);
        programa.iniciar();
        if (undoBinds) {
            Firebird::CheckStatusWrapper status(programa.conexao().master()->getStatus());
            programa.conexao().attachment()->execute(&status, nullptr, 0,
                                                     "SET BIND OF INT128 TO NATIVE", 3, nullptr,
                                                     nullptr, nullptr, nullptr);
            EXPECT_EQ(status.getState() & Firebird::IStatus::STATE_ERRORS, 0u);
            status.dispose();
        }
        const metrics::MetricOptions options = sync::metricOptionsOf(programa.settings());
        metrics::Consultas consultas(programa.conexao(), programa.clock(), options);
        return document::GerarJSON(consultas, programa.qryAux(), programa.log()).value_or("");
    };
    MemoryLog boundLog;
    const std::string bound = build(false, boundLog);
    ASSERT_NE(bound, "") << boundLog.lines.back();

    MemoryLog log;
    const std::string unbound = build(true, log);
    if (unbound.empty()) {
        EXPECT_TRUE(hasLineContaining(log.lines, "Falha ao Criar JSON - "));
        EXPECT_TRUE(hasLineContaining(log.lines,
                                      "enviou um tipo de dado que a biblioteca cliente do "
                                      "Firebird não lê (Firebird 4 ou mais novo)"))
            << log.lines.back();
    } else {
        EXPECT_EQ(unbound, bound);
    }
    EXPECT_EQ(unbound, "") << "no figure is a 128-bit sum: a missing bind would go unseen";
}

INSTANTIATE_TEST_SUITE_P(FirebirdVersions, FourAndLater, ::testing::Values("4.0", "5.0"), lineName);

}  // namespace
}  // namespace corvexa::versions
