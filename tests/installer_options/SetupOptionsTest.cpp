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
using ::testing::Not;

// One string per setting as logLine formats it, so the expected file, section, key and value can
// be compared as text in order.
std::vector<std::string> keysOf(const SetupOptions& options) {
    std::vector<std::string> keys;
    for (const auto& s : options.settings)
        keys.push_back(logLine(s));
    return keys;
}

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Binary mode keeps CRLF endings, so the tests can compare written files exactly.
    return {std::istreambuf_iterator<char>(in), {}};
}

class SetupFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without CORVEXA_TEST_TMP the system temp folder is used. mkdtemp replaces the XXXXXX in
        // place, which is why the string's buffer is passed and then stored as the folder.
        const char* base = std::getenv("CORVEXA_TEST_TMP");
        std::string pattern =
            ((base ? fs::path(base) : fs::temp_directory_path()) / "setup-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
};

TEST(SetupOptionsTest, SettingsGoToTheirFileSectionAndKey) {
    // Option names match without regard to case: /ip, /Port and /USER all land in Banco.ini [BD].
    // /S, /NCRC and /D produce no settings and no problems. The word after /D= is not reported
    // either, unlike a bare word on its own (see "servidor" below).
    const auto options = parseSetupOptions(
        {"/S", "/ip=servidor", "/Port=3051", "/USER=LEITOR", "/PASS=k#6;\"x y\"",
         "/PATH=C:\\Meu ERP\\DADOS.FDB", "/Email=a@b.c", "/API=https://x/app.php",
         "/API2=", "/NOVOENVIO=https://x/feeds", "/ATUALIZACAO=https://x/corvexa.txt", "/NCRC",
         "/D=C:\\Meu", "Programa\\Corvexa"});
    EXPECT_THAT(options.problems, IsEmpty());
    // Settings follow the argument order. The password goes to resources\app.ini [instalacao]
    // senha_banco, and its log line never shows the value. /API2= with nothing after it is
    // accepted and logged as an empty value.
    EXPECT_THAT(
        keysOf(options),
        ElementsAre("Banco.ini [BD] IP=servidor", "Banco.ini [BD] PORT=3051",
                    "Banco.ini [BD] USER=LEITOR",
                    "resources\\app.ini [instalacao] senha_banco definida (valor "
                    "n\xC3\xA3o registrado)",
                    "Banco.ini [BD] Path=C:\\Meu ERP\\DADOS.FDB", "app.ini [config] email=a@b.c",
                    "app.ini [config] api=https://x/app.php",
                    "app.ini [config] api2=", "app.ini [config] novoenvio=https://x/feeds",
                    "resources\\app.ini [instalacao] atualizacao=https://x/corvexa.txt"));
    // Index 3 is the password, stored exactly as given, including #, ; and the quotes.
    EXPECT_EQ(options.settings[3].value, "k#6;\"x y\"");
}

