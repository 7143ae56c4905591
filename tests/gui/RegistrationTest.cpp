// The "Empresa" tab: the company boxes and the registration through the window.
#include <QLineEdit>

#include "tests/gui/WindowFixture.h"

namespace corvexa::shell::gui {
namespace {

using RegistrationTest = WindowTest;

TEST_F(RegistrationTest, SendsWhatTheBoxesShowWithTheInstallationPassword) {
    comBanco();
    // The password is the shipped file's; the one in the user's copy is ignored.
    comAppIni("api2=" + endereco("/app2.php") + "\n[instalacao]\nsenha_cadastro=654321");
    TForm1& form = abrir(false);
    // The company record arrives from the worker.
    ASSERT_TRUE(esperar([&] { return !w<QLineEdit>("DBEdit_cnpj")->text().isEmpty(); }));
    EXPECT_FALSE(w("cxButton_enviar_empresa")->isEnabled());
    QTest::keyClicks(w<QLineEdit>("editSenha"), "0527");
    ASSERT_TRUE(w("cxButton_enviar_empresa")->isEnabled());

    // What is typed goes out; the database row stays as it was. Showing the
    // window again refreshes the CNPJ on the worker, ahead of the
    // registration, and leaves the typing alone.
    auto* fantasia = w<QLineEdit>("DBEdit_fantasia");
    fantasia->clear();
    QTest::keyClicks(fantasia, "Outra Loja");
    form.hide();
    form.show();

    QTest::mouseClick(w("cxButton_enviar_empresa"), Qt::LeftButton);
    ASSERT_TRUE(esperar([&] { return !form.emExecucao(); }));
    EXPECT_EQ(fantasia->text(), "Outra Loja");

    const auto requests = standin->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/app2.php");
    const standin::NameValues expected = {
        {"CNPJ", "12.345.678/0001-90"},     {"razao_social", "Pão Bom Ltda"},
        {"fantasia", "Outra Loja"},         {"proprietario", "Ana"},
        {"email", "contato@paobom.com.br"}, {"pass", "480317"}};
    EXPECT_EQ(requests[0].formFields, expected);
    EXPECT_EQ(linhasDoLog(),
              (QStringList{"Empresa cadastrada com sucesso.", "A senha padrão é 480317.",
                           "O admin poderá alterar no painel web.", "15/06/2026 - 10:15:00", ""}));
    EXPECT_EQ(programa().empresa().fantasia, "Padaria PÃO Bom");

    // The log file has every line the panel showed, the password masked,
    // and it is the test's own, not the user's.
    const std::filesystem::path arquivo = platform::userDataFolder() / "Corvexa.log";
    EXPECT_EQ(arquivo.string().rfind(pastaDoTeste(), 0), 0u) << arquivo;
    const std::string gravado = lerArquivo(arquivo);
    for (const char* linha : {"15/06/2026 10:15:00 Empresa cadastrada com sucesso.\n",
                              "15/06/2026 10:15:00 A senha padrão é ******.\n",
                              "15/06/2026 10:15:00 O admin poderá alterar no painel web.\n"}) {
        EXPECT_NE(gravado.find(linha), std::string::npos) << linha << gravado;
    }
    EXPECT_EQ(gravado.find("480317"), std::string::npos);
}

}  // namespace
}  // namespace corvexa::shell::gui
