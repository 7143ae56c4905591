// Corvexa-Setup-<version>.exe under Wine, silent, in a Wine prefix of its
// own made fresh for this suite: what a mass deployment does on a shop's PC.
// Wine does not enforce file permissions, so the Users group's right to
// modify the settings folder is granted here but cannot be proven.
#include <gmock/gmock.h>
#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>

#include "core/FileText.h"
#include "sync/settings/IniFile.h"
#include "tests/windows_under_wine/WineRun.h"

namespace corvexa::wine {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

std::string iniValue(const fs::path& file, const char* section, const char* key) {
    return IniFile::parse(readFileBytes(file)).getString(section, key, "(absent)");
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
    static std::string installLog() { return readFileBytes(dataFolder() / "instalacao.log"); }
    // The installer carries the client built from Debian's sources.
    static bool bundledClient() { return fs::exists(windowsPrograms() / "fbclient.dll"); }

    Outcome install(std::vector<std::string> args) {
        args.insert(args.begin(), "/S");
        return run(s_installer, args, s_root);
    }

    // Returns when it is done: the program folder is gone by then. The time
    // it took, in seconds.
    double uninstall() {
        const auto start = std::chrono::steady_clock::now();
        const Outcome outcome = run(programFolder() / "uninstall.exe", {"/S"}, s_root);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        EXPECT_FALSE(fs::exists(programFolder())) << "uninstall.exe returned before it was done";
        return took.count();
    }

private:
    static inline fs::path s_root;
    static inline fs::path s_installer;
    static inline bool s_ready = false;
    std::string m_savedPrefix;
};

TEST_F(InstallerTest, SilentInstallUpgradeAndUninstallKeepTheSettings) {
    const std::string erpPath = "C:\\ERP\\Loja S\xC3\xA3o Jo\xC3\xA3o\\DADOS.FDB";
    const std::string password = "Loja#S\xC3\xA3o 1";
    const std::string updates = "https://atualiza.exemplo.com.br/corvexa/manifesto.txt";
    const Outcome first = install(
        {"/IP=servidor-erp", "/PORT=3051", "/USER=LEITOR", "/PASS=" + password, "/PATH=" + erpPath,
         "/EMAIL=loja@exemplo.com.br", "/API=https://painel.exemplo.com.br/app.php",
         "/API2=https://painel.exemplo.com.br/app2.php",
         "/NOVOENVIO=https://painel.exemplo.com.br/feeds", "/ATUALIZACAO=" + updates});
    ASSERT_EQ(first.exitCode, 0) << installLog();
    for (const char* file : {"corvexa.exe", "corvexa.com", "uninstall.exe", "uninstall-worker.exe",
                             "resources/app.ini", "resources/corvexa.ico"})
        EXPECT_TRUE(fs::exists(programFolder() / file)) << file;
    EXPECT_TRUE(fs::is_directory(programFolder() / "atualizacao"));
    // The Qt window's files have no use on Windows.
    for (const char* file : {"resources/Principal.ui", "resources/corvexa.qrc"})
        EXPECT_FALSE(fs::exists(programFolder() / file)) << file;
    EXPECT_TRUE(fs::exists(startMenuEntry()));
    EXPECT_FALSE(fs::exists(programFolder() / "app.ini")) << "settings live in ProgramData";

    const fs::path banco = dataFolder() / "Banco.ini";
    const fs::path app = dataFolder() / "app.ini";
    EXPECT_EQ(iniValue(banco, "BD", "IP"), "servidor-erp");
    EXPECT_EQ(iniValue(banco, "BD", "PORT"), "3051");
    EXPECT_EQ(iniValue(banco, "BD", "USER"), "LEITOR");
    EXPECT_EQ(iniValue(banco, "BD", "PASS"), "(absent)");
    EXPECT_EQ(iniValue(banco, "BD", "Path"), erpPath);  // UTF-8, as the program reads it
    // The password and the update address where only administrators write;
    // the password never in the log.
    const fs::path installation = programFolder() / "resources" / "app.ini";
    EXPECT_EQ(iniValue(installation, "instalacao", "senha_banco"), password);
    EXPECT_EQ(iniValue(installation, "instalacao", "atualizacao"), updates);
    EXPECT_THAT(installLog(), HasSubstr("senha_banco definida (valor n\xC3\xA3o registrado)"));
    EXPECT_THAT(installLog(), Not(HasSubstr("Loja#")));
    // Registered where a scheduler runs; Wine's may not: logged either way.
    EXPECT_THAT(installLog(), HasSubstr("Tarefa agendada Corvexa\\Atualizacao "));
    EXPECT_THAT(installLog(), HasSubstr("Tarefa agendada Corvexa\\Abrir "));
    EXPECT_EQ(iniValue(app, "config", "email"), "loja@exemplo.com.br");
    EXPECT_EQ(iniValue(app, "config", "api"), "https://painel.exemplo.com.br/app.php");
    EXPECT_EQ(iniValue(app, "config", "api2"), "https://painel.exemplo.com.br/app2.php");
    EXPECT_EQ(iniValue(app, "config", "novoenvio"), "https://painel.exemplo.com.br/feeds");
    // Seeded without the installation values: those stay in the program
    // folder, where users cannot change them.
    EXPECT_FALSE(IniFile::parse(readFileBytes(app)).hasSection("instalacao"));
    EXPECT_EQ(iniValue(programFolder() / "resources" / "app.ini", "instalacao", "codigo_acesso"),
              "0527");
    // Written with Windows line endings, as Banco.ini is.
    for (const fs::path& file : {app, banco}) {
        const std::string text = readFileBytes(file);
        for (std::size_t at = text.find('\n'); at != std::string::npos;
             at = text.find('\n', at + 1))
            ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << file << " line feed at " << at;
    }
    if (bundledClient()) {
        // No Firebird on this machine: the client that comes with the
        // installer, with its licence texts.
        EXPECT_THAT(installLog(), HasSubstr("fbclient.dll: nenhum cliente de 64 bits do Firebird 3 "
                                            "ou mais novo no computador; instalado o que acompanha "
                                            "o instalador (Firebird 3.0."));
        EXPECT_EQ(readFileBytes(programFolder() / "fbclient.dll"),
                  readFileBytes(windowsPrograms() / "fbclient.dll"));
        EXPECT_TRUE(fs::exists(programFolder() / "fbclient-licenses" / "IPLicense.txt"));
    } else {
        // No Firebird on this machine: the log says where the client goes.
        EXPECT_THAT(installLog(), HasSubstr("fbclient.dll n\xC3\xA3o encontrado: copie o "
                                            "fbclient.dll de 64 bits"));
    }

    const Outcome help = run(programFolder() / "corvexa.com", {"--help"}, scratch());
    EXPECT_EQ(help.exitCode, 0) << help.err;
    EXPECT_THAT(help.out, StartsWith("Uso: corvexa [op\xC3\xA7\xC3\xB5"
                                     "es]"));

    // The settings panel's edits, then an upgrade that pushes one new address.
    {
        std::ofstream edit(app, std::ios::binary | std::ios::app);
        edit << "; editado na loja\r\n[extra]\r\nchave=valor\r\n";
    }
    IniFile edited = IniFile::parse(readFileBytes(app));
    edited.set("config", "tempo", "9");
    std::ofstream(app, std::ios::binary) << edited.text();
    const std::string bancoBefore = readFileBytes(banco);

    // The program runs in the tray, as the Start-menu entry starts it: the
    // upgrade closes it first and opens it again afterwards, with the same
    // settings folder (Wine has no scheduler to run the task that opens it
    // in each user's session: the installer starts it itself).
    Started running(programFolder() / "corvexa.exe", {"--config-dir", "C:\\ProgramData\\Corvexa"},
                    scratch());
    const fs::path windowCheck = windowsPrograms() / "corvexa_window_check.exe";
    ASSERT_EQ(run(windowCheck, {"janela", "30000"}, scratch()).exitCode, 0);
    const Outcome upgrade = install({"/API=https://novo.exemplo.com.br/app.php"});
    ASSERT_EQ(upgrade.exitCode, 0) << installLog();
    EXPECT_EQ(running.waitFor(15000), 0);
    EXPECT_THAT(installLog(), HasSubstr("Corvexa estava aberto e foi fechado"));
    EXPECT_THAT(installLog(), HasSubstr("Corvexa aberto de novo diretamente"));
    EXPECT_EQ(run(windowCheck, {"janela", "30000"}, scratch()).exitCode, 0);
    EXPECT_EQ(readFileBytes(banco), bancoBefore);
    // The values the first install's switches set survive the new shipped file.
    EXPECT_EQ(iniValue(installation, "instalacao", "senha_banco"), password);
    EXPECT_EQ(iniValue(installation, "instalacao", "atualizacao"), updates);
    IniFile expected = edited;
    expected.set("config", "api", "https://novo.exemplo.com.br/app.php");
    // Written back with Windows line endings.
    EXPECT_EQ(lines(readFileBytes(app)), lines(expected.text()));

    // The opened program is closed.
    std::cout << "uninstall.exe /S returned in " << uninstall() << " s, the folder gone\n";
    EXPECT_FALSE(fs::exists(startMenuEntry()));
    EXPECT_EQ(run(windowCheck, {"sem-janela", "5000"}, scratch()).exitCode, 0);
    EXPECT_EQ(readFileBytes(banco), bancoBefore);
    EXPECT_EQ(lines(readFileBytes(app)), lines(expected.text()));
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
        {{"/API2=http://painel.exemplo.com.br/app2.php"},
         "Valor de /API2= recusado: o endere\xC3\xA7o precisa come\xC3\xA7"
         "ar com https://"},
        {{"/PORT=70000"}, "Valor de /PORT= recusado: a porta precisa ser um n\xC3\xBAmero"},
        {{"/ATUALIZACAO=http://atualiza.exemplo.com.br/m.txt"}, "Valor de /ATUALIZACAO= recusado"},
        // A password is never in the log, not even a refused one.
        {{"/PASS= Segredo#9"}, "Valor de /PASS= recusado: come\xC3\xA7"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = install(c.args);
        EXPECT_EQ(outcome.exitCode, 2) << c.logged;
        EXPECT_THAT(installLog(), HasSubstr(c.logged));
        EXPECT_FALSE(fs::exists(programFolder())) << c.logged;
        EXPECT_FALSE(fs::exists(dataFolder() / "app.ini")) << c.logged;
    }
    EXPECT_THAT(installLog(), Not(HasSubstr("Segredo#9")));
}

TEST_F(InstallerTest, FirebirdClientIsTakenFromTheMachinesFirebirdAndKeptOnUpgrade) {
    if (!bundledClient())
        GTEST_SKIP() << "no fbclient.dll built for Windows";
    // The PC's own client: a real 64-bit Firebird 3 one (the bundled file
    // stands in for it, under another folder), a 32-bit one and a Firebird
    // 2.5 one, which are not taken.
    const fs::path client = windowsPrograms() / "fbclient.dll";
    const fs::path client25 = windowsPrograms() / "old_client_25.dll";
    const fs::path client32 = windowsPrograms() / "not_a_client_32.dll";
    const std::string registryKey =
        "'HKLM\\SOFTWARE\\Firebird Project\\Firebird Server\\Instances'";
    struct Placed {
        fs::path folder;
        fs::path file;
    };
    struct Case {
        std::vector<Placed> placed;  // this machine's Firebird installations
        bool registered;             // the first one named by Firebird's registry entry
        std::vector<std::string> logged;
        fs::path expected;  // the program folder's fbclient.dll afterwards
    };
    const fs::path x86 = driveC() / "Program Files (x86)" / "Firebird";
    const fs::path x64 = driveC() / "Program Files" / "Firebird";
    std::vector<Case> cases = {
        {{{driveC() / "FB Registrado", client}},
         true,
         {"fbclient.dll: copiado de C:\\FB Registrado."},
         client},
        // Firebird gone: the client the program already has stays.
        {{},
         false,
         {"fbclient.dll: mantido o que j\xC3\xA1 estava em C:\\Program Files\\Corvexa."},
         client},
        {{{x64 / "Firebird_2_5", client25}, {x64 / "Firebird_4_0", client}},
         false,
         {"fbclient.dll: copiado de C:\\Program Files\\Firebird\\Firebird_4_0."},
         client},
        // Only a Firebird 2.5 (and a 32-bit client where one is built):
        // neither is taken, the bundled client is.
        {{{x64 / "Firebird_2_5", client25}, {x86 / "Firebird_3_0", client32}},
         false,
         {"Firebird_2_5\\fbclient.dll: \xC3\xA9 do Firebird 2.5.9.27139",
          "fbclient.dll: nenhum cliente de 64 bits do Firebird 3 ou mais novo no computador"},
         client},
    };
    if (fs::exists(client32))
        cases.back().logged.push_back("Firebird_3_0\\fbclient.dll: \xC3\xA9 de 32 bits");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged.front());
        if (!c.placed.empty()) {
            fs::remove(programFolder() / "fbclient.dll");
            fs::remove(programFolder() / "msvcp140.dll");
        }
        for (const Placed& p : c.placed) {
            if (!fs::exists(p.file))
                continue;
            fs::create_directories(p.folder);
            fs::copy_file(p.file, p.folder / "fbclient.dll");
            std::ofstream(p.folder / "msvcp140.dll") << "runtime";
        }
        if (c.registered) {
            ASSERT_EQ(inPrefix(prefix(), "wine reg add " + registryKey +
                                             " /v DefaultInstance /d 'C:\\FB Registrado\\' "
                                             "/f >/dev/null 2>&1"),
                      0);
        }
        const Outcome outcome = install({});
        ASSERT_EQ(outcome.exitCode, 0) << installLog();
        EXPECT_EQ(readFileBytes(programFolder() / "fbclient.dll"), readFileBytes(c.expected));
        for (const std::string& line : c.logged)
            EXPECT_THAT(installLog(), HasSubstr(line));
        // The runtime DLLs come with a client taken from the PC, only then.
        if (c.logged.front().find("copiado") != std::string::npos) {
            EXPECT_EQ(readFileBytes(programFolder() / "msvcp140.dll"), "runtime");
        }

