/*
 * Tests the autostart desktop entry. applyStartupEntry writes or removes
 * XDG_CONFIG_HOME/autostart/Corvexa.desktop for this executable, and applyAutostartEntry does the
 * same for a given file and program path. autostartEntryText builds the text with a quoted Exec
 * line, and refreshStartupEntry rewrites the entry only when it differs from what it should be.
 * Each test points XDG_CONFIG_HOME at its own scratch folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/FileText.h"
#include "platform/Platform.h"
#include "platform/nix/AutostartEntry.h"
#include "tests/platform/ScratchFolder.h"

namespace platform = corvexa::platform;
using corvexa::readFileBytes;

namespace {

class StartupEntryTest : public ::testing::Test {
protected:
    corvexa::testing::ScratchFolder config;
    corvexa::testing::ScopedEnvironment configHome{"XDG_CONFIG_HOME", config.path().string()};
    std::filesystem::path entry() const { return config.path() / "autostart" / "Corvexa.desktop"; }
};

TEST_F(StartupEntryTest, AppearsWhenWantedAndGoesWhenNot) {
    EXPECT_EQ(platform::autostartFile(), entry());

    platform::applyStartupEntry(true);
    ASSERT_TRUE(std::filesystem::is_regular_file(entry()));
    const std::string text = readFileBytes(entry());
    // rfind with position 0 returning 0 means the text starts with this line.
    EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u);
    EXPECT_NE(text.find("\nType=Application\n"), std::string::npos);
    EXPECT_NE(text.find("\nName=Corvexa\n"), std::string::npos);
    EXPECT_NE(text.find("\nExec=\"" + platform::executablePath().string() + "\"\n"),
              std::string::npos);
    EXPECT_NE(text.find("\nX-GNOME-Autostart-enabled=true\n"), std::string::npos);

    platform::applyStartupEntry(true);  // every save applies it again
    // Applying twice gives identical bytes and leaves exactly one directory entry.
    EXPECT_EQ(readFileBytes(entry()), text);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(entry().parent_path()),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary file left beside the entry";

    platform::applyStartupEntry(false);
    EXPECT_FALSE(std::filesystem::exists(entry()));
    // Removing an entry that is already gone is not an error.
    EXPECT_NO_THROW(platform::applyStartupEntry(false)) << "already gone";
}

TEST_F(StartupEntryTest, ReplacesAnEntryThatPointsElsewhere) {
    platform::applyAutostartEntry(true, entry(), "/old/place/Corvexa");
    // The second call replaces the first, so the Exec line names the new path.
    platform::applyAutostartEntry(true, entry(), "/new/place/Corvexa");
    EXPECT_NE(readFileBytes(entry()).find("Exec=\"/new/place/Corvexa\"\n"), std::string::npos);
}

// At start: missing, another program or other arguments: written again;
// right: left alone (the file is not even replaced).
TEST_F(StartupEntryTest, RefreshRewritesOnlyAnEntryThatStartsSomethingElse) {
    const std::vector<std::string> argumentos{"--config-dir", "/srv/loja"};
    const struct {
        const char* nome;
        std::string antes;  // empty: no entry
        bool reescrita;
    } casos[] = {
        {"missing", "", true},
        {"old install folder", platform::autostartEntryText("/old/place/corvexa", argumentos),
         true},
        {"other arguments", platform::autostartEntryText(platform::executablePath()), true},
        {"right", platform::autostartEntryText(platform::executablePath(), argumentos), false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts from no entry and then writes its own "before" text, so no case sees
        // the previous one's file.
        std::filesystem::remove(entry());
        if (!c.antes.empty()) {
            std::filesystem::create_directories(entry().parent_path());
            std::ofstream(entry()) << c.antes;
        }
        // Yields 0 when the file is missing. An unchanged inode shows the file was left alone
        // rather than replaced by a new one.
        const auto inode = [&] {
            struct stat st {};
            return stat(entry().c_str(), &st) == 0 ? st.st_ino : 0;
        };
        const auto antes = inode();
        // The return value says whether the entry was rewritten. In every case the final bytes
        // match the expected text.
        EXPECT_EQ(platform::refreshStartupEntry(argumentos), c.reescrita);
        EXPECT_EQ(readFileBytes(entry()),
                  platform::autostartEntryText(platform::executablePath(), argumentos));
        if (!c.reescrita) {
            EXPECT_EQ(inode(), antes);
        }
    }
}

TEST_F(StartupEntryTest, ExecLineQuotesThePath) {
    const struct {
        const char* path;
        const char* exec;
    } cases[] = {
        {"/opt/corvexa/Corvexa", R"(Exec="/opt/corvexa/Corvexa")"},
        {"/home/ana maria/Corvexa", R"(Exec="/home/ana maria/Corvexa")"},
        {"/opt/$HOME/`x`/\"q\"/Corvexa", R"(Exec="/opt/\\$HOME/\\`x\\`/\\"q\\"/Corvexa")"},
        {"/opt/back\\slash/Corvexa", R"(Exec="/opt/back\\\\slash/Corvexa")"},
        {"/opt/100%/Corvexa", R"(Exec="/opt/100%%/Corvexa")"},
    };
    for (const auto& c : cases) {
        EXPECT_NE(platform::autostartEntryText(c.path).find(std::string(c.exec) + "\n"),
                  std::string::npos)
            << c.path << "\n"
            << platform::autostartEntryText(c.path);
    }
}

TEST_F(StartupEntryTest, ExecLineQuotesEachArgument) {
    const std::string text = platform::autostartEntryText("/opt/corvexa/corvexa",
                                                          {"--config-dir", "/home/ana/A $b \"c\""});
    // Each argument gets its own quotes and the same escaping as the path.
    EXPECT_NE(text.find(R"(Exec="/opt/corvexa/corvexa" "--config-dir" "/home/ana/A \\$b \\"c\\"")"
                        "\n"),
              std::string::npos)
        << text;
}

TEST_F(StartupEntryTest, UnwritableFolderThrowsWithTheReason) {
    // For root, permissions would not stop the write, so a regular file is put where the folder
    // should be.
    if (geteuid() == 0) {
        // root writes anywhere: block the folder with a file instead.
        std::ofstream(config.path() / "autostart") << "not a folder";
    } else {
        std::filesystem::create_directories(config.path() / "autostart");
        // Mode 0500 lets the owner read and enter the folder but not create files in it.
        chmod((config.path() / "autostart").c_str(), 0500);
    }
    try {
        platform::applyStartupEntry(true);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        const std::string what = error.what();
        EXPECT_NE(what.find("Corvexa.desktop"), std::string::npos) << what;
        // The operator reads the reason in Portuguese, the system's text beside it.
        EXPECT_EQ(what.rfind("A entrada ", 0), 0u) << what;
        EXPECT_NE(what.find(" não pôde ser gravada"), std::string::npos) << what;
        EXPECT_EQ(what.back(), ')') << what;
    }
    // Write permission is restored so ScratchFolder can delete the folder's contents.
    chmod((config.path() / "autostart").c_str(), 0700);
}

}  // namespace
