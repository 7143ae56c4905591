#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "shell/settings/AppSettings.h"

namespace corvexa::shell {

inline constexpr const char* kPerguntaReiniciar = "tudo certo! Deseja reiniciar o aplicativo?";

// salvaConfiguracoes: app.ini from the panel with ligado = `liga`, then the
// start-up entry as "Iniciar com Windows " is ticked. Throws std::exception
// when either fails; the file is written before the entry is tried.
void salvaConfiguracoes(const std::filesystem::path& configDir, const AppSettings& painel,
                        const std::string& liga, const std::function<void(bool)>& aplicarEntrada);

// LIGAR and DESLIGAR: the window says how to do each step, the buttons say
// which steps follow one another.
struct AcoesLigado {
    std::function<void(const std::string& liga)> salvar;  // throws on failure
    std::function<void(const std::string& erro)> mostrarErro;
    std::function<void()> mostrarDesligar;
    std::function<bool(const std::string& pergunta)> perguntar;  // true: yes
    // Must let go of the single-instance lock before it starts the new copy.
    std::function<void()> reiniciar;
    std::function<void()> fechar;
};

// Saves "S" and shows DESLIGAR. Automatic sync starts with the next start of
// the program, not now.
void btn_ligarClick(const AcoesLigado& acoes);

// Saves "N", asks whether to restart, restarts on yes, and closes either way.
// A failed save shows its error and nothing else happens.
void btnDesligarClick(const AcoesLigado& acoes);

}  // namespace corvexa::shell
