#include "shell/TrayRules.h"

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

}  // namespace
}  // namespace corvexa::shell
