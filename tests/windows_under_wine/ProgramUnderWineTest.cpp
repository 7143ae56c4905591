// corvexa.exe and its console companion corvexa.com under Wine, headless,
// from folders with accented names, against the stand-in over real TLS. No
// fbclient.dll exists for Windows here, so the database side is absent:
// it must say so in one line and leave the HTTPS path working.
#include <gmock/gmock.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "core/FileText.h"
#include "tests/windows_under_wine/WineFixture.h"

namespace corvexa::wine {
namespace {

namespace fs = std::filesystem;
using standin::Reply;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

constexpr const char* kPassword = "Segr3do!x7";

std::vector<std::string> linesWith(const std::string& text, const std::string& part) {
    std::vector<std::string> found;
    for (const auto& line : lines(text)) {
        if (line.find(part) != std::string::npos)
            found.push_back(line);
    }
    return found;
}

class ProgramTest : public WineTest {
protected:
    void SetUp() override {
        WineTest::SetUp();
        if (IsSkipped())
            return;
        m_program = dir() / "Programa A\xC3\xA7\xC3\xA3o";
        m_config = dir() / "Configura\xC3\xA7\xC3\xA3o";
        copyWindowsProgram(m_program);
        fs::create_directories(m_config);
        std::ofstream(m_config / "Banco.ini")
            << "[BD]\r\nIP=localhost\r\nPath=C:\\ERP\\DADOS.FDB\r\nPASS=" << kPassword << "\r\n";
        writeAppIni(url("/app.php"), caFile());
    }

    void writeAppIni(const std::string& api, const std::string& cafile) {
        std::ofstream(m_config / "app.ini")
            << "[config]\r\nemail=loja@exemplo.com.br\r\napi=" << api << "\r\ncafile=" << cafile
            << "\r\nEstoque_GERAL=0\r\n";
    }

    Outcome corvexa(std::vector<std::string> args, const char* program = "corvexa.com") {
        args.insert(args.begin(), {"--config-dir", windowsPath(m_config)});
        return run(m_program / program, args, dir());
    }