TEST(SetupOptionsTest, ValuesThatWouldNotReadBackAndUnknownOptionsAreRefused) {
    struct Case {
        std::vector<std::string> args;
        const char* problem;
    };
    // The cases cover line breaks and tabs anywhere, spaces at either end, addresses that are not
    // https, and ports outside 1 to 65535. Ports written with a sign, a space or leading zeros are
    // refused too. So are an empty password, an option repeated in any case, an unknown name and
    // an option without =.
    const Case cases[] = {
        {{"/EMAIL=a@b.c\n[BD]"}, "Valor de /EMAIL= recusado: cont\xC3\xA9m quebra de linha"},
        {{"/IP=servidor\r"}, "Valor de /IP= recusado"},
        {{"/PATH=C:\\a\tb"}, "Valor de /PATH= recusado"},
        {{"/API=https://x/app.php "}, "Valor de /API= recusado: come\xC3\xA7"},
        {{"/API=http://x/app.php"},
         "Valor de /API= recusado: o endere\xC3\xA7o precisa come\xC3\xA7"},
        {{"/API2=painel.exemplo.com.br/app2.php"}, "Valor de /API2= recusado: o endere\xC3\xA7o"},
        {{"/NOVOENVIO=ftp://x/feeds"}, "Valor de /NOVOENVIO= recusado: o endere\xC3\xA7o"},
        {{"/ATUALIZACAO=http://x/corvexa.txt"},
         "Valor de /ATUALIZACAO= recusado: o endere\xC3\xA7o"},
        {{"/PORT=0"},
         "Valor de /PORT= recusado: a porta precisa ser um n\xC3\xBAmero de 1 a 65535"},
        {{"/PORT=65536"}, "Valor de /PORT= recusado: a porta"},
        {{"/PORT=+3050"}, "Valor de /PORT= recusado: a porta"},
        {{"/PORT=30 50"}, "Valor de /PORT= recusado: a porta"},
        {{"/PORT=0000003050"}, "Valor de /PORT= recusado: a porta"},
        {{"/PASS="}, "Valor de /PASS= recusado: a senha n\xC3\xA3o pode ser vazia"},
        {{"/PASS= Segredo#1"}, "Valor de /PASS= recusado: come\xC3\xA7"},
        {{"/PASS=Segredo#1\n"}, "Valor de /PASS= recusado: cont\xC3\xA9m"},
        {{"/IP=a", "/Ip=b"}, "Op\xC3\xA7\xC3\xA3o dada mais de uma vez: /IP="},
        {{"/PASS=Segredo#1", "/pass=Segredo#2"},
         "Op\xC3\xA7\xC3\xA3o dada mais de uma vez: /PASS="},
        {{"/APII=x"}, "Op\xC3\xA7\xC3\xA3o desconhecida: /APII="},
        {{"/SENHA=Segredo#1"}, "Op\xC3\xA7\xC3\xA3o desconhecida: /SENHA="},
        {{"/EMAIL"}, "Op\xC3\xA7\xC3\xA3o desconhecida: /EMAIL"},
        {{"servidor"}, "Op\xC3\xA7\xC3\xA3o desconhecida: servidor"},
    };
    for (const Case& c : cases) {
        const auto options = parseSetupOptions(c.args);
        // Each bad input gives exactly one problem, so a refused value is not also reported as
        // unknown.
        ASSERT_EQ(options.problems.size(), 1u) << c.problem;
        EXPECT_THAT(options.problems[0], HasSubstr(c.problem));
        // The log gets the problem: no value in it, a password least of all.
        const std::string& last = c.args.back();
        // Checks the value from its second character onward. For "/IP=servidor\r" that is
        // "ervidor\r". Values shorter than two characters, such as "/PORT=0", are not checked.
        if (const auto equals = last.find('=');
            equals != std::string::npos && equals + 2 < last.size()) {
            EXPECT_THAT(options.problems[0], Not(HasSubstr(last.substr(equals + 2))));
        }
    }
}

TEST_F(SetupFilesTest, WritingKeepsEveryOtherLineOfTheFiles) {
    const std::string app =
        "; Corvexa\n[config]\nemail=velho@loja\ntempo=9\n\n[outra]\nchave=valor\n";
    std::ofstream(folder / "app.ini") << app;

    const auto options =
        parseSetupOptions({"/EMAIL=novo@loja", "/PATH=C:\\Loj\xC3\xA3o\\DADOS.FDB", "/PORT=3051"});
    // An empty result means nothing to report. Only the email value changes, and Banco.ini is
    // created with the keys given.
    EXPECT_THAT(writeSettings(folder, options.settings), IsEmpty());

    std::string expected = app;
    // The expected text is the original with only the email value swapped. The comment, tempo,
    // blank line and [outra] section stay as they were.
    expected.replace(expected.find("velho@loja"), 10, "novo@loja");
    EXPECT_EQ(contents(folder / "app.ini"), expected);
    const IniFile banco = IniFile::read(folder / "Banco.ini");
    EXPECT_EQ(banco.getString("BD", "Path"), "C:\\Loj\xC3\xA3o\\DADOS.FDB");
    EXPECT_EQ(banco.getString("BD", "PORT"), "3051");
}

