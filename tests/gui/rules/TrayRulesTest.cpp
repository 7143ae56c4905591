#include "shell/desktop/TrayRules.h"
#include "sync/settings/AvisoEndereco.h"

#include <gtest/gtest.h>

namespace corvexa::shell {
namespace {

TEST(TrayRules, MinimisingEndsUnlessAutomaticSyncIsOnAndGoesToTheTrayWhenThereIsOne) {
    struct Case {
        std::string ligado;
        bool bandeja;
        Destino destino;
    };
    const Case cases[] = {
        {"S", true, Destino::Bandeja},
        {"S", false, Destino::Janela},  // no notification area: stay on screen
        {"N", true, Destino::Encerrar},
        {"", true, Destino::Encerrar},
        {"", false, Destino::Encerrar},
        {"s", true, Destino::Encerrar},  // exactly "S"
        {"S ", true, Destino::Encerrar},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(aoMinimizar(c.ligado, c.bandeja), c.destino)
            << "[" << c.ligado << "] bandeja=" << c.bandeja;
    }
    EXPECT_EQ(aoEsconder(true), Destino::Bandeja);
    EXPECT_EQ(aoEsconder(false), Destino::Janela);
}

TEST(TrayRules, ExitCaptionFollowsTheWindowsVisibility) {
    EXPECT_EQ(legendaSair(true), "Minimizar para a bandeja");
    EXPECT_EQ(legendaSair(false), "Sair da Aplicação");
}

TEST(TrayRules, TheTrayComingOrGoingMovesTheWindowOnlyWhenItMust) {
    const struct {
        bool disponivel, visivel, porFalta;
        std::optional<Destino> destino;
    } cases[] = {
        {true, true, true, Destino::Bandeja},    // started before the desktop's tray
        {true, true, false, std::nullopt},       // the user opened it: stays
        {true, false, false, std::nullopt},      // already in the tray
        {false, false, false, Destino::Janela},  // hidden with no way back: show it
        {false, true, false, std::nullopt},     {false, true, true, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(aoMudarBandeja(c.disponivel, c.visivel, c.porFalta), c.destino)
            << c.disponivel << c.visivel << c.porFalta;
    }
}

TEST(TrayRules, AnAddressThatIsNotHttpsIsSaidBesideItsBox) {
    for (const char* ok : {"", "https://api.exemplo.com.br/app.php", "HTTPS://exemplo"})
        EXPECT_EQ(avisoEndereco(ok), "") << ok;
    for (const char* ruim :
         {"http://api.exemplo.com.br/app.php", "api.exemplo.com.br", "https:/x", " https://x"})
        EXPECT_EQ(avisoEndereco(ruim), "O endereço precisa começar com https://") << ruim;
}

}  // namespace
}  // namespace corvexa::shell