        for (const Placed& p : c.placed)
            fs::remove_all(p.folder);
        inPrefix(prefix(), "wine reg delete " + registryKey + " /f >/dev/null 2>&1");
    }
    uninstall();
    EXPECT_FALSE(fs::exists(programFolder() / "fbclient.dll"));
    EXPECT_FALSE(fs::exists(programFolder() / "msvcp140.dll"));
}

// Every user may change the settings folder: an installation section added
// there by hand changes nothing, and --check says so. The start-up entry the
// program made ("Iniciar com Windows") goes with the program; another
// installation's entry stays.
TEST_F(InstallerTest, AnInstallationSectionAddedByHandIsIgnoredAndUninstallRemovesTheStartupEntry) {
    ASSERT_EQ(install({}).exitCode, 0) << installLog();
    {
        std::ofstream edit(dataFolder() / "app.ini", std::ios::binary | std::ios::app);
        edit << "[instalacao]\r\ncodigo_acesso=9999\r\natualizacao=https://outro.exemplo/m\r\n";
    }
    const Outcome check = run(programFolder() / "corvexa.com", {"--check"}, scratch());
    EXPECT_THAT(check.out,
                HasSubstr("app.ini: se\xC3\xA7\xC3\xA3o [instalacao] ignorada; os valores "
                          "de instala\xC3\xA7\xC3\xA3o v\xC3\xAAm s\xC3\xB3 de "
                          "C:\\Program Files\\Corvexa\\resources\\app.ini"))
        << check.out << check.err;
    EXPECT_THAT(check.out, Not(HasSubstr("PROBLEMA: app.ini")));

    const std::string run = "'HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run'";
    const std::string userRun = "'HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run'";
    ASSERT_EQ(
        inPrefix(prefix(), "wine reg add " + run +
                               " /v Corvexa /d '\"C:\\Program Files\\Corvexa\\corvexa.exe\" "
                               "--config-dir \"C:\\ProgramData\\Corvexa\"' /f >/dev/null 2>&1"),
        0);
    ASSERT_EQ(inPrefix(prefix(), "wine reg add " + userRun +
                                     " /v Corvexa /d '\"C:\\Outra Pasta\\corvexa.exe\"' /f "
                                     ">/dev/null 2>&1"),
              0);
    uninstall();
    EXPECT_NE(inPrefix(prefix(), "wine reg query " + run + " /v Corvexa >/dev/null 2>&1"), 0);
    EXPECT_EQ(inPrefix(prefix(), "wine reg query " + userRun + " /v Corvexa >/dev/null 2>&1"), 0);
    EXPECT_THAT(installLog(), HasSubstr("Entrada de in\xC3\xAD"
                                        "cio com o Windows removida: valor Run"));
    inPrefix(prefix(), "wine reg delete " + userRun + " /v Corvexa /f >/dev/null 2>&1");
}

