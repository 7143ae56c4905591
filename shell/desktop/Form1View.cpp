/*
 * Maps each Controle to its object name and back through one table built from the same control
 * list as the enumeration, so an enumerator's value indexes its own name.
 */
#include "shell/desktop/Form1View.h"

#include <array>

namespace corvexa::shell {

namespace {

#define CORVEXA_NOME_DO_CONTROLE(nome) #nome,
constexpr std::array<std::string_view, kQuantosControles> kNomes = {
    CORVEXA_FORM1_CONTROLES(CORVEXA_NOME_DO_CONTROLE)};
#undef CORVEXA_NOME_DO_CONTROLE

}  // namespace

std::string_view nomeDoControle(Controle controle) {
    return kNomes[static_cast<std::size_t>(controle)];
}

std::optional<Controle> controlePorNome(std::string_view nome) {
    // A linear search over every name; an unknown name gives nullopt.
    for (std::size_t i = 0; i < kNomes.size(); ++i) {
        if (kNomes[i] == nome)
            return static_cast<Controle>(i);
    }
    return std::nullopt;
}

}  // namespace corvexa::shell
