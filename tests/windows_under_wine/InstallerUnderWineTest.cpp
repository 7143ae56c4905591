// Corvexa-Setup-<version>.exe under Wine, silent, in a Wine prefix of its
// own made fresh for this suite: what a mass deployment does on a shop's PC.
// Wine does not enforce file permissions, so the Users group's right to
// modify the settings folder is granted here but cannot be proven.
#include <gmock/gmock.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>

#include "shell/settings/IniFile.h"
#include "tests/windows_under_wine/WineRun.h"

namespace corvexa::wine {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string iniValue(const fs::path& file, const char* section, const char* key) {
    return IniFile::parse(readFile(file)).getString(section, key, "(absent)");
}

// Runs `command` with WINEPREFIX set to `prefix`; its exit code.
int inPrefix(const fs::path& prefix, const std::string& command) {
    const std::string line = "WINEPREFIX='" + prefix.string() + "' " + command;
    const int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class InstallerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const char* installer = std::getenv("CORVEXA_WINDOWS_INSTALLER");
        if (!installer)
            return;
        s_root = makeScratchFolder("setup");
        if (s_root.empty())
            return;
        s_installer = installer;
        fs::create_directories(prefix());
        s_ready = inPrefix(prefix(), "wineboot -i </dev/null >/dev/null 2>&1") == 0;
    }

    static void TearDownTestSuite() {
        if (s_root.empty())
            return;
        inPrefix(prefix(), "wineserver -k >/dev/null 2>&1");
        inPrefix(prefix(), "wineserver -w >/dev/null 2>&1");
        std::error_code ignored;
        fs::remove_all(s_root, ignored);
        s_root.clear();
    }

    void SetUp() override {
        if (s_installer.empty())
            GTEST_SKIP() << "CORVEXA_WINDOWS_INSTALLER not set: run through scripts/test-windows";
        ASSERT_TRUE(s_ready) << "no fresh Wine prefix in " << s_root;
        m_savedPrefix = std::getenv("WINEPREFIX") ? std::getenv("WINEPREFIX") : "";
        setenv("WINEPREFIX", prefix().c_str(), 1);
    }

    void TearDown() override {
        // Leaves the prefix without the program for the next test.
        if (fs::exists(programFolder() / "uninstall.exe"))
            uninstall();
        fs::remove_all(dataFolder());
        setenv("WINEPREFIX", m_savedPrefix.c_str(), 1);
    }

    static const fs::path& scratch() { return s_root; }
    static fs::path prefix() { return s_root / "prefix"; }
    static fs::path driveC() { return prefix() / "drive_c"; }
    static fs::path programFolder() { return driveC() / "Program Files" / "Corvexa"; }
    static fs::path dataFolder() { return driveC() / "ProgramData" / "Corvexa"; }
    static fs::path startMenuEntry() {
        return driveC() / "ProgramData" / "Microsoft" / "Windows" / "Start Menu" / "Programs" /
               "Corvexa.lnk";
    }
    static std::string installLog() { return readFile(dataFolder() / "instalacao.log"); }

    Outcome install(std::vector<std::string> args) {
        args.insert(args.begin(), "/S");
        return run(s_installer, args, s_root);
    }

    // The uninstaller runs from a copy in the temporary folder and returns at
    // once; the prefix's server ends when that copy has finished.
    void uninstall() {
        const Outcome outcome = run(programFolder() / "uninstall.exe", {"/S"}, s_root);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        inPrefix(prefix(), "wineserver -w >/dev/null 2>&1");
    }

private:
    static inline fs::path s_root;
    static inline fs::path s_installer;
    static inline bool s_ready = false;
    std::string m_savedPrefix;
};