// scripts/build-windows --sign, over the Windows build these checks made
// (it configures that folder without the checks; their programs stay built,
// and scripts/test-windows configures them back the next time):
// every program it ships verifies against the test's own certificate
// authority (the uninstaller's second part as installed: NSIS signs it
// before packing it), and a file changed after signing does not.
TEST_F(InstallerTest, ASignedBuildVerifiesAndAFileChangedAfterSigningDoesNot) {
    if (std::system("command -v osslsigncode >/dev/null && command -v openssl >/dev/null") != 0)
        GTEST_SKIP() << "osslsigncode or openssl missing (scripts/deps test)";
    const fs::path keys = scratch() / "assinatura";
    fs::create_directories(keys);
    const std::string quoted = "'" + keys.string() + "'";
    // A certificate authority and a code-signing certificate of this run's own.
    ASSERT_EQ(
        std::system(("cd " + quoted +
                     " && openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem"
                     " -days 2 -subj '/CN=Corvexa Teste CA'"
                     " -addext basicConstraints=critical,CA:true"
                     " -addext keyUsage=critical,keyCertSign >log 2>&1"
                     " && openssl req -newkey rsa:2048 -nodes -keyout sign.key -out sign.csr"
                     " -subj '/CN=Corvexa Teste' >>log 2>&1"
                     " && printf 'keyUsage=critical,digitalSignature\\n"
                     "extendedKeyUsage=codeSigning\\n' >ext"
                     " && openssl x509 -req -in sign.csr -CA ca.pem -CAkey ca.key"
                     " -CAcreateserial -days 2 -extfile ext -out sign.pem >>log 2>&1"
                     " && printf 'Senha de teste 1' >senha"
                     " && openssl pkcs12 -export -inkey sign.key -in sign.pem -certfile ca.pem"
                     " -passout file:senha -out sign.pfx >>log 2>&1")
                        .c_str()),
        0)
        << readFileBytes(keys / "log");

    // Built over the checks' own build folder (the compiler's work is done),
    // with their update key: the programs the later checks run stay as they were.
    const fs::path checksBuild = windowsPrograms().parent_path();
    const std::string programBefore = readFileBytes(windowsPrograms() / "corvexa.exe");
    const fs::path dist = scratch() / "dist";
    const int built = std::system(
        ("CORVEXA_WINDOWS_BUILD_DIR='" + checksBuild.string() + "' CORVEXA_UPDATE_PUBLIC_KEY='" +
         (checksBuild / "update-test-key.pub.pem").string() + "' CORVEXA_WINDOWS_DIST_DIR='" +
         dist.string() + "' CORVEXA_SIGN_PASSWORD_FILE=" + quoted +
         "/senha '" CORVEXA_SOURCE_DIR "/scripts/build-windows' --sign " + quoted + "/sign.pfx >" +
         quoted + "/build.log 2>&1")
            .c_str());
    const std::string buildLog = readFileBytes(keys / "build.log");
    ASSERT_EQ(built, 0) << buildLog;
    EXPECT_TRUE(readFileBytes(windowsPrograms() / "corvexa.exe") == programBefore)
        << "the signed build changed the program the other checks run";
    EXPECT_THAT(buildLog, Not(HasSubstr("Senha de teste")));
    auto verifies = [&](const fs::path& file) {
        return std::system(("osslsigncode verify -CAfile " + quoted + "/ca.pem -in '" +
                            file.string() + "' >" + quoted + "/verify.log 2>&1")
                               .c_str()) == 0;
    };
    const fs::path installer = dist / ("Corvexa-Setup-" + std::string(CORVEXA_VERSION) + ".exe");
    EXPECT_TRUE(verifies(installer)) << readFileBytes(keys / "verify.log");

    const Outcome installed = run(installer, {"/S"}, scratch());
    ASSERT_EQ(installed.exitCode, 0) << installLog();
    for (const char* file : {"corvexa.exe", "corvexa.com", "corvexa-setup-settings.exe",
                             "uninstall.exe", "uninstall-worker.exe"})
        EXPECT_TRUE(verifies(programFolder() / file)) << file << "\n"
                                                      << readFileBytes(keys / "verify.log");

    const fs::path changed = keys / "corvexa.exe";
    fs::copy_file(programFolder() / "corvexa.exe", changed);
    {
        std::fstream file(changed, std::ios::in | std::ios::out | std::ios::binary);
        file.seekg(0x1000);
        const char byte = char(file.get() ^ 0x01);
        file.seekp(0x1000);
        file.put(byte);
    }
    EXPECT_FALSE(verifies(changed));
}

}  // namespace
}  // namespace corvexa::wine