// Banco.ini's PASS wins over the installation password when both are there:
// a /PASS= leaves none behind, and a PASS stays when no /PASS= is given.
TEST_F(SetupFilesTest, APasswordGivenReplacesTheOneInBancoIni) {
    const std::string banco = "[BD]\r\nIP=servidor\r\nPASS=antiga\r\nPath=C:\\DADOS.FDB\r\n";
    std::ofstream(folder / "Banco.ini", std::ios::binary) << banco;
    // Without /PASS, an existing PASS in Banco.ini is left alone.
    EXPECT_THAT(writeSettings(folder, parseSetupOptions({"/IP=servidor"}).settings), IsEmpty());
    EXPECT_EQ(IniFile::read(folder / "Banco.ini").get("BD", "PASS"), "antiga");

    // A /PASS removes the PASS line and reports it. The other lines and their CRLF endings are
    // kept as they were.
    EXPECT_THAT(writeSettings(folder, parseSetupOptions({"/PASS=Nova#1"}).settings),
                ElementsAre(HasSubstr("Banco.ini: PASS removido")));
    EXPECT_EQ(contents(folder / "Banco.ini"), "[BD]\r\nIP=servidor\r\nPath=C:\\DADOS.FDB\r\n");
    EXPECT_FALSE(fs::exists(folder / "app.ini")) << "nothing to set there";
}

// The program folder's file: this version's shipped keys, what an earlier
// install set kept, then the switches. The settings folder's copy of an old
// install's section is pointed out.
TEST_F(SetupFilesTest, InstallationValuesSurviveAnUpgradeAndSwitchesChangeThem) {
    const fs::path shipped = folder / "novo.ini";
    const fs::path installed = folder / "resources" / "app.ini";
    fs::create_directories(installed.parent_path());
    // The shipped file uses CRLF and has an [instalacao] section whose keys an install may
    // overwrite.
    std::ofstream(shipped, std::ios::binary)
        << "; shipped\r\n[config]\r\nemail=\r\n\r\n[instalacao]\r\ncodigo_acesso=0527\r\n"
           "senha_cadastro=480317\r\nsenha_banco=k#602937\r\nnova_chave=1\r\n";

    // First install: the shipped file with the switches.
    EXPECT_THAT(
        writeInstallationFile(
            shipped, installed,
            parseSetupOptions({"/PASS=Loja#1", "/ATUALIZACAO=https://a/m.txt", "/EMAIL=fica@fora"})
                .settings),
        IsEmpty());
    // On a first install the shipped file is copied and senha_banco takes the switch's value in
    // place. atualizacao is appended at the end of the section because the shipped file lacks it.
    // /EMAIL is not written here, so [config] email stays empty.
    const std::string first = contents(installed);
    EXPECT_EQ(first,
              "; shipped\r\n[config]\r\nemail=\r\n\r\n[instalacao]\r\ncodigo_acesso=0527\r\n"
              "senha_cadastro=480317\r\nsenha_banco=Loja#1\r\nnova_chave=1\r\n"
              "atualizacao=https://a/m.txt\r\n");

    // An administrator's edit, then an upgrade with no switches: kept.
    IniFile edited = IniFile::parse(first);
    edited.set("instalacao", "codigo_acesso", "4321");
    edited.save(installed);
    // With no switches, values already installed win over shipped ones: codigo_acesso stays 4321
    // instead of returning to 0527.
    EXPECT_THAT(writeInstallationFile(shipped, installed, {}), IsEmpty());
    const IniFile upgraded = IniFile::read(installed);
    EXPECT_EQ(upgraded.get("instalacao", "codigo_acesso"), "4321");
    EXPECT_EQ(upgraded.get("instalacao", "senha_banco"), "Loja#1");
    EXPECT_EQ(upgraded.get("instalacao", "atualizacao"), "https://a/m.txt");

    // A later switch changes one value, an empty address turns updates off.
    writeInstallationFile(shipped, installed, parseSetupOptions({"/ATUALIZACAO="}).settings);
    EXPECT_EQ(IniFile::read(installed).get("instalacao", "atualizacao"), "");
    EXPECT_EQ(IniFile::read(installed).get("instalacao", "senha_banco"), "Loja#1");

    // Empty while the settings folder has no app.ini. Once that file holds an [instalacao]
    // section, the result points out that the section is ignored.
    EXPECT_EQ(ignoredInstallationSection(folder, installed), "");
    std::ofstream(folder / "app.ini") << "[config]\nemail=x\n[instalacao]\ncodigo_acesso=0527\n";
    EXPECT_THAT(ignoredInstallationSection(folder, installed),
                HasSubstr("a se\xC3\xA7\xC3\xA3o [instalacao] \xC3\xA9 ignorada"));
}

}  // namespace
}  // namespace corvexa::setup
