// corvexa.com under Wine with the fbclient.dll built from Debian's sources
// beside it, reading ERP databases on a Linux Firebird server on loopback
// (Debian's 3.0, and the 2.5, 4.0 and 5.0 servers scripts/test starts),
// against the Linux program on the same databases and settings: the same
// dashboard document byte for byte, the same posts, the same endings when
// the server dies or stops answering.
#include <gmock/gmock.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>
#include <variant>
#include <vector>

#include "tests/support/FirebirdVersions.h"
#include "tests/support/PrivateServer.h"
#include "tests/support/SharedErpDatabase.h"
#include "tests/windows_under_wine/WineDatabase.h"
#include "tests/windows_under_wine/WineFixture.h"

namespace corvexa::wine {
namespace {

namespace fs = std::filesystem;
using standin::Reply;
using ::testing::AnyOf;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

std::string lineWith(const std::string& text, const std::string& part) {
    for (const auto& line : lines(text)) {
        if (line.find(part) != std::string::npos)
            return line;
    }
    return "(no line with " + part + ")";
}

// Established connections to a loopback port, counted on the server's side
// (accepted or still waiting in its queue).
int connectionsTo(const std::string& port) {
    char hex[8];
    std::snprintf(hex, sizeof hex, ":%04X", std::stoi(port));
    int count = 0;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state;
            fields >> slot >> local >> remote >> state;
            if (local.size() > 5 && local.compare(local.size() - 5, 5, hex) == 0 && state == "01")
                ++count;
        }
    }
    return count;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The two programs side by side: each a settings folder of its own with the
// same Banco.ini and app.ini (the CA file named as each system names it).
class DatabaseUnderWine : public WineTest {
protected:
    static void SetUpTestSuite() {
        if (windowsPrograms().empty() || !fs::exists(windowsPrograms() / "fbclient.dll") ||
            !testServer())
            return;
        s_win1252 = std::make_unique<WineDatabase>(*testServer(), "wine_win1252", "WIN1252");
        s_latin1 = std::make_unique<WineDatabase>(*testServer(), "wine_latin1", "ISO8859_1");
    }
    static void TearDownTestSuite() {
        s_win1252.reset();
        s_latin1.reset();
    }

    void SetUp() override {
        WineTest::SetUp();
        if (IsSkipped())
            return;
        if (!s_win1252)
            GTEST_SKIP() << "no fbclient.dll for Windows or no test Firebird server "
                            "(scripts/test provides both)";
        m_program = dir() / "Programa";
        copyWindowsProgram(m_program, true);
        fs::create_directories(windowsConfig());
        fs::create_directories(linuxConfig());
    }

    fs::path windowsConfig() const { return dir() / "Config Windows"; }
    fs::path linuxConfig() const { return dir() / "Config Linux"; }

    // Banco.ini for `database` and app.ini with `config` lines (CRLF) in
    // both settings folders.
    void configure(const WineDatabase& database, const std::string& charset,
                   const std::string& config, const std::string& host = testServer()->host) {
        for (const fs::path& folder : {windowsConfig(), linuxConfig()})
            database.writeBancoIni(folder, host, charset);
        const std::string common =
            "[config]\r\nemail=loja@exemplo.com.br\r\napi=" + url("/app.php") + "\r\n" + config;
        std::ofstream(windowsConfig() / "app.ini", std::ios::binary)
            << common << "cafile=" << caFile() << "\r\n";
        std::ofstream(linuxConfig() / "app.ini", std::ios::binary)
            << common << "cafile=" << caFileOnLinux() << "\r\n";
    }

    Outcome runWindows(const std::vector<std::string>& args) {
        std::vector<std::string> all{"--config-dir", windowsPath(windowsConfig())};
        all.insert(all.end(), args.begin(), args.end());
        return run(m_program / "corvexa.com", all, dir());
    }
    Outcome runOnLinux(const std::vector<std::string>& args) {
        std::vector<std::string> all{"--config-dir", linuxConfig().string()};
        all.insert(all.end(), args.begin(), args.end());
        return runLinux(all, dir());
    }

