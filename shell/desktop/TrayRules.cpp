#include "shell/desktop/TrayRules.h"

#include "shell/desktop/TrayLook.h"

namespace corvexa::shell {

Destino aoMinimizar(const std::string& ligado, bool bandejaDisponivel) {
    if (ligado != "S")
        return Destino::Encerrar;
    return aoEsconder(bandejaDisponivel);
}

Destino aoEsconder(bool bandejaDisponivel) {
    return bandejaDisponivel ? Destino::Bandeja : Destino::Janela;
}

std::optional<Destino> aoMudarBandeja(bool disponivel, bool janelaVisivel,
                                      bool mostradaPorFaltaDeBandeja) {
    if (disponivel && janelaVisivel && mostradaPorFaltaDeBandeja)
        return Destino::Bandeja;
    if (!disponivel && !janelaVisivel)
        return Destino::Janela;
    return std::nullopt;
}

std::string legendaSair(bool janelaVisivel) {
    return janelaVisivel ? "Minimizar para a bandeja" : kSairDaAplicacao;
}

}  // namespace corvexa::shell
