// The update under Wine, end to end: the installed program fetches a signed
// manifest from the stand-in, downloads a newer installer (the same program
// one version on, built by scripts/test-windows), checks it and runs it,
// as the update task does; a refusal leaves the installation as it was.
// It installs into the prefix of the whole Wine run (scripts/test-windows'),
// whose persistent server keeps each program start near a second, and
// leaves it without Corvexa, as it found it.
// Wine shows neither the system account's rights nor the folders'
// permissions: docs/updates.md says how those were reasoned about.
#include <gmock/gmock.h>
#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "core/FileText.h"
#include "sync/settings/IniFile.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/UpdateKey.h"
#include "tests/windows_under_wine/WineRun.h"
#include "tools/api-standin/ApiStandin.h"

namespace corvexa::wine {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Waits at most `seconds` for `done`.
bool waitFor(const std::function<bool()>& done, int seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return true;
}

// The version of a Windows program's file, read from its resource: the
// fixed part after the signature FEEF04BD (what scripts/publish-update reads).
std::string fileVersion(const fs::path& file) {
    const std::string bytes = readFileBytes(file);
    const std::size_t at = bytes.find(std::string("\xBD\x04\xEF\xFE", 4));
    if (at == std::string::npos || at + 16 > bytes.size())
        return {};
    const auto half = [&](std::size_t offset) {
        return std::to_string(static_cast<unsigned char>(bytes[at + offset]) |
                              static_cast<unsigned char>(bytes[at + offset + 1]) << 8);
    };
    return half(10) + "." + half(8) + "." + half(14) + "." + half(12);
}

class UpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* next = std::getenv("CORVEXA_WINDOWS_NEXT_INSTALLER");
        const char* prefix = std::getenv("WINEPREFIX");
        if (!next || !prefix)
            GTEST_SKIP()
                << "CORVEXA_WINDOWS_NEXT_INSTALLER not set: run through scripts/test-windows";
        s_prefix = prefix;
        s_installer = std::getenv("CORVEXA_WINDOWS_INSTALLER");
        s_next = next;
        s_key = std::getenv("CORVEXA_WINDOWS_UPDATE_KEY");
        ASSERT_FALSE(fs::exists(programFolder())) << "Corvexa already installed in the prefix";
        m_root = makeScratchFolder("update");
        ASSERT_FALSE(m_root.empty());
        fs::create_directories(published());
        standin::StandinOptions options;
        options.caFile = (m_root / "ca.pem").string();
        m_standin = std::make_unique<standin::ApiStandin>(options);
        m_standin->setFilesDir(published().string());
    }

    // Uninstalls, and removes what the uninstaller leaves (the update's
    // folder, the settings), so the prefix's other suites find no Corvexa.
    void TearDown() override {
        m_standin.reset();
        if (fs::exists(programFolder() / "uninstall.exe")) {
            run(programFolder() / "uninstall.exe", {"/S"}, m_root);
            // It runs from a copy and returns at once; removing its own
            // file is nearly the last thing it does.
            EXPECT_TRUE(waitFor([] { return !fs::exists(programFolder() / "uninstall.exe"); }, 60));
        }
        // What is left goes too, once the uninstaller no longer removes
        // files under it.
        EXPECT_TRUE(waitFor(
            [] {
                std::error_code error;
                fs::remove_all(programFolder(), error);
                return !fs::exists(programFolder());
            },
            30));
        std::error_code ignored;
        fs::remove_all(dataFolder(), ignored);
        if (!m_root.empty())
            fs::remove_all(m_root, ignored);
    }

    static fs::path driveC() { return s_prefix / "drive_c"; }
    static fs::path programFolder() { return driveC() / "Program Files" / "Corvexa"; }
    static fs::path dataFolder() { return driveC() / "ProgramData" / "Corvexa"; }
    static fs::path updateFolder() { return programFolder() / "atualizacao"; }
    fs::path published() const { return m_root / "publicado"; }
    static std::string installLog() { return readFileBytes(dataFolder() / "instalacao.log"); }

    std::string manifestUrl() const {
        return "https://localhost:" + std::to_string(m_standin->port()) +
               "/corvexa/atualizacao.txt";
    }

    // Installs version N with its update address, as a vendor's deployment
    // does: the address and the authority of the test's server among the
    // installation values of the program folder.
    void installWithUpdates() {
        const Outcome installed = run(s_installer, {"/S", "/EMAIL=loja@exemplo.com.br"}, m_root);
        ASSERT_EQ(installed.exitCode, 0) << installLog();
        const fs::path shipped = programFolder() / "resources" / "app.ini";
        IniFile ini = IniFile::parse(readFileBytes(shipped));
        ini.set("instalacao", "atualizacao", manifestUrl());
        ini.set("instalacao", "atualizacao_cafile", windowsPath(m_root / "ca.pem"));
        std::ofstream(shipped, std::ios::binary) << ini.text();
        fs::create_directories(updateFolder());
    }

    // The next version's installer and its manifest, as the vendor publishes
    // them with scripts/publish-update.
    void publishNextVersion() {
        fs::create_directories(published() / "corvexa");
        const fs::path copy = published() / "corvexa" / s_next.filename();
        fs::copy_file(s_next, copy, fs::copy_options::overwrite_existing);
        const auto [output, code] = testing::rodar(
            testing::entreAspas(fs::path(CORVEXA_SOURCE_DIR) / "scripts" / "publish-update") + " " +
            testing::entreAspas(copy) + " " + testing::entreAspas(s_key));
        ASSERT_EQ(code, 0) << output;
    }
    void signManifest(const std::string& text) {
        const auto key = testing::UpdateKey::fromPrivatePem(s_key);
        std::ofstream(published() / "corvexa" / "atualizacao.txt", std::ios::binary) << text;
        std::ofstream(published() / "corvexa" / "atualizacao.txt.sig", std::ios::binary)
            << key.sign(text);
    }

    Outcome update() { return run(programFolder() / "corvexa.com", {"--update", "--now"}, m_root); }
    std::string stateLine() {
        return IniFile::parse(readFileBytes(updateFolder() / "estado.ini"))
            .getString("atualizacao", "resultado");
    }
    std::size_t installersLeft() {
        std::size_t count = 0;
        for (const auto& entry : fs::directory_iterator(updateFolder()))
            count += entry.path().extension() == ".exe";
        return count;
    }

    static inline fs::path s_prefix;
    static inline fs::path s_installer;
    static inline fs::path s_next;
    static inline fs::path s_key;
    fs::path m_root;
    std::unique_ptr<standin::ApiStandin> m_standin;
};

