/*
 * Checks what the LIGAR and DESLIGAR handlers ask of the window, and how salvaConfiguracoes orders
 * its writes. The Window double turns each AcoesLigado callback into a text step. Its flags make
 * saving throw or the restart question answer yes. A table of cases compares the steps in order.
 * The second test saves twice with a recording startup-entry callback and reads app.ini back after
 * each save.
 */
#include "shell/desktop/AutoSyncButtons.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "tests/support/TestDatabase.h"

namespace corvexa::shell {
namespace {

using Steps = std::vector<std::string>;

// Records what the buttons ask the window to do, in order.
struct Window {
    Steps steps;
    bool saveFails = false;
    bool answerYes = false;

    AcoesLigado acoes() {
        AcoesLigado a;
        // The step is recorded before any throw, so a failed save still appears as "salvar S" or
        // "salvar N" ahead of the error step.
        a.salvar = [this](const std::string& liga) {
            steps.push_back("salvar " + liga);
            if (saveFails)
                throw std::runtime_error("sem permissão");
        };
        a.mostrarErro = [this](const std::string& erro) { steps.push_back("erro " + erro); };
        a.mostrarDesligar = [this] { steps.push_back("mostrar DESLIGAR"); };
        // The question is recorded in full and answered from answerYes, so the cases can show
        // whether reiniciar follows.
        a.perguntar = [this](const std::string& pergunta) {
            steps.push_back("perguntar " + pergunta);
            return answerYes;
        };
        a.reiniciar = [this] { steps.push_back("reiniciar"); };
        a.fechar = [this] { steps.push_back("fechar"); };
        return a;
    }
};

TEST(AutoSyncButtons, EachButtonSavesThenTakesItsSteps) {
    const std::string pergunta = "perguntar tudo certo! Deseja reiniciar o aplicativo?";
    struct Case {
        const char* what;
        bool ligar;
        bool saveFails;
        bool answerYes;
        Steps steps;
    };
    // LIGAR saves "S" and DESLIGAR saves "N". A failed save ends each handler with the exception's
    // text shown and nothing else done. DESLIGAR always closes after the question, restarting
    // first only on yes.
    const Case cases[] = {
        {"LIGAR", true, false, false, {"salvar S", "mostrar DESLIGAR"}},
        {"LIGAR, save fails", true, true, false, {"salvar S", "erro sem permissão"}},
        {"DESLIGAR, yes", false, false, true, {"salvar N", pergunta, "reiniciar", "fechar"}},
        {"DESLIGAR, no", false, false, false, {"salvar N", pergunta, "fechar"}},
        {"DESLIGAR, save fails", false, true, true, {"salvar N", "erro sem permissão"}},
    };
    for (const Case& c : cases) {
        // A fresh Window per case keeps steps and flags from carrying over.
        Window window;
        window.saveFails = c.saveFails;
        window.answerYes = c.answerYes;
        if (c.ligar) {
            btn_ligarClick(window.acoes());
        } else {
            btnDesligarClick(window.acoes());
        }
        EXPECT_EQ(window.steps, c.steps) << c.what;
    }
}

TEST(AutoSyncButtons, SaveWritesTheFileFirstThenTheStartupEntryAsTicked) {
    testing::TempFolder config;
    AppSettings painel;
    painel.tempo = "7";
    painel.api = "";  // an empty dashboard address is saved empty
    painel.inciarwindows = true;

    std::vector<bool> entries;
    // The callback receives inciarwindows, so true here gives the single entry {true}.
    salvaConfiguracoes(config.path(), painel, "S", [&](bool wanted) { entries.push_back(wanted); });
    EXPECT_EQ(entries, std::vector<bool>{true});
    AppSettings saved = loadAppSettings(config.path(), {});
    EXPECT_EQ(saved.ligado, "S");
    EXPECT_EQ(saved.tempo, "7");
    EXPECT_EQ(saved.api, "");

    // A failing entry reaches the caller, with the file already written.
    painel.inciarwindows = false;
    // With ligado "N" and a throwing callback, the exception reaches the caller. Entries shows the
    // callback ran with false, and the file already reads "N", so the file is written before the
    // entry.
    EXPECT_THROW(salvaConfiguracoes(config.path(), painel, "N",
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
