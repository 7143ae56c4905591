// The same generated ERP database on a server of another line and on
// Debian's 3.0: the program must read both alike. The dashboard document
// byte for byte; the feeds' bodies as far as their statements fix the order
// of rows (see FeedBodies.cpp: api_produto_mais.php is compared by tie
// groups, the feeds without ORDER BY as sets of rows).
#include <string>
#include <variant>
#include <vector>

#include "core/DateTime.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "feeds/FeedStatements.h"
#include "tests/support/SharedErpDatabase.h"
#include "tests/versions/FeedBodies.h"
#include "tests/versions/LineFixture.h"
#include "tests/versions/ProgramRun.h"
#include "tools/api-standin/ApiStandin.h"

namespace corvexa::versions {
namespace {

using testing::sharedErpDatabase;
using testing::TestServer;
using testing::writeBancoIni;

// Runs on the parameter's line but also needs the reference line's server, and skips when either
// one is missing.
class AgainstThreeZero : public OnLine {
protected:
    void SetUp() override {
        OnLine::SetUp();
        // Stops if OnLine::SetUp already skipped, before looking for the reference server.
        if (IsSkipped())
            return;
        auto found = testing::versionServer(testing::kReferenceLine);
        if (const auto* reason = std::get_if<std::string>(&found))
            GTEST_SKIP() << *reason;
        m_reference = std::get<testing::VersionServer>(found).server;
    }

    const TestServer& reference() const { return m_reference; }

private:
    TestServer m_reference;
};

// The best sellers the statement offers without its FIRST 10, over the
// full period, as the feed writes them (the count goes as fk_venda).
std::vector<std::string> bestSellerCandidates(const TestServer& server,
                                              const std::filesystem::path& database) {
    std::string sql(feeds::sql::kProdutosMais);
    const std::string first = "SELECT FIRST 10 ";
    // Guards the replace below: if the statement did not start with this prefix, the replace would
    // cut other text.
    EXPECT_EQ(sql.rfind(first, 0), 0u) << sql;
    sql.replace(0, first.size(), "SELECT ");
    db::Connection connection(testing::testClient(),
                              db::ConnectionSettings{"SYSDBA", server.password, server.port,
                                                     server.host, database.string(), ""});
    db::Query query(connection);
    query.setSql(sql);
    // Parameters 0 and 1 bound the period widely enough to take in every row of the generated
    // data.
    query.setDate(0, DateTime::date(1900, 1, 1));
    query.setDate(1, DateTime::date(9999, 12, 1));
    std::vector<std::string> items;
    for (query.open(); !query.eof(); query.next()) {
        // Members go in the order codigo, fk_venda, descricao, with qtd sent as fk_venda. They
        // match the parsed feed items only if the feed writes these members in this order, as
        // strings.
        items.push_back(textItem({{"codigo", query["codigo"].asString()},
                                  {"fk_venda", query["qtd"].asString()},
                                  {"descricao", query["descricao"].asString()}}));
    }
    return items;
}

TEST_P(AgainstThreeZero, PrintDashboardIsTheThreeZeroServersByteForByte) {
    // Three app.ini sets: no switches, sales only, and NFe, sales and quality together.
    const char* switches[] = {
        "",
        "SincVendas=1\n",
        "SincNFe=1\nSincVendas=1\nQualidade=1\n",
    };
    // Each charset gets its own shared database on each server, so both programs read the same
    // generated data.
    for (const char* charset : {"WIN1252", "ISO8859_1"}) {
        const auto onReference = sharedErpDatabase(reference(), charset);
        const auto onServer = sharedErpDatabase(server(), charset);
        for (const char* settings : switches) {
            SCOPED_TRACE(std::string(charset) + " " + settings);
            // newFolder uses create_directories, so later iterations reuse these folders and the
            // writes below overwrite the ini files.
            const auto referenceConfig = newFolder("reference");
            const auto serverConfig = newFolder("server");
            writeBancoIni(referenceConfig, reference(), onReference, charset);
            writeBancoIni(serverConfig, server(), onServer, charset);
            writeAppIni(referenceConfig, settings);
            writeAppIni(serverConfig, settings);
            const Outcome expected = runProgram(referenceConfig, {"--print-dashboard"}, scratch());
            const Outcome got = runProgram(serverConfig, {"--print-dashboard"}, scratch());
            ASSERT_EQ(expected.exitCode, 0) << expected.err;
            // The reference output must hold a dashboard, so two equal empty or failed outputs
            // cannot pass.
            ASSERT_NE(expected.out.find("\"caixasAbertos\""), std::string::npos);
            EXPECT_EQ(got.exitCode, 0) << got.err;
            EXPECT_EQ(got.out, expected.out);
            EXPECT_EQ(got.err, "");
        }
    }
}

TEST_P(AgainstThreeZero, FeedModePostsTheThreeZeroServersBodies) {
    standin::ApiStandin standin(
        standin::StandinOptions{0, "localhost", (scratch() / "ca.pem").string(), "", {}});
    const std::string settings = "email=loja@exemplo.com.br\napi=" + standin.baseUrl() +
                                 "/app.php\nnovoenvio=" + standin.baseUrl() +
                                 "/feeds\ncafile=" + (scratch() / "ca.pem").string() +
                                 "\nEstoque_GERAL=0\nVendasAPP=1\nPagareReceber=1\nQualidade=1\n";
    const auto onReference = sharedErpDatabase(reference(), "WIN1252");
    const auto onServer = sharedErpDatabase(server(), "WIN1252");
    const auto referenceConfig = newFolder("reference");
    const auto serverConfig = newFolder("server");
    writeBancoIni(referenceConfig, reference(), onReference, "WIN1252");
    writeBancoIni(serverConfig, server(), onServer, "WIN1252");
    writeAppIni(referenceConfig, settings);
    writeAppIni(serverConfig, settings);

    const Outcome expected =
        runProgram(referenceConfig, {"--sync-once", "--full-period"}, scratch());
    // Requests are taken and cleared between the runs, so fromServer holds only the second run's
    // posts.
    const auto fromReference = standin.requests();
    standin.clearRequests();
    const Outcome got = runProgram(serverConfig, {"--sync-once", "--full-period"}, scratch());
    const auto fromServer = standin.requests();

    ASSERT_EQ(expected.exitCode, 0) << expected.out;
    EXPECT_EQ(got.exitCode, 0) << got.out;
    // Twelve posts: the dashboard plus one for each of the eleven endpoints that rowOrderOf lists.
    ASSERT_EQ(fromReference.size(), 12u) << "the dashboard post and eleven feeds";
    ASSERT_EQ(fromServer.size(), fromReference.size());
    // Cut candidates come from the reference database only; both servers hold the same generated
    // data.
    const auto candidates = bestSellerCandidates(reference(), onReference);
    for (std::size_t i = 0; i < fromReference.size(); ++i) {
        const std::string& path = fromReference[i].path;
        SCOPED_TRACE(path);
        // Posts are compared by index, so both runs must post the endpoints in the same order.
        ASSERT_EQ(fromServer[i].path, path);
        EXPECT_EQ(
            bodyDifference(fromReference[i].body, fromServer[i].body, rowOrderOf(path), candidates),
            "");
    }
}

// The reference line itself is left out: it would be compared against itself.
INSTANTIATE_TEST_SUITE_P(FirebirdVersions, AgainstThreeZero, ::testing::Values("2.5", "4.0", "5.0"),
                         lineName);

}  // namespace
}  // namespace corvexa::versions
