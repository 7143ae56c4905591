/*
 * Checks that a Connection opens over TCP or through the embedded engine, reports its address and
 * server version, and turns each failed open into a DbError with a kind and a one-line text. Each
 * test builds a TestDatabase for its settings and hands those settings, with the test client, to a
 * Connection. The Connection is then opened directly, or a Query opens it on first use. Failures
 * are caught by dbFailureOf and returned as an optional instead of leaving the test.
 */
#include <gtest/gtest.h>

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "tests/support/TestDatabase.h"

namespace corvexa::db {
namespace {

using testing::TestDatabase;

TEST(Connection, OpensOverTcpAndReportsTheServerVersion) {
    TestDatabase database("conn_ok", "WIN1252", false);
    Connection connection(testing::testClient(), database.settings());
    connection.open();
    EXPECT_TRUE(connection.isOpen());
    // Only the major version is pinned: the server under test must report a version beginning with
    // "3.".
    EXPECT_EQ(connection.engineVersion().substr(0, 2), "3.");
    // The TCP address is host, slash, port, colon, path; for example host "localhost" and port
    // "3050" give "localhost/3050:" followed by the file path.
    EXPECT_EQ(
        connection.databaseAddress(),
        database.settings().host + "/" + database.settings().port + ":" + database.path().string());
}

// The operator reads what happened and what to check, in Portuguese; the
// server's own text follows in parentheses for support.
TEST(Connection, FailuresSayWhatToCheckAndKeepTheServersOwnText) {
    TestDatabase database("conn_fail", "WIN1252", false);
    // Each bad variant copies the working settings and changes exactly one field, so that field
    // alone accounts for its failure.
    auto wrongPassword = database.settings();
    wrongPassword.password = "wrong";
    auto unknownUser = database.settings();
    unknownUser.user = "NOBODY";
    auto noServer = database.settings();
    noServer.port = "1";
    auto noFile = database.settings();
    noFile.path = database.path().string() + ".missing";

    struct Case {
        const char* what;
        ConnectionSettings settings;
        const char* expected;
        const char* sentence;
        DbError::Kind kind;
    };
    const Case cases[] = {
        {"wrong password", wrongPassword, "user name and password are not defined",
         "Usuário ou senha recusados pelo banco de dados: confira USER e PASS no Banco.ini (",
         DbError::Kind::LoginRefused},
        {"unknown user", unknownUser, "user name and password are not defined",
         "Usuário ou senha recusados pelo banco de dados", DbError::Kind::LoginRefused},
        {"no server", noServer, "Unable to complete network request to host",
         "Não foi possível conectar ao servidor do banco de dados: recusado ou inalcançável",
         DbError::Kind::ServerUnreachable},
        {"no database file", noFile, "I/O error",
         "Arquivo do banco de dados não encontrado ou sem permissão de leitura: confira Path",
         DbError::Kind::FileNotFound},
    };
    for (const auto& c : cases) {
        Connection connection(testing::testClient(), c.settings);
        const auto failure = testing::dbFailureOf([&] { connection.open(); });
        ASSERT_TRUE(failure.has_value()) << c.what;
        EXPECT_EQ(failure->kind(), c.kind) << c.what;
        const std::string error = failure->what();
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
        // rfind with position 0 matches only at the start, so the operator's sentence must open
        // the text; the server's words come later, closed by the final ')' checked next.
        EXPECT_EQ(error.rfind(c.sentence, 0), 0u) << c.what << ": " << error;
        EXPECT_EQ(error.back(), ')') << c.what << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
        // A failed open must leave the connection closed, not half-attached.
        EXPECT_FALSE(connection.isOpen());
    }
}

TEST(Connection, WithoutHostTheFileIsOpenedByTheEmbeddedEngine) {
    testing::TempFolder folder;
    const auto file = folder.path() / "local.fdb";
    testing::createEmbeddedDatabase(
        file, "WIN1252",
        {"create table t (nome varchar(20))", "insert into t values ('PÃO FRANCÊS')"});
    // With the host field empty, the address is the bare file path, with no host or port prefix
    // even though a port is given.
    Connection connection(testing::testClient(),
                          ConnectionSettings{"SYSDBA", "", "3050", "", file.string(), ""});
    EXPECT_EQ(connection.databaseAddress(), file.string());
    Query query(connection);
    query.setSql("select nome from t");
    // The Query is opened without calling connection.open(), so the connection attaches on demand.
    // WIN1252 text stored in the file comes back as UTF-8.
    query.open();
    EXPECT_EQ(query.field("NOME").asString(), "PÃO FRANCÊS");
}

TEST(Connection, MissingClientLibraryIsAClearError) {
    testing::TempFolder empty;
    // Loading from an empty folder must fail, and its text must name both the expected library
    // file and the folder searched.
    const auto failure = testing::dbFailureOf([&] { ClientLibrary::load(empty.path()); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->kind(), DbError::Kind::NoClientLibrary);
    const std::string error = failure->what();
    EXPECT_NE(error.find(ClientLibrary::fileName()), std::string::npos) << error;
    EXPECT_NE(error.find(empty.path().string()), std::string::npos) << error;
}

}  // namespace
}  // namespace corvexa::db