TEST_F(InstallerTest, SilentInstallUpgradeAndUninstallKeepTheSettings) {
    const std::string erpPath = "C:\\ERP\\Loja S\xC3\xA3o Jo\xC3\xA3o\\DADOS.FDB";
    const Outcome first =
        install({"/IP=servidor-erp", "/PATH=" + erpPath, "/EMAIL=loja@exemplo.com.br",
                 "/API=https://painel.exemplo.com.br/app.php",
                 "/API2=https://painel.exemplo.com.br/app2.php",
                 "/NOVOENVIO=https://painel.exemplo.com.br/feeds"});
    ASSERT_EQ(first.exitCode, 0) << installLog();
    for (const char* file : {"corvexa.exe", "corvexa.com", "uninstall.exe", "resources/app.ini",
                             "resources/corvexa.ico"})
        EXPECT_TRUE(fs::exists(programFolder() / file)) << file;
    EXPECT_TRUE(fs::exists(startMenuEntry()));
    EXPECT_FALSE(fs::exists(programFolder() / "app.ini")) << "settings live in ProgramData";

    const fs::path banco = dataFolder() / "Banco.ini";
    const fs::path app = dataFolder() / "app.ini";
    EXPECT_EQ(iniValue(banco, "BD", "IP"), "servidor-erp");
    EXPECT_EQ(iniValue(banco, "BD", "Path"), erpPath);  // UTF-8, as the program reads it
    EXPECT_EQ(iniValue(app, "config", "email"), "loja@exemplo.com.br");
    EXPECT_EQ(iniValue(app, "config", "api"), "https://painel.exemplo.com.br/app.php");
    EXPECT_EQ(iniValue(app, "config", "api2"), "https://painel.exemplo.com.br/app2.php");
    EXPECT_EQ(iniValue(app, "config", "novoenvio"), "https://painel.exemplo.com.br/feeds");
    // Seeded from the shipped file: its installation section is there.
    EXPECT_EQ(iniValue(app, "instalacao", "codigo_acesso"), "0527");
    // No Firebird on this machine: the log says where the client goes.
    EXPECT_THAT(installLog(), HasSubstr("fbclient.dll n\xC3\xA3o encontrado: copie o fbclient.dll "
                                        "de 64 bits"));

    const Outcome help = run(programFolder() / "corvexa.com", {"--help"}, scratch());
    EXPECT_EQ(help.exitCode, 0) << help.err;
    EXPECT_THAT(help.out, StartsWith("Uso: corvexa [op\xC3\xA7\xC3\xB5"
                                     "es]"));

    // The settings panel's edits, then an upgrade that pushes one new address.
    {
        std::ofstream edit(app, std::ios::binary | std::ios::app);
        edit << "; editado na loja\r\n[extra]\r\nchave=valor\r\n";
    }
    IniFile edited = IniFile::parse(readFile(app));
    edited.set("config", "tempo", "9");
    std::ofstream(app, std::ios::binary) << edited.text();
    const std::string bancoBefore = readFile(banco);

    // The program runs in the tray, as the Start-menu entry starts it: the
    // upgrade closes it first.
    Started running(programFolder() / "corvexa.exe", {"--config-dir", "C:\\ProgramData\\Corvexa"},
                    scratch());
    ASSERT_EQ(run(windowsPrograms() / "corvexa_window_check.exe", {"janela", "30000"}, scratch())
                  .exitCode,
              0);
    const Outcome upgrade = install({"/API=https://novo.exemplo.com.br/app.php"});
    ASSERT_EQ(upgrade.exitCode, 0) << installLog();
    EXPECT_EQ(running.waitFor(15000), 0);
    EXPECT_THAT(installLog(), HasSubstr("Corvexa estava aberto e foi fechado"));
    EXPECT_EQ(readFile(banco), bancoBefore);
    IniFile expected = edited;
    expected.set("config", "api", "https://novo.exemplo.com.br/app.php");
    // Written back with Windows line endings.
    EXPECT_EQ(lines(readFile(app)), lines(expected.text()));

    uninstall();
    EXPECT_FALSE(fs::exists(programFolder()));
    EXPECT_FALSE(fs::exists(startMenuEntry()));
    EXPECT_EQ(readFile(banco), bancoBefore);
    EXPECT_EQ(lines(readFile(app)), lines(expected.text()));
}

