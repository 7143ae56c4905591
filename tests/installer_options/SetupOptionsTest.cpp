// The installer's settings options, as its helper reads and writes them.
#include "packaging/windows/SetupOptions.h"

#include <gmock/gmock.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>

#include "sync/settings/IniFile.h"

namespace corvexa::setup {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

std::vector<std::string> keysOf(const SetupOptions& options) {
    std::vector<std::string> keys;
    for (const auto& s : options.settings)
        keys.push_back(s.file + ":" + s.section + ":" + s.key + "=" + s.value);
    return keys;
}

TEST(SetupOptionsTest, SettingsGoToTheirFileSectionAndKey) {
    const auto options =
        parseSetupOptions({"/S", "/ip=servidor", "/PATH=C:\\Meu ERP\\DADOS.FDB", "/Email=a@b.c",
                           "/API=https://x/app.php", "/API2=", "/NOVOENVIO=https://x/feeds",
                           "/NCRC", "/D=C:\\Meu", "Programa\\Corvexa"});
    EXPECT_THAT(options.problems, IsEmpty());
    EXPECT_THAT(keysOf(options),
                ElementsAre("Banco.ini:BD:IP=servidor", "Banco.ini:BD:Path=C:\\Meu ERP\\DADOS.FDB",
                            "app.ini:config:email=a@b.c", "app.ini:config:api=https://x/app.php",
                            "app.ini:config:api2=", "app.ini:config:novoenvio=https://x/feeds"));
}

TEST(SetupOptionsTest, ValuesThatWouldNotReadBackAndUnknownOptionsAreRefused) {
    struct Case {
        std::vector<std::string> args;
        const char* problem;
    };
    const Case cases[] = {
        {{"/EMAIL=a@b.c\n[BD]"}, "Valor de /EMAIL= recusado: cont\xC3\xA9m quebra de linha"},
        {{"/IP=servidor\r"}, "Valor de /IP= recusado"},
        {{"/PATH=C:\\a\tb"}, "Valor de /PATH= recusado"},
        {{"/API=https://x/app.php "}, "Valor de /API= recusado: come\xC3\xA7"},
        {{"/API=http://x/app.php"},
         "Valor de /API= recusado: o endere\xC3\xA7o precisa come\xC3\xA7"},
        {{"/API2=painel.exemplo.com.br/app2.php"}, "Valor de /API2= recusado: o endere\xC3\xA7o"},
        {{"/NOVOENVIO=ftp://x/feeds"}, "Valor de /NOVOENVIO= recusado: o endere\xC3\xA7o"},
        {{"/IP=a", "/Ip=b"}, "Op\xC3\xA7\xC3\xA3o dada mais de uma vez: /IP="},
        {{"/APII=x"}, "Op\xC3\xA7\xC3\xA3o desconhecida: /APII=x"},
        {{"/EMAIL"}, "Op\xC3\xA7\xC3\xA3o desconhecida: /EMAIL"},
        {{"servidor"}, "Op\xC3\xA7\xC3\xA3o desconhecida: servidor"},
    };
    for (const Case& c : cases) {
        const auto options = parseSetupOptions(c.args);
        ASSERT_EQ(options.problems.size(), 1u) << c.problem;
        EXPECT_THAT(options.problems[0], HasSubstr(c.problem));
    }
}

TEST(SetupOptionsTest, WritingKeepsEveryOtherLineOfTheFiles) {
    const char* base = std::getenv("CORVEXA_TEST_TMP");
    std::string pattern =
        ((base ? fs::path(base) : fs::temp_directory_path()) / "setup-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    const std::string app =
        "; Corvexa\n[config]\nemail=velho@loja\ntempo=9\n\n[instalacao]\ncodigo_acesso=0527\n";
    std::ofstream(folder / "app.ini") << app;

    const auto options =
        parseSetupOptions({"/EMAIL=novo@loja", "/PATH=C:\\Loj\xC3\xA3o\\DADOS.FDB"});
    writeSettings(folder, options.settings);

    std::ifstream in(folder / "app.ini", std::ios::binary);
    const std::string written{std::istreambuf_iterator<char>(in), {}};
    std::string expected = app;
    expected.replace(expected.find("velho@loja"), 10, "novo@loja");
    EXPECT_EQ(written, expected);
    EXPECT_EQ(IniFile::read(folder / "Banco.ini").getString("BD", "Path"),
              "C:\\Loj\xC3\xA3o\\DADOS.FDB");
    fs::remove_all(folder);
}

}  // namespace
}  // namespace corvexa::setup
