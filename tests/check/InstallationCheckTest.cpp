/*
 * Runs the installation check against a real test database and a local HTTPS server, then reads
 * the report text and the count of problems it returns. The fixture creates a database holding one
 * company row. SetUp starts an ApiStandin and writes a Banco.ini and an app.ini that are correct,
 * so each test starts from a clean installation and breaks one thing. check() runs
 * testing::installationReport on a Pastas made from a program folder and the config folder. Each
 * test then looks for the "PROBLEMA:" lines and the count it expects.
 */
#include "shell/cli/InstallationCheck.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <optional>
#include <system_error>
#include <vector>

#include "core/TextEncoding.h"
#include "db/ClientLibrary.h"
#include "platform/Platform.h"
#include "tests/support/DatabaseSuite.h"
#include "tests/support/RunOutput.h"
#include "tests/support/TestDatabase.h"
#include "tools/api-standin/ApiStandin.h"

namespace corvexa::shell {
namespace {

class InstallationCheckTest : public testing::DatabaseSuite<InstallationCheckTest> {
public:
    static constexpr const char* kDatabaseName = "check";
    static void fillDatabase(testing::TestDatabase& db) {
        // The good-installation test expects the report to show this CNPJ, read back from the
        // empresa table.
        db.execute("insert into empresa (codigo, cnpj) values (1, '12.345.678/0001-90')");
    }

protected:
    void SetUp() override {
        // The port is read back later through standin->port(). app.ini's cafile defaults to the
        // same caFile() path given here, so the check trusts this server unless a test says
        // otherwise.
        standin = std::make_unique<standin::ApiStandin>(
            standin::StandinOptions{0, "localhost", caFile(), "", {}});
        // Writing both files in SetUp is what makes the first test's zero problems hold; tests
        // that rewrite one file keep the other one good.
        writeBancoIni(database->settings().password);
        writeAppIni("https", "");
    }

    std::string caFile() const { return (config.path() / "ca.pem").string(); }
    void writeBancoIni(const std::string& password) {
        database->writeBancoIni(config.path(), password);
    }
    void writeAppIni(const std::string& scheme, const std::string& extra,
                     const std::string& trusted = "") {
        // All three endpoints share this base, so the scheme given here (https, or http in the
        // failing case) applies to api, api2 and novoenvio together.
        const std::string base = scheme + "://127.0.0.1:" + std::to_string(standin->port());
        // extra is written last, after the fixed keys, so a test can add unknown keys, bad values
        // or a whole new section such as [instalacao].
        std::ofstream(config.path() / "app.ini")
            << "[config]\napi=" << base << "/app.php\napi2=" << base
            << "/app2.php\nnovoenvio=" << base
            << "/api\ncafile=" << (trusted.empty() ? caFile() : trusted)
            << "\nSincVendas=1\nEstoque_GERAL=1\n"
            << extra;
    }
    // The report and the number of problems.
    std::pair<std::string, int> check(const std::filesystem::path& programa = {}) {
        return testing::installationReport(
            sync::Pastas{programa.empty() ? platform::programFolder() : programa, config.path()});
    }