    std::string programFolder() const { return windowsPath(m_program); }
    const fs::path& programPath() const { return m_program; }

private:
    fs::path m_program;
    fs::path m_config;
};

TEST_F(ProgramTest, HelpAndWrongOptionsReachTheConsoleStreams) {
    for (const char* program : {"corvexa.com", "corvexa.exe"}) {
        const Outcome help =
            run(dir() / "Programa A\xC3\xA7\xC3\xA3o" / program, {"--help"}, dir());
        EXPECT_EQ(help.exitCode, 0) << program;
        EXPECT_THAT(help.out, StartsWith("Uso: corvexa [op\xC3\xA7\xC3\xB5"
                                         "es]\n"))
            << program;

        const Outcome wrong =
            run(dir() / "Programa A\xC3\xA7\xC3\xA3o" / program, {"--op\xC3\xA7\xC3\xA3o"}, dir());
        EXPECT_EQ(wrong.exitCode, 2) << program;
        EXPECT_THAT(wrong.err, HasSubstr("op\xC3\xA7\xC3\xA3o desconhecida: --op\xC3\xA7\xC3\xA3o"))
            << program;
    }
}

TEST_F(ProgramTest, CheckSaysInOneLineWhatIsWrongWithTheClientLibrary) {
    struct Case {
        const char* placed;  // copied in as fbclient.dll; null: none
        std::string expected;
    };
    const Case cases[] = {
        {nullptr,
         "PROBLEMA: Biblioteca cliente: Biblioteca cliente do Firebird n\xC3\xA3o "
         "encontrada: " +
             programFolder() + "\\fbclient.dll"},
        {"not_a_client_64.dll", "N\xC3\xA3o \xC3\xA9 uma biblioteca cliente do Firebird 3"},
        {"not_a_client_32.dll",
         "\xC3\xA9 de 32 bits; o programa precisa do fbclient.dll de 64 bits"},
    };
    for (const Case& c : cases) {
        if (c.placed && !fs::exists(windowsPrograms() / c.placed))
            continue;  // no 32-bit compiler on this machine
        if (c.placed) {
            fs::copy_file(windowsPrograms() / c.placed, programPath() / "fbclient.dll",
                          fs::copy_options::overwrite_existing);
        }
        const Outcome check = corvexa({"--check"});
        EXPECT_EQ(check.exitCode, 1) << check.out << check.err;
        const auto client = linesWith(check.out, "fbclient.dll");
        ASSERT_EQ(client.size(), 1u) << check.out;
        EXPECT_THAT(client[0], StartsWith("PROBLEMA: Biblioteca cliente: "));
        EXPECT_THAT(client[0], HasSubstr(c.expected));
        // The rest still works: the settings files and the address.
        EXPECT_THAT(check.out, HasSubstr("Configura\xC3\xA7\xC3\xA3o\\app.ini"));
        EXPECT_THAT(check.out, HasSubstr("api: " + url("/app.php") + " - https"));
    }
    // The address probe sends no body (see the WinHTTP client's checks).
    for (const auto& request : standin().requests())
        EXPECT_TRUE(request.body.empty()) << request.body;
}

TEST_F(ProgramTest, SyncOnceInFeedModePostsThePanelOverHttps) {
    standin().setReply(Reply::fixed(200, "1"));
    const Outcome accepted = corvexa({"--sync-once"});
    EXPECT_EQ(accepted.exitCode, 0) << accepted.out << accepted.err;
    // Start-up: the database cannot be opened, one line names the file.
    const auto missing = linesWith(accepted.out, "fbclient.dll");
    ASSERT_EQ(missing.size(), 1u) << accepted.out;
    EXPECT_THAT(missing[0], HasSubstr(programFolder() + "\\fbclient.dll"));
    EXPECT_THAT(accepted.err, HasSubstr("Nova sincroniza\xC3\xA7\xC3\xA3o"));
    const auto received = standin().requests();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].path, "/app.php");
    const auto& fields = received[0].formFields;
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0], (std::pair<std::string, std::string>("email", "loja@exemplo.com.br")));
    EXPECT_EQ(fields[1].first, "json");
    EXPECT_EQ(fields[1].second,
              readFileBytes(windowsPrograms() / "resources" / "sample-dashboard.json"));
}

TEST_F(ProgramTest, SyncOnceIsRefusedForEverythingButATrustedOne) {
    struct Case {
        const char* name;
        std::string reply;
        bool trusted;
        bool https;
        std::string expected;
    };
    const Case cases[] = {
        {"reply 01", "01", true, true, "Erro ao enviar os dados."},
        {"untrusted CA", "1", false, true, "confi\xC3\xA1vel"},
        {"plain http", "1", true, false, "s\xC3\xB3 endere\xC3\xA7os https:// s\xC3\xA3o aceitos"},
    };
    for (const Case& c : cases) {
        standin().setReply(Reply::fixed(200, c.reply));
        standin().clearRequests();
        const std::string port = std::to_string(standin().port());
        writeAppIni((c.https ? "https" : "http") + std::string("://localhost:") + port + "/app.php",
                    c.trusted ? caFile() : "");
        const Outcome refused = corvexa({"--sync-once"});
        EXPECT_EQ(refused.exitCode, 1) << c.name << "\n" << refused.out << refused.err;
        EXPECT_THAT(refused.out, HasSubstr(c.expected)) << c.name;
        EXPECT_EQ(standin().requests().size(), c.https && c.trusted ? 1u : 0u) << c.name;
    }
}

// With a cafile that does not vouch for the server, neither a sync nor the
// check lets anything reach it: not the request line with the CNPJ, not
// the e-mail, not the document.
TEST_F(ProgramTest, AServerTheCafileDoesNotVouchForReceivesNothingFromSyncOrCheck) {
    const std::string otherCa = caFile();
    startStandin("localhost");
    writeAppIni(url("/app.php"), otherCa);
    const Outcome sync = corvexa({"--sync-once"});
    EXPECT_EQ(sync.exitCode, 1) << sync.out << sync.err;
    EXPECT_THAT(sync.out, HasSubstr("n\xC3\xA3o chega a um certificado do cafile"));
    const Outcome check = corvexa({"--check"});
    EXPECT_THAT(check.out, HasSubstr("PROBLEMA: api: " + url("/app.php")));
    const auto heads = standin().requestHeads();
    EXPECT_TRUE(heads.empty()) << heads.size() << " request(s) arrived, first " << heads[0].target;
}