TEST_F(InstallerTest, BadOptionsInstallNothingAndAreNamedInTheLog) {
    struct Case {
        std::vector<std::string> args;
        const char* logged;
    };
    const Case cases[] = {
        {{"/EMAIL=loja@exemplo.com.br\r\n[BD]\r\nIP=outro"},
         "Valor de /EMAIL= recusado: cont\xC3\xA9m quebra de linha"},
        {{"/API= https://painel.exemplo.com.br/app.php"}, "Valor de /API= recusado: come\xC3\xA7"},
        {{"/EMAILL=loja@exemplo.com.br"}, "Op\xC3\xA7\xC3\xA3o desconhecida: /EMAILL="},
        {{"/IP=a", "/ip=b"}, "Op\xC3\xA7\xC3\xA3o dada mais de uma vez: /IP="},
    };
    for (const Case& c : cases) {
        const Outcome outcome = install(c.args);
        EXPECT_EQ(outcome.exitCode, 2) << c.logged;
        EXPECT_THAT(installLog(), HasSubstr(c.logged));
        EXPECT_FALSE(fs::exists(programFolder())) << c.logged;
        EXPECT_FALSE(fs::exists(dataFolder() / "app.ini")) << c.logged;
    }
}

TEST_F(InstallerTest, FirebirdClientIsTakenFromTheMachinesFirebirdAndKeptOnUpgrade) {
    const fs::path fakeClient = windowsPrograms() / "not_a_client_64.dll";
    const std::string registryKey =
        "'HKLM\\SOFTWARE\\Firebird Project\\Firebird Server\\Instances'";
    struct Case {
        fs::path folder;  // where this machine's Firebird is; empty: nowhere
        bool registered;  // named by Firebird's registry entry
        std::string logged;
    };
    const Case cases[] = {
        {driveC() / "FB Registrado", true, "fbclient.dll: copiado de C:\\FB Registrado."},
        // Firebird gone: the client the program already has stays.
        {{}, false, "fbclient.dll: mantido o que j\xC3\xA1 estava em C:\\Program Files\\Corvexa."},
        {driveC() / "Program Files" / "Firebird" / "Firebird_4_0", false,
         "fbclient.dll: copiado de C:\\Program Files\\Firebird\\Firebird_4_0."},
    };
    for (const Case& c : cases) {
        if (!c.folder.empty()) {
            fs::remove(programFolder() / "fbclient.dll");
            fs::remove(programFolder() / "msvcp140.dll");
            fs::create_directories(c.folder);
            fs::copy_file(fakeClient, c.folder / "fbclient.dll");
            std::ofstream(c.folder / "msvcp140.dll") << "runtime";
        }
        if (c.registered) {
            ASSERT_EQ(inPrefix(prefix(), "wine reg add " + registryKey +
                                             " /v DefaultInstance /d 'C:\\FB Registrado\\' "
                                             "/f >/dev/null 2>&1"),
                      0);
        }
        const Outcome outcome = install({});
        ASSERT_EQ(outcome.exitCode, 0) << installLog();
        EXPECT_EQ(readFile(programFolder() / "fbclient.dll"), readFile(fakeClient)) << c.logged;
        EXPECT_EQ(readFile(programFolder() / "msvcp140.dll"), "runtime") << c.logged;
        EXPECT_THAT(installLog(), HasSubstr(c.logged));

        if (!c.folder.empty())
            fs::remove_all(c.folder);
        inPrefix(prefix(), "wine reg delete " + registryKey + " /f >/dev/null 2>&1");
    }
    uninstall();
    EXPECT_FALSE(fs::exists(programFolder() / "fbclient.dll"));
    EXPECT_FALSE(fs::exists(programFolder() / "msvcp140.dll"));
}

}  // namespace
}  // namespace corvexa::wine
