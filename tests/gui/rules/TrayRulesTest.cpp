/*
 * Table tests of pure functions that place the window. They cover minimising, hiding, the tray
 * appearing or vanishing, and the exit item's caption. A last test covers the warning shown beside
 * an address box. Each case feeds plain values and compares the returned place or text.
 */
#include "shell/desktop/TrayRules.h"
#include "sync/settings/AvisoEndereco.h"

#include <gtest/gtest.h>

namespace corvexa::shell {
namespace {

TEST(TrayRules, MinimisingEndsUnlessAutomaticSyncIsOnAndGoesToTheTrayWhenThereIsOne) {
    struct Case {
        std::string ligado;
        bool bandeja;
        WindowPlace destino;
    };
    // Only ligado "S" keeps the program alive. It goes to the tray when there is one, otherwise it
    // stays on screen. Any other text, including lowercase and a trailing space, ends the program.
    const Case cases[] = {
        {"S", true, WindowPlace::Tray},
        {"S", false, WindowPlace::Screen},  // no notification area: stay on screen
        {"N", true, WindowPlace::EndProgram},
        {"", true, WindowPlace::EndProgram},
        {"", false, WindowPlace::EndProgram},
        {"s", true, WindowPlace::EndProgram},  // exactly "S"
        {"S ", true, WindowPlace::EndProgram},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(placeOnMinimise(c.ligado, c.bandeja), c.destino)
            << "[" << c.ligado << "] bandeja=" << c.bandeja;
    }
    // Hiding depends only on whether a tray exists.
    EXPECT_EQ(placeOnHide(true), WindowPlace::Tray);
    EXPECT_EQ(placeOnHide(false), WindowPlace::Screen);
}

TEST(TrayRules, ExitCaptionFollowsTheWindowsVisibility) {
    EXPECT_EQ(exitCaption(true), "Minimizar para a bandeja");
    EXPECT_EQ(exitCaption(false), "Sair da Aplicação");
}

TEST(TrayRules, TheTrayComingOrGoingMovesTheWindowOnlyWhenItMust) {
    const struct {
        bool disponivel, visivel, porFalta;
        // nullopt means the window stays where it is. It moves only when a tray appears for a
        // window shown because none existed, or when the tray vanishes while the window is hidden.
        std::optional<WindowPlace> destino;
    } cases[] = {
        {true, true, true, WindowPlace::Tray},       // started before the desktop's tray
        {true, true, false, std::nullopt},           // the user opened it: stays
        {true, false, false, std::nullopt},          // already in the tray
        {false, false, false, WindowPlace::Screen},  // hidden with no way back: show it
        {false, true, false, std::nullopt},         {false, true, true, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(placeOnTrayChange(c.disponivel, c.visivel, c.porFalta), c.destino)
            << c.disponivel << c.visivel << c.porFalta;
    }
}

TEST(TrayRules, AnAddressThatIsNotHttpsIsSaidBesideItsBox) {
    // The scheme is matched without regard to case, and an empty address gives no warning. A
    // leading space, a single slash, plain http or no scheme are all warned.
    for (const char* ok : {"", "https://api.exemplo.com.br/app.php", "HTTPS://exemplo"})
        EXPECT_EQ(sync::avisoEndereco(ok), "") << ok;
    for (const char* ruim :
         {"http://api.exemplo.com.br/app.php", "api.exemplo.com.br", "https:/x", " https://x"})
        EXPECT_EQ(sync::avisoEndereco(ruim), "O endereço precisa começar com https://") << ruim;
}

}  // namespace
}  // namespace corvexa::shell
