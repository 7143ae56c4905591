/*
 * Tests that the argument list is turned into exactly one mode. Unknown options, a missing value,
 * or two modes at once give Invalid, and --now is accepted only together with --update. The help
 * text must name the default settings folder, and the version line must always name the program.
 */
#include "shell/cli/CommandLine.h"

#include <gtest/gtest.h>

namespace corvexa::shell {
namespace {

TEST(CommandLine, ChoosesTheModeAndRefusesWhatItDoesNotKnow) {
    using Modo = CommandLine::Modo;
    // Option order does not matter, e.g. "--now --update" still gives Update. --config-dir alone
    // is Invalid because its value is missing.
    const struct {
        std::vector<std::string> args;
        Modo modo;
    } cases[] = {
        {{}, Modo::Desktop},
        {{"--version"}, Modo::Version},
        {{"--config-dir", "/x", "--version"}, Modo::Version},
        {{"--help"}, Modo::Help},
        {{"--sync-once", "--full-period"}, Modo::SyncOnce},
        {{"--check"}, Modo::Check},
        {{"--check", "--sync-once"}, Modo::Invalid},
        {{"--versao"}, Modo::Invalid},
        {{"--config-dir"}, Modo::Invalid},
        {{"--update"}, Modo::Update},
        {{"--now", "--update"}, Modo::Update},
        {{"--now"}, Modo::Invalid},
        {{"--sync-once", "--now"}, Modo::Invalid},
        {{"--update", "--check"}, Modo::Invalid},
        // The update task reads the program folder alone.
        {{"--update", "--config-dir", "/x"}, Modo::Invalid},
    };
    for (const auto& c : cases) {
        // The arguments are joined with spaces so a failing case can be told apart in the message.
        std::string args;
        for (const auto& a : c.args)
            args += a + " ";
        EXPECT_EQ(parseCommandLine(c.args).modo, c.modo) << args;
    }
    EXPECT_NE(usageText().find("--version"), std::string::npos);
    // Besides the mode, --now must also set the now flag.
    EXPECT_TRUE(parseCommandLine({"--update", "--now"}).now);
}

// Without --config-dir the settings come from a folder that depends on the
// system (and on whether the program folder is writable): the help names it.
TEST(CommandLine, TheHelpSaysWhereTheSettingsAreReadWithoutConfigDir) {
#ifdef _WIN32
    // The default folder differs per platform, so each build checks only its own path.
    EXPECT_NE(usageText().find("C:\\ProgramData\\Corvexa"), std::string::npos) << usageText();
#else
    EXPECT_NE(usageText().find("~/.config/Corvexa"), std::string::npos) << usageText();
#endif
    // The help must not contain this phrase.
    EXPECT_EQ(usageText().find("em vez da pasta do programa"), std::string::npos) << usageText();
}

TEST(CommandLine, VersionTextNamesTheProgram) {
    EXPECT_EQ(versionText("1.2.3.0"), "corvexa 1.2.3.0\n");
    // An empty version gives a placeholder instead of a bare trailing space.
    EXPECT_EQ(versionText(""), "corvexa (versão desconhecida)\n");
}

}  // namespace
}  // namespace corvexa::shell