    testing::TempFolder config;
    std::unique_ptr<standin::ApiStandin> standin;
};

TEST_F(InstallationCheckTest, AGoodInstallationHasNoProblemAndSendsNothing) {
    const auto [report, problems] = check();
    EXPECT_EQ(problems, 0) << report;
    EXPECT_NE(report.find("Firebird 3."), std::string::npos) << report;
    EXPECT_NE(report.find("charset WIN1252, dialeto 3"), std::string::npos) << report;
    EXPECT_NE(report.find("Empresa: CNPJ 12.345.678/0001-90"), std::string::npos) << report;
    EXPECT_NE(report.find(db::ClientLibrary::fileName()), std::string::npos) << report;
    EXPECT_NE(report.find("Tudo certo."), std::string::npos) << report;
    // The check reaches the server to verify it but must not POST anything, so no request is
    // recorded.
    EXPECT_TRUE(standin->requests().empty()) << "a check posts nothing";
}

TEST_F(InstallationCheckTest, EachProblemIsNamed) {
    // A wrong password, http addresses, an unknown key and a non-boolean SincNFe give at least
    // five problems; there are more if each http address counts on its own.
    writeBancoIni("errada");
    writeAppIni("http", "chave_estranha=1\nSincNFe=sim\n");
    const auto [report, problems] = check();
    EXPECT_GE(problems, 5) << report;
    for (const char* expected :
         {"PROBLEMA: Banco de dados:", "user name and password", "PROBLEMA: api: http://",
          "s\xC3\xB3 endere\xC3\xA7os https:// s\xC3\xA3o aceitos",
          "PROBLEMA: app.ini: chave desconhecida [config] chave_estranha",
          "PROBLEMA: app.ini: valor inválido [config] SincNFe=sim"}) {
        EXPECT_NE(report.find(expected), std::string::npos) << expected << "\n" << report;
    }
}

// A number the program replaces by its default while it runs is named with
// the value used instead; the limits themselves are used as they are.
TEST_F(InstallationCheckTest, ANumberThatIsNotUsedIsNamedWithTheOneUsedInstead) {
    const std::string tempo = "(de 1 a 1440 minutos): o programa usa 5 minutos";
    const std::string limite = "(de 1 a 86400 segundos): o programa usa 300 segundos";
    struct Case {
        std::string settings;
        std::vector<std::string> lines;  // empty: the numbers are used
    };
    // Out-of-range (0, 99999) and non-numeric ("dez", -1) values are each named with the default
    // the program uses. The bounds 1440 and 86400 are used as they stand and give zero problems.
    const Case cases[] = {
        {"tempo=0\nlimite_banco=-1\n",
         {"PROBLEMA: app.ini: tempo=0 não vale " + tempo,
          "PROBLEMA: app.ini: limite_banco=-1 não vale " + limite}},
        {"tempo=99999\nlimite_banco=dez\n",
         {"PROBLEMA: app.ini: tempo=99999 não vale " + tempo,
          "PROBLEMA: app.ini: limite_banco=dez não vale " + limite}},
        {"tempo=1440\nlimite_banco=86400\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        writeAppIni("https", c.settings);
        const auto [report, problems] = check();
        EXPECT_EQ(problems, static_cast<int>(c.lines.size())) << report;
        for (const auto& line : c.lines)
            EXPECT_NE(report.find(line + "\n"), std::string::npos) << line << "\n" << report;
        // A number replaced by its default is reported with "não vale", never as "valor inválido".
        EXPECT_EQ(report.find("valor inválido"), std::string::npos) << report;
    }
}

TEST_F(InstallationCheckTest, BancoIniProblemsAreNamedForWhatToFix) {
    const auto s = database->settings();
    const std::string base = "[BD]\nUSER=" + s.user + "\nPASS=" + s.password + "\nPORT=" + s.port +
                             "\nIP=" + s.host + "\n";
    const struct {
        std::optional<std::string> bancoIni;  // nothing: no file
        const char* expected;
    } cases[] = {
        {std::nullopt, "PROBLEMA: Banco de dados: Path não está definido em "},
        {base, "PROBLEMA: Banco de dados: Path não está definido em "},
        {base + "Path=" + s.path + "\nCHARSET=LATIN9\n",
         "PROBLEMA: Banco.ini: valor inválido [BD] CHARSET=LATIN9"},
    };
    for (const auto& c : cases) {
        // Removing the file first makes the nullopt case really have no file, since the previous
        // case left one behind.
        std::filesystem::remove(config.path() / "Banco.ini");
        if (c.bancoIni)
            std::ofstream(config.path() / "Banco.ini") << *c.bancoIni;
        const auto [report, problems] = check();
        EXPECT_GE(problems, 1) << report;
        EXPECT_NE(report.find(c.expected), std::string::npos) << report;
        EXPECT_EQ(report.find("Tudo certo."), std::string::npos) << report;
    }
    // Each listed charset, including an empty value, gives zero problems.
    for (const char* known : {"WIN1252", "iso8859_1", "UTF8", ""}) {
        std::ofstream(config.path() / "Banco.ini")
            << base << "Path=" << s.path << "\nCHARSET=" << known << "\n";
        const auto [report, problems] = check();
        EXPECT_EQ(problems, 0) << known << "\n" << report;
    }
}

// The installation values are the program folder's: a section the user's
// copy holds is named as ignored, not counted; the program folder's file is
// checked, and missing it is a problem (no access code).
TEST_F(InstallationCheckTest, InstallationValuesAreCheckedInTheProgramFolderOnly) {
    namespace fs = std::filesystem;
    // A [instalacao] section in the user's app.ini is mentioned as ignored but adds nothing to the
    // count.
    writeAppIni("https", "[instalacao]\ncodigo_acesso=1\natualizacao=ftp://x\n");
    {
        const auto [report, problems] = check();
        EXPECT_EQ(problems, 0) << report;
        EXPECT_NE(report.find("app.ini: seção [instalacao] ignorada; os valores de instalação vêm "
                              "só de " +
                              (platform::programFolder() / "resources" / "app.ini").string()),
                  std::string::npos)
            << report;
    }

    // A program folder of the test's own, with the build's client library.
    const fs::path programa = config.path() / "programa";
    fs::create_directories(programa / "resources");
    const std::string cliente = db::ClientLibrary::fileName();
    // The client library is linked in from the real program folder so the database part of the
    // check still works, and only the shipped app.ini varies.
    fs::create_symlink(platform::programFolder() / cliente, programa / cliente);
    const fs::path instalacao = programa / "resources" / "app.ini";
    const struct {
        const char* shipped;  // nothing: no file
        std::string expected;
    } cases[] = {
        {nullptr, "PROBLEMA: app.ini de instalação: " + instalacao.string() +
                      " não existe; sem código de acesso nem senha do banco"},
        // The update server's own authority is a known key: the address is the one problem.
        {"[instalacao]\ncodigo_acesso=1\natualizacao=http://atualiza.exemplo/m\n"
         "atualizacao_cafile=/opt/corvexa/atualiza-ca.pem\n",
         "PROBLEMA: app.ini de instalação: valor inválido [instalacao] "
         "atualizacao=http://atualiza.exemplo/m"},
    };
    // Each case must give exactly one problem: the missing shipped file in one, and the http
    // update address in the other, where atualizacao_cafile is accepted as known.
    for (const auto& c : cases) {
        fs::remove(instalacao);
        if (c.shipped)
            std::ofstream(instalacao) << c.shipped;
        const auto [report, problems] = check(programa);
        EXPECT_EQ(problems, 1) << report;
        EXPECT_NE(report.find(c.expected), std::string::npos) << c.expected << "\n" << report;
    }
}

TEST_F(InstallationCheckTest, AnUntrustedCertificateIsAProblem) {
    // Another CA than the one that signed the stand-in's certificate.
    standin::ApiStandin other(standin::StandinOptions{0, "localhost", caFile() + ".outra", "", {}});
    writeAppIni("https", "", caFile() + ".outra");
    const auto [report, problems] = check();
    EXPECT_GE(problems, 1) << report;
    EXPECT_NE(report.find("PROBLEMA: api: https://"), std::string::npos) << report;
}

// A cafile the filesystem cannot even look at (a loop of links, a name longer
// than the system takes, a folder) is a problem the check names, not the end
// of the check.
TEST_F(InstallationCheckTest, ACafileThatCannotBeLookedAtIsNamedAsAProblem) {
    const auto loop = config.path() / "laco.pem";
    // The two links point at each other, so looking laco.pem up fails with a loop error rather
    // than "not found".
    std::filesystem::create_symlink(config.path() / "laco2.pem", loop);
    std::filesystem::create_symlink(loop, config.path() / "laco2.pem");
    const auto folder = config.path() / "pasta.pem";
    std::filesystem::create_directory(folder);
    const struct {
        std::string cafile;
        const char* expected;
    } cases[] = {
        {loop.string(), "não pôde ser verificado"},
        {(config.path() / std::string(5000, 'n')).string(), "não pôde ser verificado"},
        {folder.string(), "não é um arquivo comum"},
        {(config.path() / "nenhum.pem").string(), "não existe"},
    };
    for (const auto& c : cases) {
        writeAppIni("https", "", c.cafile);
        const auto [report, problems] = check();
        EXPECT_GE(problems, 1) << report;
        EXPECT_NE(report.find("PROBLEMA: cafile: "), std::string::npos) << report;
        EXPECT_NE(report.find(c.expected), std::string::npos) << c.expected << "\n" << report;
    }
}

// What the settings hold reaches the terminal as valid UTF-8: bytes that are
// not, and control characters, are shown escaped.
TEST_F(InstallationCheckTest, InvalidTextFromTheSettingsIsShownEscaped) {
    // The key contains a byte that is not valid UTF-8 and an ESC sequence, and the SincNFe value
    // has a broken multibyte sequence; each offending byte must appear as \xNN text.
    writeAppIni("https", "chave\xFF\x1B[2J=1\nSincNFe=s\xC3(\n");
    const auto [report, problems] = check();
    EXPECT_GE(problems, 2) << report;
    EXPECT_NE(report.find("chave desconhecida [config] chave\\xFF\\x1B[2J"), std::string::npos)
        << report;
    EXPECT_NE(report.find("SincNFe=s\\xC3("), std::string::npos) << report;
    // repairUtf8 leaving the report unchanged shows that the whole report is already valid UTF-8,
    // and no raw ESC reaches the terminal.
    EXPECT_EQ(repairUtf8(report), report);
    EXPECT_EQ(report.find('\x1B'), std::string::npos);
}

// A settings file that is not a regular file, or that the system will not
// open, is named with why (the system's own text kept in parentheses); it is
// never waited on or loaded.
TEST_F(InstallationCheckTest, ASettingsFileThatCannotBeReadIsNamedWithWhy) {
    const auto banco = config.path() / "Banco.ini";
    struct Case {
        std::function<void()> make;
        std::string why;
    };
    const Case cases[] = {
        {[&] { ASSERT_EQ(::mkfifo(banco.c_str(), 0600), 0); }, "não é um arquivo comum"},
        {[&] { std::filesystem::create_symlink(banco, banco); },
         "links que apontam um para o outro (" +
             std::error_code(ELOOP, std::generic_category()).message() + ")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::filesystem::remove(banco);
        // An ASSERT inside the lambda only returns from the lambda, so a failed mkfifo marks the
        // test failed while the loop still runs check().
        c.make();
        const auto [report, problems] = check();
        EXPECT_GE(problems, 1) << report;
        EXPECT_NE(
            report.find("PROBLEMA: Banco.ini: " + banco.string() + " não pôde ser lido: " + c.why),
            std::string::npos)
            << report;
    }
}

}  // namespace
}  // namespace corvexa::shell