TEST_F(ProgramTest, PrintDashboardWithoutTheDatabasePrintsNothing) {
    const Outcome printed = corvexa({"--print-dashboard"});
    EXPECT_EQ(printed.exitCode, 1);
    EXPECT_EQ(printed.out, "");
    // The start-up lines and the failed build each name the missing file.
    EXPECT_THAT(printed.err, HasSubstr("Falha ao Criar JSON"));
    EXPECT_THAT(printed.err, HasSubstr(programFolder() + "\\fbclient.dll"));
}

TEST_F(ProgramTest, LogFileInLocalAppDataHasThePasswordMasked) {
    const fs::path log = localAppData() / "Corvexa" / "Corvexa.log";
    std::error_code ignored;
    const auto before = fs::exists(log) ? fs::file_size(log) : 0;
    // The password reaches a log line through the address it is part of.
    writeAppIni("http://localhost/app.php?chave=" + std::string(kPassword), caFile());
    const Outcome refused = corvexa({"--sync-once"});
    EXPECT_EQ(refused.exitCode, 1);
    // Neither the terminal nor the file shows the password.
    EXPECT_THAT(refused.out, HasSubstr("chave=******"));
    EXPECT_EQ(refused.out.find(kPassword), std::string::npos) << refused.out;

    const std::string added = readFileBytes(log).substr(before);
    EXPECT_THAT(added, HasSubstr("http://localhost/app.php?chave=******"));
    EXPECT_THAT(added, HasSubstr("fbclient.dll"));
    EXPECT_EQ(added.find(kPassword), std::string::npos) << added;
}

// Without --config-dir the program reads the folder the installer fills
// (C:\ProgramData\Corvexa), unless its own folder holds Banco.ini; whichever
// way it is started (the console companion here, the window and the
// start-up entry through the same rule).
TEST_F(ProgramTest, WithoutConfigDirTheInstallersFolderIsReadUnlessBancoIniIsBesideTheProgram) {
    const char* prefix = std::getenv("WINEPREFIX");
    ASSERT_NE(prefix, nullptr);
    const fs::path shared = fs::path(prefix) / "drive_c" / "ProgramData" / "Corvexa";
    ASSERT_FALSE(fs::exists(shared)) << "left by another run: " << shared;
    struct Removed {
        fs::path folder;
        ~Removed() {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
    } cleanup{shared};
    fs::create_directories(shared);
    std::ofstream(shared / "app.ini")
        << "[config]\r\napi=" << url("/compartilhada.php") << "\r\ncafile=" << caFile() << "\r\n";
    std::ofstream(shared / "Banco.ini") << "[BD]\r\nIP=localhost\r\nPath=C:\\ERP\\DADOS.FDB\r\n";

    const auto check = [&] { return run(programPath() / "corvexa.com", {"--check"}, dir()); };
    const Outcome installed = check();
    EXPECT_THAT(installed.out, HasSubstr("C:\\ProgramData\\Corvexa\\Banco.ini"));
    EXPECT_THAT(installed.out, HasSubstr("C:\\ProgramData\\Corvexa\\app.ini"));
    EXPECT_THAT(installed.out, HasSubstr("api: " + url("/compartilhada.php") + " - https"));
    EXPECT_THAT(installed.out, Not(HasSubstr("api: n\xC3\xA3o configurado")));

    // A copy set up beside itself keeps its own settings.
    std::ofstream(programPath() / "Banco.ini") << "[BD]\r\nIP=localhost\r\n";
    const Outcome beside = check();
    EXPECT_THAT(beside.out, HasSubstr(programFolder() + "\\Banco.ini"));
    EXPECT_THAT(beside.out, Not(HasSubstr("ProgramData")));
}

}  // namespace
}  // namespace corvexa::wine
