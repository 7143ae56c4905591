#include "sync/settings/SalvaConfiguracoes.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/TestDatabase.h"

namespace corvexa::shell {
namespace {

// What LIGAR and DESLIGAR do with it is the presenter's (tests/presenter).
TEST(SalvaConfiguracoes, SaveWritesTheFileFirstThenTheStartupEntryAsTicked) {
    testing::TempFolder config;
    AppSettings painel;
    painel.tempo = "7";
    painel.api = "";  // an empty dashboard address is saved empty
    painel.inciarwindows = true;

    std::vector<bool> entries;
    sync::salvaConfiguracoes(config.path(), painel, "S",
                             [&](bool wanted) { entries.push_back(wanted); });
    EXPECT_EQ(entries, std::vector<bool>{true});
    AppSettings saved = loadAppSettings(config.path(), {});
    EXPECT_EQ(saved.ligado, "S");
    EXPECT_EQ(saved.tempo, "7");
    EXPECT_EQ(saved.api, "");

    // A failing entry reaches the caller, with the file already written.
    painel.inciarwindows = false;
    EXPECT_THROW(sync::salvaConfiguracoes(config.path(), painel, "N",
                                          [&](bool wanted) {
                                              entries.push_back(wanted);
                                              throw std::runtime_error("Run key");
                                          }),
                 std::runtime_error);
    EXPECT_EQ(entries, (std::vector<bool>{true, false}));
    EXPECT_EQ(loadAppSettings(config.path(), {}).ligado, "N");
}

}  // namespace
}  // namespace corvexa::shell