    static inline std::unique_ptr<WineDatabase> s_win1252;
    static inline std::unique_ptr<WineDatabase> s_latin1;
    fs::path m_program;
};

struct Charset {
    const char* name;
    WineDatabase* database;
};

TEST_F(DatabaseUnderWine, PrintDashboardIsTheLinuxProgramsByteForByte) {
    const Charset charsets[] = {{"WIN1252", s_win1252.get()}, {"ISO8859_1", s_latin1.get()}};
    const char* switches[] = {
        "",
        "SincVendas=1\r\n",
        "SincNFe=1\r\nSincVendas=1\r\nQualidade=1\r\n",
    };
    double windowsSeconds = 0;
    double linuxSeconds = 0;
    for (const Charset& charset : charsets) {
        for (const char* settings : switches) {
            SCOPED_TRACE(std::string(charset.name) + " " + settings);
            configure(*charset.database, charset.name, settings);
            auto start = std::chrono::steady_clock::now();
            const Outcome onWindows = runWindows({"--print-dashboard"});
            windowsSeconds += secondsSince(start);
            start = std::chrono::steady_clock::now();
            const Outcome onLinux = runOnLinux({"--print-dashboard"});
            linuxSeconds += secondsSince(start);
            ASSERT_EQ(onLinux.exitCode, 0) << onLinux.err;
            EXPECT_EQ(onWindows.exitCode, 0) << onWindows.err;
            EXPECT_THAT(onLinux.out, HasSubstr("\"caixasAbertos\""));
            EXPECT_EQ(onWindows.out, onLinux.out);
            // Nothing failed on the way (a figure left out would log it).
            EXPECT_EQ(onWindows.err.find("Falha"), std::string::npos) << onWindows.err;
        }
    }
    // For the record (not a check): whole runs, with a run that reads no
    // database (--version) for what starting a program under Wine costs.
    const auto start = std::chrono::steady_clock::now();
    runWindows({"--version"});
    std::cout << "--print-dashboard, " << std::size(charsets) * std::size(switches)
              << " runs: Windows under Wine " << windowsSeconds << " s, Linux " << linuxSeconds
              << " s; one --version under Wine " << secondsSince(start) << " s\n";
}

TEST_F(DatabaseUnderWine, SyncOnceInBothModesPostsWhatTheLinuxProgramPosts) {
    struct Mode {
        const char* name;
        std::string settings;
    };
    const Mode modes[] = {
        {"Padrao", "Estoque_GERAL=1\r\nSincVendas=1\r\n"},
        {"feeds",
         "Estoque_GERAL=0\r\nVendasAPP=1\r\nPagareReceber=1\r\nQualidade=1\r\n"
         "novoenvio=" +
             url("/feeds") + "\r\n"},
    };
    standin().setReply(Reply::fixed(200, "1"));
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.name);
        configure(*s_win1252, "WIN1252", mode.settings);
        standin().clearRequests();
        const Outcome onLinux = runOnLinux({"--sync-once"});
        const auto fromLinux = standin().requests();
        standin().clearRequests();
        const Outcome onWindows = runWindows({"--sync-once"});
        const auto fromWindows = standin().requests();

        ASSERT_EQ(onLinux.exitCode, 0) << onLinux.out << onLinux.err;
        EXPECT_EQ(onWindows.exitCode, 0) << onWindows.out << onWindows.err;
        ASSERT_FALSE(fromLinux.empty());
        ASSERT_EQ(fromWindows.size(), fromLinux.size());
        for (std::size_t i = 0; i < fromLinux.size(); ++i) {
            EXPECT_EQ(fromWindows[i].path, fromLinux[i].path) << i;
            EXPECT_EQ(fromWindows[i].body, fromLinux[i].body) << fromLinux[i].path;
        }
    }
}

TEST_F(DatabaseUnderWine, CheckNamesTheServerVersionAsOnLinux) {
    configure(*s_win1252, "WIN1252", "");
    const Outcome onWindows = runWindows({"--check"});
    const Outcome onLinux = runOnLinux({"--check"});
    const std::string database = lineWith(onWindows.out, "Banco de dados: ");
    EXPECT_THAT(database, HasSubstr("Firebird 3.0"));
    EXPECT_THAT(database, HasSubstr("charset WIN1252, dialeto 3"));
    EXPECT_EQ(database, lineWith(onLinux.out, "Banco de dados: "));
    EXPECT_EQ(lineWith(onWindows.out, "Empresa: CNPJ"), lineWith(onLinux.out, "Empresa: CNPJ"));
    EXPECT_THAT(lineWith(onWindows.out, "fbclient.dll"), Not(StartsWith("PROBLEMA")));
}

