/*
 * Decides tray behaviour: minimizing closes the program unless the setting is exactly "S", hiding
 * uses the tray when one exists, and the exit caption follows window visibility.
 */
#include "shell/TrayRules.h"

namespace corvexa::shell {

Destino aoMinimizar(const std::string& ligado, bool bandejaDisponivel) {
    if (ligado != "S")
        return Destino::Encerrar;
    return aoEsconder(bandejaDisponivel);
}

Destino aoEsconder(bool bandejaDisponivel) {
    return bandejaDisponivel ? Destino::Bandeja : Destino::Janela;
}

std::string legendaSair(bool janelaVisivel) {
    return janelaVisivel ? "Minimizar para a bandeja" : "Sair da Aplicação";
}

}  // namespace corvexa::shell
