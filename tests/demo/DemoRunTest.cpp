// The demo end to end: a generated ERP database that the embedded engine
// opens, the real program syncing once in "Padrao" mode against the
// stand-in, what the stand-in saved, and its dashboard page over TLS.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/FileText.h"
#include "tests/support/TestDatabase.h"
#include "tools/api-standin/ApiStandin.h"
#include "tools/api-standin/JsonValue.h"

namespace corvexa::demo {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Executables the tests run, found in the bin folder under CORVEXA_BINARY_DIR.
const fs::path kBin = fs::path(CORVEXA_BINARY_DIR) / "bin";
constexpr const char* kEmail = "demo@corvexa.local";

// Wraps a path in single quotes so the shell keeps paths with spaces as one argument.
std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

struct Outcome {
    int exitCode = -1;
    std::string out;  // standard output only
};

// Runs a shell command; its standard error goes to errFile.
Outcome run(const std::string& command, const fs::path& errFile) {
    // exitCode stays -1 when popen fails or the shell does not exit normally, which keeps those
    // cases apart from a real exit status.
    Outcome outcome;
    FILE* pipe = ::popen((command + " 2>" + quoted(errFile)).c_str(), "r");
    if (pipe == nullptr)
        return outcome;
    char buffer[4096];
    // Reads standard output in 4096-byte chunks until fread returns zero at end of stream.
    // Standard error never arrives here because the command redirects it to errFile.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        outcome.out.append(buffer, n);
    // pclose waits for the shell and returns its wait status, which WIFEXITED and WEXITSTATUS turn
    // into the exit code.
    const int status = ::pclose(pipe);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

// Returns the first form field with that name, or nullptr when the request has none. The pointer
// refers into the request, so it stays valid only while the request does.
const std::string* field(const standin::RecordedRequest& request, const std::string& name) {
    for (const auto& [key, value] : request.formFields) {
        if (key == name)
            return &value;
    }
    return nullptr;
}

// Runs the built program against a local ApiStandin server. The generated database is shared by
// the whole suite, while each test gets its own folder, server, config folder and settings.
class DemoRunTest : public ::testing::Test {
protected:
    // One small database for the suite, made by the generator executable
    // with the embedded engine, as scripts/run makes the demo's.
    static void SetUpTestSuite() {
        // Allocated here so it outlives every test of the suite; TearDownTestSuite deletes it.
        folder = new testing::TempFolder();
        // A lock folder already named in the environment is kept; otherwise the engine's lock
        // files go into this suite's folder.
        if (std::getenv("FIREBIRD_LOCK") == nullptr) {
            fs::create_directories(folder->path() / "lock");
            ::setenv("FIREBIRD_LOCK", (folder->path() / "lock").c_str(), 1);
        }
        // The program's log file goes to the suite's folder, never the user's.
        ::setenv("HOME", folder->path().c_str(), 1);
        ::setenv("XDG_DATA_HOME", (folder->path() / "data").c_str(), 1);
        // The generator runs once per suite with a fixed seed, so every test sees the same rows.
        // Its outcome is stored and checked in SetUp, so a failed generation fails each test and
        // shows the generator's output and error file.
        database = folder->path() / "erp-demo.fdb";
        generated = run(quoted(kBin / "corvexa-erp-generator") + " --output " + quoted(database) +
                            " --seed 7 --sales 200 --months 2 --receivables 40",
                        folder->path() / "generator.err");
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }

    void SetUp() override {
        ASSERT_EQ(generated.exitCode, 0)
            << generated.out << readFileBytes(folder->path() / "generator.err");
        // The server is built before the settings are written because the settings embed its base
        // URL and CA file.
        standin::StandinOptions options;
        options.caFile = (m_dir.path() / "ca.pem").string();
        options.saveDir = (m_dir.path() / "received").string();
        m_standin = std::make_unique<standin::ApiStandin>(options);

        // The config folder must exist before writeSettings opens files in it. The default mode
        // switches on only the "Padrao" stock key.
        fs::create_directories(config());
        writeSettings(database, m_standin->baseUrl() + "/api", "Estoque_GERAL=1\n");
    }

    // Banco.ini for `erp`, app.ini with the stand-in's addresses, feeds to
    // `feedBase`, and `mode` (the "Padrao" and feed group keys).
    void writeSettings(const fs::path& erp, const std::string& feedBase, const std::string& mode) {
        // Both files are overwritten on every call, so a test can change the database, feed base
        // or mode before each run.
        std::ofstream(config() / "Banco.ini")
            << "[BD]\nUSER=SYSDBA\nPath=" << erp.string() << "\nCHARSET=WIN1252\n";
        std::ofstream(config() / "app.ini")
            << "[config]\nemail=" << kEmail << "\napi=" << m_standin->baseUrl()
            << "/app.php\napi2=" << m_standin->baseUrl() << "/app2.php\nnovoenvio=" << feedBase
            << "\ncafile=" << caFile() << "\nSincVendas=1\nSincNFe=1\n"
            << mode;
    }

    fs::path config() const { return m_dir.path() / "config"; }

    // Starts a new process each time, reading this test's config folder and writing its standard
    // error to corvexa.err.
    Outcome syncOnce() {
        return run(quoted(kBin / "corvexa") + " --config-dir " + quoted(config()) + " --sync-once",
                   m_dir.path() / "corvexa.err");
    }

    // Fetches a page over HTTPS from the server's port, verifying its certificate against the test
    // CA and giving up on the connection after 5 seconds. A failure shows as a Result with no
    // value.
    httplib::Result getPage(const std::string& path) {
        httplib::SSLClient client("127.0.0.1", m_standin->port());
        client.set_ca_cert_path(caFile().c_str());
        client.enable_server_certificate_verification(true);
        client.set_connection_timeout(5);
        return client.Get(path);
    }

    std::string caFile() const { return (m_dir.path() / "ca.pem").string(); }
    fs::path received() const { return m_dir.path() / "received"; }

    // Suite-wide state, set in SetUpTestSuite and shared by every test.
    static testing::TempFolder* folder;
    static fs::path database;
    static Outcome generated;

    // Per-test state: each test gets a new folder and server, so the recorded requests start
    // empty.
    testing::TempFolder m_dir;
    std::unique_ptr<standin::ApiStandin> m_standin;
};

testing::TempFolder* DemoRunTest::folder = nullptr;
fs::path DemoRunTest::database;
Outcome DemoRunTest::generated;

TEST_F(DemoRunTest, EachSyncOncePostsTheDemoShopsFiguresAndSucceeds) {
    // The sample's text is kept to prove below that each run posted a document of its own and not
    // the sample.
    const std::string sample = readFileBytes(kBin / "resources" / "sample-dashboard.json");
    ASSERT_FALSE(sample.empty());

    // Each run is a new process that starts from the sample document; it
    // builds the demo shop's document and posts that, never the sample.
    for (int runNumber = 1; runNumber <= 2; ++runNumber) {
        const Outcome outcome = syncOnce();
        EXPECT_EQ(outcome.exitCode, 0)
            << "run " << runNumber << ":\n"
            << outcome.out << readFileBytes(m_dir.path() / "corvexa.err");
        EXPECT_THAT(outcome.out, HasSubstr("Sincronização foi feita com sucesso."))
            << "run " << runNumber;
    }

    const auto requests = m_standin->requests();
    // Each run posts once, so two runs must leave exactly two recorded requests.
    ASSERT_EQ(requests.size(), 2u);
    std::string topProduct;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE("post " + std::to_string(i + 1));
        EXPECT_EQ(requests[i].method, "POST");
        EXPECT_EQ(requests[i].path, "/app.php");
        ASSERT_NE(field(requests[i], "json"), nullptr);
        const std::string& posted = *field(requests[i], "json");
        EXPECT_NE(posted, sample);
        ASSERT_NE(field(requests[i], "email"), nullptr);
        EXPECT_EQ(*field(requests[i], "email"), kEmail);

        // The saved copy is the document alone, and it reads as JSON.
        const std::string saved =
            readFileBytes(received() / ("request-000" + std::to_string(i + 1) + ".json"));
        EXPECT_EQ(saved, posted);
        standin::JsonValue document;
        // Parsed with JsonOptions{true}, which reads empty value slots as null instead of
        // rejecting them.
        ASSERT_NO_THROW(document = standin::parseJson(saved, {true}));
        // Keeps the first top product of the last post; the page checks below expect to find it.
        topProduct = document["topProdutos"].items.empty()
                         ? ""
                         : document["topProdutos"].items[0]["produto"].text;
    }
    EXPECT_TRUE(fs::exists(received() / "request-0001.http"));
    ASSERT_FALSE(topProduct.empty()) << "the demo database has sales this month";

    // The page shows what arrived, over verified TLS, at both its addresses.
    for (const char* path : {"/painel", "/"}) {
        const auto page = getPage(path);
        ASSERT_TRUE(page) << path << ": " << httplib::to_string(page.error());
        EXPECT_EQ(page->status, 200) << path;
        EXPECT_THAT(page->get_header_value("Content-Type"), HasSubstr("text/html"));
        for (const std::string& expected :
             {std::string("Último documento do painel recebido"), std::string(kEmail),
              std::string("Vendas por mês"), std::string("Produtos mais vendidos no mês"),
              std::string("Relatório de vendas do mês"), topProduct, std::string("<svg")}) {
            EXPECT_THAT(page->body, HasSubstr(expected)) << path;
        }
    }
    // Page views are not requests of the program.
    EXPECT_EQ(m_standin->requests().size(), 2u);
    // The painel.html copy in the save folder must match what the server serves at /painel.
    EXPECT_EQ(readFileBytes(received() / "painel.html"), getPage("/painel")->body);

    // The runs logged into the suite's own data folder.
    EXPECT_THAT(readFileBytes(folder->path() / "data" / "Corvexa" / "Corvexa.log"),
                HasSubstr("Sincronização foi feita com sucesso."));
}

TEST_F(DemoRunTest, SyncOnceExitsZeroOnlyWhenEverythingWasAccepted) {
    // Feed mode: the stock feed off, and the receivables, quality and app-sales feeds on.
    const std::string feeds = "Estoque_GERAL=0\nPagareReceber=1\nQualidade=1\nVendasApp=1\n";
    const std::string standinFeeds = m_standin->baseUrl() + "/api";
    // Nothing listens on port 1, and only root could.
    const std::string closedFeeds = "https://127.0.0.1:1/api";
    // Each case sets the server's reply to the dashboard post, rewrites the settings, runs once
    // and checks the exit code. Expected codes: 0 when everything was accepted, 1 when the post is
    // refused or the document could not be built, 3 when the feed host cannot be reached. A
    // redirect reply counts as a refusal.
    const struct {
        const char* what;
        std::string mode;
        std::string feedBase;
        standin::Reply dashboardReply;
        bool missingDatabase;
        int exitCode;
    } cases[] = {
        {"padrao, accepted", "Estoque_GERAL=1\n", standinFeeds, standin::Reply::usual(), false, 0},
        {"padrao, post refused", "Estoque_GERAL=1\n", standinFeeds, standin::Reply::fixed(200, "0"),
         false, 1},
        {"padrao, document not built", "Estoque_GERAL=1\n", standinFeeds, standin::Reply::usual(),
         true, 1},
        {"feeds, all sent", feeds, standinFeeds, standin::Reply::usual(), false, 0},
        {"feeds, post refused", feeds, standinFeeds,
         standin::Reply::redirect("http://127.0.0.1/app.php", 302, "1"), false, 1},
        {"feeds, host unreachable", feeds, closedFeeds, standin::Reply::usual(), false, 3},
    };
    for (const auto& c : cases) {
        // Replies and settings carry over from one case to the next, so each case sets both before
        // its run.
        m_standin->setReply("/app.php", c.dashboardReply);
        // A database path that does not exist makes the document build fail, which must give exit
        // code 1.
        writeSettings(c.missingDatabase ? folder->path() / "nao-existe.fdb" : database, c.feedBase,
                      c.mode);
        const Outcome outcome = syncOnce();
        EXPECT_EQ(outcome.exitCode, c.exitCode)
            << c.what << ":\n"
            << outcome.out << readFileBytes(m_dir.path() / "corvexa.err");
    }
}

// A fresh server that has received no post still answers /painel with status 200.
TEST_F(DemoRunTest, PageBeforeAnyPostSaysSo) {
    const auto page = getPage("/painel");
    ASSERT_TRUE(page) << httplib::to_string(page.error());
    EXPECT_EQ(page->status, 200);
    EXPECT_THAT(page->body, HasSubstr("Nenhum documento do painel recebido ainda"));
}

}  // namespace
}  // namespace corvexa::demo