// What is the Windows program's own under Wine: WinHTTP's GETs (the file
// cut short among them), CNG's signature check and hash through the held
// file, the version from the resource, the installer started. Every other
// refusal is the same code as on Linux, tested there.
TEST_F(UpdateTest, RefusalsLeaveTheProgramAsItWasAndANewerVersionIsInstalled) {
    installWithUpdates();
    const std::string next = fileVersion(s_next);
    ASSERT_NE(fileVersion(s_installer), next);
    const std::string installed = readFileBytes(programFolder() / "corvexa.com");
    publishNextVersion();
    const fs::path manifestFile = published() / "corvexa" / "atualizacao.txt";
    const std::string manifest = readFileBytes(manifestFile);
    const std::string signature = readFileBytes(manifestFile.string() + ".sig");
    const std::string name = s_next.filename().string();
    // Published whole again, as publish-update left it.
    const auto republish = [&] {
        std::ofstream(manifestFile, std::ios::binary) << manifest;
        std::ofstream(manifestFile.string() + ".sig", std::ios::binary) << signature;
        m_standin->setReply("/corvexa/" + name, standin::Reply::usual());
    };
    const std::string sha = testing::sha256Hex(readFileBytes(s_next));

    struct Case {
        const char* what;
        std::function<void()> publish;
        std::string line;
    };
    const Case cases[] = {
        {"another SHA-256",
         [&] {
             std::string text = manifest;
             signManifest(text.replace(text.find(sha), sha.size(), testing::sha256Hex("outro")));
         },
         "Atualização recusada: o SHA-256 do instalador baixado (" + sha + ") difere"},
        {"signed by another key",
         [&] {
             std::ofstream(manifestFile.string() + ".sig", std::ios::binary)
                 << testing::UpdateKey().sign(manifest);
         },
         "Atualização recusada: a assinatura do manifesto não confere"},
        {"cut short",
         [&] {
             m_standin->setReply(
                 "/corvexa/" + name,
                 standin::Reply::cutShort(std::string(1000, 'x'), fs::file_size(s_next)));
         },
         "Atualização recusada: o download do instalador falhou"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        republish();
        c.publish();
        const Outcome outcome = update();
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_THAT(outcome.out, StartsWith(c.line)) << outcome.err;
        EXPECT_THAT(stateLine(), StartsWith(c.line));
        EXPECT_THAT(readFileBytes(updateFolder() / "atualizacao.log"), HasSubstr(c.line));
        EXPECT_EQ(installersLeft(), 0u);
        EXPECT_EQ(readFileBytes(programFolder() / "corvexa.com"), installed);
    }

    // Published whole: downloaded, checked, started; the newer version
    // installed over the old one, the settings kept.
    republish();
    const Outcome started = update();
    EXPECT_EQ(started.exitCode, 0) << started.out << started.err;
    EXPECT_THAT(started.out, HasSubstr("Versão " + next + " baixada e conferida"));
    EXPECT_THAT(started.out, HasSubstr("Instalando a versão " + next));
    EXPECT_THAT(stateLine(), StartsWith("Instalando a versão " + next));
    ASSERT_TRUE(waitFor(
        [&] { return installLog().find("Corvexa " + next + " instalado") != std::string::npos; },
        120))
        << installLog();
    const Outcome newer = run(programFolder() / "corvexa.com", {"--version"}, m_root);
    EXPECT_EQ(newer.out, "corvexa " + next + "\n");
    EXPECT_EQ(IniFile::parse(readFileBytes(dataFolder() / "app.ini")).getString("config", "email"),
              "loja@exemplo.com.br");
}

}  // namespace
}  // namespace corvexa::wine
