/*
 * Tests Programa's start against a Firebird test database created once for the suite and filled
 * with one city and one company. Each test writes Banco.ini, or leaves it out, in a scratch
 * settings folder. It then builds Programa with that folder, a memory log and a fixed clock, and
 * calls iniciar. A good connection must log nothing and expose the company's data. A failed one
 * must log exactly two lines and leave the CNPJ empty, and a missing Banco.ini falls back to the
 * default settings. Pastas' extra arguments for another copy are checked as well.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "db/DbError.h"
#include "platform/Platform.h"
#include "sync/Programa.h"
#include "tests/support/DatabaseSuite.h"
#include "tests/support/TestDatabase.h"

namespace corvexa::shell {
namespace {

// DatabaseSuite finds kDatabaseName and fillDatabase through this class, so the rows below are
// shared by every test in the suite.
class StartupTest : public testing::DatabaseSuite<StartupTest> {
public:
    static constexpr const char* kDatabaseName = "startup";
    static void fillDatabase(testing::TestDatabase& db) {
        // The city is inserted first so the company's id_cidade 1 has a row to point at.
        db.execute("insert into cidade (codigo, coduf, uf) values (1, 35, 'SP')");
        db.execute(
            "insert into empresa (codigo, fantasia, razao, cnpj, responsavel_empresa, email, "
            "usa_pdv, id_cidade) values (1, 'Padaria Pão Bom', 'Pão Bom Ltda', "
            "'12.345.678/0001-90', 'Ana', 'Contato@PaoBom.com.br', 'S', 1)");
    }

protected:
    void writeBancoIni(const std::string& text) {
        std::ofstream(config.path() / "Banco.ini") << text;
    }
    std::string bancoIniFor(const db::ConnectionSettings& s) {
        // Writes a [BD] section with USER, PASS, PORT, IP and Path taken from the settings, so a
        // case can change one field and keep the rest.
        return "[BD]\nUSER=" + s.user + "\nPASS=" + s.password + "\nPORT=" + s.port +
               "\nIP=" + s.host + "\nPath=" + s.path + "\n";
    }
    sync::Pastas pastas() { return sync::Pastas{platform::programFolder(), config.path()}; }

    testing::TempFolder config;
    MemoryLog log;
    // A fixed time keeps anything the start reads from the clock the same on every run.
    FixedClock clock{DateTime{2026, 6, 15, 10, 0, 0, 0}};
};

TEST_F(StartupTest, ConnectsAndReadsTheCompanyCnpj) {
    writeBancoIni(bancoIniFor(database->settings()));
    sync::Programa programa(pastas(), log, clock);
    programa.iniciar();
    // The streamed message is evaluated only when the check fails, so front() is read only when
    // the log has lines.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    EXPECT_TRUE(programa.conexao().isOpen());
    EXPECT_EQ(programa.vCNPJ(), "12.345.678/0001-90");
    const sync::Empresa empresa = programa.empresa();
    EXPECT_EQ(empresa.fantasia, "Padaria Pão Bom");
    EXPECT_EQ(empresa.email, "Contato@PaoBom.com.br");
    EXPECT_EQ(empresa.usaPdv, "S");
}

TEST_F(StartupTest, AFailedConnectionWritesTwoLinesAndStartUpGoesOn) {
    auto wrongPassword = database->settings();
    wrongPassword.password = "errada";
    auto noServer = database->settings();
    // Nothing listens on port 1, so the connection fails at the network rather than at login.
    noServer.port = "1";
    struct Case {
        const char* what;
        std::optional<std::string> bancoIni;
        const char* errorText;
    };
    const Case cases[] = {
        {"wrong password", bancoIniFor(wrongPassword), "password"},
        {"no server", bancoIniFor(noServer), "Unable to complete network request"},
        {"no Banco.ini", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        // Clears the previous case's file first; without this the "no Banco.ini" case would still
        // find one.
        std::filesystem::remove(config.path() / "Banco.ini");
        if (c.bancoIni)
            writeBancoIni(*c.bancoIni);
        log.clear();
        sync::Programa programa(pastas(), log, clock);
        programa.iniciar();
        ASSERT_EQ(log.lines.size(), 2u) << c.what;
        EXPECT_EQ(log.lines[0], "Falha ao conectar Banco Local") << c.what;
        // An empty errorText is found at position 0, so the third case relies only on the next
        // check that the line is not empty.
        EXPECT_NE(log.lines[1].find(c.errorText), std::string::npos)
            << c.what << ": " << log.lines[1];
        EXPECT_FALSE(log.lines[1].empty()) << c.what;
        EXPECT_EQ(programa.vCNPJ(), "") << c.what;
        // With no connection, refreshing the company must throw rather than return stale or empty
        // data.
        EXPECT_THROW(programa.atualizarEmpresa(), std::exception) << c.what;
    }
}

TEST_F(StartupTest, WithoutBancoIniTheDefaultsAreUsed) {
    sync::Programa programa(pastas(), log, clock);
    programa.iniciar();
    const db::ConnectionSettings& used = programa.conexao().settings();
    EXPECT_EQ(used.user, "SYSDBA");
    EXPECT_EQ(used.port, "3050");
    EXPECT_EQ(used.host, "");
    EXPECT_EQ(used.path, "");
    // Without Banco.ini the password comes from the installation's senha_banco setting.
    EXPECT_EQ(used.password, programa.settings().senha_banco);
    EXPECT_FALSE(used.password.empty()) << "the shipped installation value is used";
}

TEST(VersionText, IsVersaoAndTheFileVersion) {
    EXPECT_EQ(sync::Programa::textoVersao("6.0.2.0"), "Versão: 6.0.2.0");
    // An empty version still yields the label, leaving a trailing space.
    EXPECT_EQ(sync::Programa::textoVersao(""), "Versão: ");
    EXPECT_EQ(platform::programVersion().empty(), false);
}

TEST(Pastas, AnotherCopyIsStartedOnTheSameSettingsFolder) {
    const std::filesystem::path programa = "/opt/corvexa";
    const struct {
        std::filesystem::path config;
        std::vector<std::string> argumentos;
    } cases[] = {
        {"/opt/corvexa", {}},
        {"/opt/corvexa/", {}},
        {"/opt/corvexa/../corvexa", {}},
        {"/srv/loja dois", {"--config-dir", "/srv/loja dois"}},
        {"config", {"--config-dir", (std::filesystem::current_path() / "config").string()}},
    };
    // Any spelling of the program folder itself (trailing slash, "..") gives no arguments. Any
    // other folder gives --config-dir with an absolute path, so the relative "config" is resolved
    // against the current directory.
    for (const auto& c : cases)
        EXPECT_EQ((sync::Pastas{programa, c.config}.argumentos()), c.argumentos) << c.config;
}

}  // namespace
}  // namespace corvexa::shell
