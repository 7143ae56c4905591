#include "sync/CompanyRegistration.h"

#include <gtest/gtest.h>

#include <fstream>

#include "sync/settings/AppSettings.h"
#include "tests/support/StandinTest.h"
#include "tests/support/TestDatabase.h"

namespace corvexa::sync {
namespace {

using standin::Reply;
using Lines = std::vector<std::string>;

class CompanyRegistrationTest : public net::testing::StandinTest {
protected:
    // The password comes from the installation section of the shipped app.ini.
    CompanyRegistration registration(const std::string& senha = "112233") {
        // Rewrites shipped.ini on every call, so each call can pass its own password; nothing here
        // writes the user's app.ini, so only this file supplies it.
        std::ofstream(config.path() / "shipped.ini")
            << "[instalacao]\nsenha_cadastro=" << senha << "\n";
        const AppSettings settings = loadAppSettings(config.path(), config.path() / "shipped.ini");
        return CompanyRegistration(caFile(), settings.senha_cadastro, log, clock);
    }

    const api::Company dados{"12.345.678/0001-90", "Pão Bom Ltda", "Padaria Pão Bom", "Ana Souza",
                             "contato@paobom.com.br"};
    testing::TempFolder config;
    MemoryLog log;
    FixedClock clock{DateTime{2026, 6, 15, 10, 15, 0, 0}};
};

TEST_F(CompanyRegistrationTest, AcceptedPostSendsTheSixFieldsAndTellsTheInstallationPassword) {
    CompanyRegistration cadastro = registration("112233");
    EXPECT_TRUE(cadastro.registerCompany(dados, url("/api/app2.php")));

    const auto requests = standin().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/api/app2.php");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[0].header("User-Agent"), "Mozilla/4.0");
    // The form carries the five company fields plus `pass`, the installation password: six fields
    // in all.
    const standin::NameValues expected = {
        {"CNPJ", "12.345.678/0001-90"},     {"razao_social", "Pão Bom Ltda"},
        {"fantasia", "Padaria Pão Bom"},    {"proprietario", "Ana Souza"},
        {"email", "contato@paobom.com.br"}, {"pass", "112233"}};
    EXPECT_EQ(requests[0].formFields, expected);

    // A success writes three message lines, then the clock's time, then an empty line as
    // separator.
    EXPECT_EQ(log.lines,
              (Lines{"Empresa cadastrada com sucesso.", "A senha padrão é 112233.",
                     "O admin poderá alterar no painel web.", "15/06/2026 - 10:15:00", ""}));
}

// Only a 200 reply whose body is 1, trailing line break allowed, counts as accepted; "0" and "01"
// are refusals, and a 500 is logged as a failed request before the refusal lines even with body 1.
TEST_F(CompanyRegistrationTest, OutcomeLinesForEachKindOfReply) {
    struct Case {
        const char* what;
        Reply reply;
        bool accepted;
        Lines lines;
    };
    const Lines refused = {"Empresa não pode ser cadastrada.", "15/06/2026 - 10:15:00", ""};
    const Case cases[] = {
        {"reply 1 with a line break",
         Reply::fixed(200, "1\r\n"),
         true,
         {"Empresa cadastrada com sucesso.", "A senha padrão é 480317.",
          "O admin poderá alterar no painel web.", "15/06/2026 - 10:15:00", ""}},
        {"reply 0", Reply::fixed(200, "0"), false, refused},
        {"reply 01", Reply::fixed(200, "01"), false, refused},
        {"status 500",
         Reply::fixed(500, "1"),
         false,
         {"Falha ao cadastrar a empresa - 15/06/2026 10:15:00",
          "HTTP/1.1 500 Internal Server Error", refused[0], refused[1], refused[2]}},
    };
    for (const Case& c : cases) {
        standin().setReply(c.reply);
        // The reply and the log are reset on each pass, so each case's lines are checked on their
        // own.
        log.clear();
        CompanyRegistration cadastro = registration("480317");
        EXPECT_EQ(cadastro.registerCompany(dados, url("/app2.php")), c.accepted) << c.what;
        EXPECT_EQ(log.lines, c.lines) << c.what;
    }
}

TEST_F(CompanyRegistrationTest, AnEmptyAddressFailsAtOnceAsAFailedRequest) {
    CompanyRegistration cadastro = registration();
    EXPECT_FALSE(cadastro.registerCompany(dados, ""));
    ASSERT_EQ(log.lines.size(), 5u);
    EXPECT_EQ(log.lines[0], "Falha ao cadastrar a empresa - 15/06/2026 10:15:00");
    EXPECT_FALSE(log.lines[1].empty()) << "the error's own text";
    EXPECT_EQ(log.lines[2], "Empresa não pode ser cadastrada.");
    EXPECT_TRUE(standin().requests().empty());
}

// companyBoxes lower-cases only the CNPJ and the e-mail, accented Latin capitals included, and
// keeps the three names as stored.
TEST(CompanyBoxes, CnpjAndEmailShowInLowerCaseAndTheNamesAsStored) {
    Empresa empresa;
    empresa.cnpj = "AB.345.678/0001-90";
    empresa.email = "Contato@PÃOBOM.COM.BR";
    empresa.fantasia = "Padaria PÃO Bom";
    empresa.razao = "PÃO BOM LTDA";
    empresa.responsavel = "ANA";
    const api::Company caixas = companyBoxes(empresa);
    EXPECT_EQ(caixas.cnpj, "ab.345.678/0001-90");
    EXPECT_EQ(caixas.email, "contato@pãobom.com.br");
    EXPECT_EQ(caixas.fantasia, "Padaria PÃO Bom");
    EXPECT_EQ(caixas.razao_social, "PÃO BOM LTDA");
    EXPECT_EQ(caixas.proprietario, "ANA");
    // The multiplication sign has no small letter; other scripts are left as they are.
    EXPECT_EQ(lowerCase("×ÇÉ Ω"), "×çé Ω");
}

}  // namespace
}  // namespace corvexa::sync
