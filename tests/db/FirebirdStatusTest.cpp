#include "db/FirebirdStatus.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/TestDatabase.h"

namespace corvexa::db {
namespace {

using Kind = DbError::Kind;

// A status vector as the client library fills it: an error code, its text
// arguments, and the next code.
std::intptr_t text(const char* argument) {
    return reinterpret_cast<std::intptr_t>(argument);
}

// The kind comes from the status's codes wherever they stand, and is what
// the log line and a feed run act on: the operator's sentence before the
// client's own text, and whether the run may ask the database anything more.
TEST(FirebirdStatus, TheCodesGiveTheKindTheSentenceAndWhetherTheRunGoesOn) {
    const struct {
        const char* what;
        std::vector<std::intptr_t> vector;
        Kind kind;
        const char* sentence;  // the start of what(); nullptr: the client's text alone
        bool linkLost;         // and so the run asks the database nothing more
    } cases[] = {
        {"login",
         {isc_arg_gds, isc_login},
         Kind::LoginRefused,
         "Usuário ou senha recusados pelo banco de dados",
         false},
        {"file missing",
         {isc_arg_gds, isc_io_error, isc_arg_string, text("open"), isc_arg_string, text("x.fdb"),
          isc_arg_gds, isc_io_open_err},
         Kind::FileNotFound,
         "Arquivo do banco de dados não encontrado",
         false},
        {"file unreadable",
         {isc_arg_gds, isc_io_error, isc_arg_string, text("open"), isc_arg_string, text("x.fdb"),
          isc_arg_gds, isc_io_access_err},
         Kind::FileNotFound,
         "Arquivo do banco de dados não encontrado",
         false},
        {"no engine",
         {isc_arg_gds, isc_unavailable},
         Kind::NoEngine,
         "Nenhum servidor nem motor do Firebird",
         false},
        {"name not found",
         {isc_arg_gds, isc_network_error, isc_arg_string, text("erp.local"), isc_arg_gds,
          isc_net_lookup_err},
         Kind::ServerNotFound,
         "Servidor do banco de dados não encontrado",
         true},
        {"refused",
         {isc_arg_gds, isc_network_error, isc_arg_string, text("10.0.0.9"), isc_arg_gds,
          isc_net_connect_err},
         Kind::ServerUnreachable,
         "Não foi possível conectar ao servidor do banco de dados",
         true},
        {"read failed",
         {isc_arg_gds, isc_network_error, isc_arg_string, text("10.0.0.9"), isc_arg_gds,
          isc_net_read_err},
         Kind::ConnectionLost,
         "A conexão com o servidor do banco de dados caiu",
         true},
        {"attachment shut down",
         {isc_arg_gds, isc_att_shutdown},
         Kind::ConnectionLost,
         "A conexão com o servidor do banco de dados caiu",
         true},
        {"SQL",
         {isc_arg_gds, isc_dsql_error, isc_arg_gds, isc_sqlerr, isc_arg_number, -204, isc_arg_gds,
          isc_dsql_relation_err, isc_arg_gds, isc_random, isc_arg_string, text("NOPE")},
         Kind::Sql,
         nullptr,
         false},
    };
    Firebird::IMaster* master = testing::testClient()->master();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::intptr_t> vector = c.vector;
        vector.push_back(isc_arg_end);
        Firebird::IStatus* status = master->getStatus();
        status->setErrors(vector.data());
        const DbError error = dbErrorOf(status, master->getUtilInterface());
        status->dispose();

        const std::string message = error.what();
        EXPECT_EQ(error.kind(), c.kind);
        EXPECT_EQ(error.linkLost(), c.linkLost);
        EXPECT_EQ(error.interruptsRun(), c.linkLost);
        EXPECT_TRUE(error.holds(c.vector[1]));
        EXPECT_FALSE(error.holds(isc_stream_eof));
        EXPECT_EQ(message.find('\n'), std::string::npos) << "one line: " << message;
        if (c.sentence) {
            EXPECT_EQ(message.rfind(c.sentence, 0), 0u) << message;
            EXPECT_EQ(message.back(), ')') << message;
        } else {
            EXPECT_EQ(message.rfind("Dynamic SQL Error", 0), 0u) << message;
            EXPECT_NE(message.find("NOPE"), std::string::npos) << message;
        }
    }
}

}  // namespace
}  // namespace corvexa::db