// Every other Firebird line scripts/test runs (2.5, 4.0, 5.0): the Windows
// program with its bundled 3.0 client reads each server as the Linux
// program does, and --check names the server's version.
TEST_F(DatabaseUnderWine, EachFirebirdLineReadsAsOnLinux) {
    const std::vector<testing::VersionServer> servers = testing::otherVersionServers();
    for (const char* line : {"2.5", "4.0", "5.0"}) {
        const auto found = testing::versionServer(line);
        if (const auto* reason = std::get_if<std::string>(&found))
            std::cout << *reason << "\n";
    }
    if (servers.empty())
        GTEST_SKIP() << "no Firebird server of another line (scripts/test starts them)";
    for (const testing::VersionServer& version : servers) {
        SCOPED_TRACE("Firebird " + version.version);
        const fs::path database = testing::sharedErpDatabase(version.server, "WIN1252");
        for (const fs::path& folder : {windowsConfig(), linuxConfig()})
            testing::writeBancoIni(folder, version.server, database, "WIN1252");
        const std::string common =
            "[config]\r\nemail=loja@exemplo.com.br\r\napi=" + url("/app.php") +
            "\r\nSincNFe=1\r\nSincVendas=1\r\nQualidade=1\r\n";
        std::ofstream(windowsConfig() / "app.ini", std::ios::binary)
            << common << "cafile=" << caFile() << "\r\n";
        std::ofstream(linuxConfig() / "app.ini", std::ios::binary)
            << common << "cafile=" << caFileOnLinux() << "\r\n";

        const Outcome onWindows = runWindows({"--print-dashboard"});
        const Outcome onLinux = runOnLinux({"--print-dashboard"});
        ASSERT_EQ(onLinux.exitCode, 0) << onLinux.err;
        EXPECT_EQ(onWindows.exitCode, 0) << onWindows.err;
        EXPECT_EQ(onWindows.out, onLinux.out);

        const std::string checked = lineWith(runWindows({"--check"}).out, "Banco de dados: ");
        EXPECT_THAT(checked, HasSubstr(" - Firebird " + version.version + ", charset WIN1252"));
        EXPECT_EQ(checked, lineWith(runOnLinux({"--check"}).out, "Banco de dados: "));
    }
}

// A server that dies while the program waits on it during the build, and
// one that stops answering (limite_banco=2): each program ends, exit 1,
// with the same lines on Windows as on Linux.
TEST_F(DatabaseUnderWine, ALostOrFrozenServerEndsTheBuildAsOnLinux) {
    for (const bool killed : {true, false}) {
        testing::PrivateServer server;
        auto database = std::make_unique<WineDatabase>(server.server(), "wine_fault", "WIN1252");
        configure(*database, "WIN1252", "SincVendas=1\r\nlimite_banco=2\r\n", server.server().host);
        for (const bool onWindows : {true, false}) {
            SCOPED_TRACE(std::string(killed ? "killed, " : "frozen, ") +
                         (onWindows ? "Windows" : "Linux"));
            server.freeze();
            std::optional<Started> program;
            if (onWindows) {
                program.emplace(
                    m_program / "corvexa.com",
                    std::vector<std::string>{"--config-dir", windowsPath(windowsConfig()),
                                             "--print-dashboard"},
                    dir());
            } else {
                program.emplace(CORVEXA_LINUX_PROGRAM,
                                std::vector<std::string>{"--config-dir", linuxConfig().string(),
                                                         "--print-dashboard"},
                                dir(), false);
            }
            if (killed) {
                // It has connected and waits on the server when it goes.
                for (int i = 0; i < 600 && connectionsTo(server.server().port) == 0; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                EXPECT_GT(connectionsTo(server.server().port), 0);
                server.kill();
            }
            const auto end = program->waitFor(120000);
            ASSERT_TRUE(end.has_value()) << "the program did not end";
            EXPECT_EQ(*end, 1);
            // The failed build says so; a frozen server, in its time: the
            // attach given up at start-up (naming the server), which the
            // build does not wait for again, or the run's deadline.
            const std::string err = program->err();
            EXPECT_THAT(err, HasSubstr("Falha ao Criar JSON"));
            if (!killed) {
                EXPECT_THAT(
                    err, AnyOf(HasSubstr("O banco de dados n\xC3\xA3o respondeu em 2 s"),
                               HasSubstr(database->path().filename().string() +
                                         " n\xC3\xA3o respondeu \xC3\xA0 conex\xC3\xA3o em 2 s")));
            }
            if (killed)
                server.start();
            else
                server.thaw();
        }
        database.reset();
    }
}

}  // namespace
}  // namespace corvexa::wine
