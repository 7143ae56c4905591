/*
 * Carries out the LIGAR and DESLIGAR buttons through the callbacks in AcoesLigado. Both buttons
 * save first through salvou, which turns a thrown error into the shown message and stops the
 * button there.
 */
#include "shell/desktop/AutoSyncButtons.h"

#include <exception>

namespace corvexa::shell {

namespace {

bool salvou(const AcoesLigado& acoes, const std::string& liga) {
    try {
        acoes.salvar(liga);
        return true;
    } catch (const std::exception& e) {
        acoes.mostrarErro(e.what());
        return false;
    }
}

}  // namespace

void salvaConfiguracoes(const std::filesystem::path& configDir, const AppSettings& painel,
                        const std::string& liga, const std::function<void(bool)>& aplicarEntrada) {
    saveAppSettings(configDir, painel, liga);
    // Runs only after the file is written: when saveAppSettings throws, the start-up entry is left
    // as it was.
    aplicarEntrada(painel.inciarwindows);
}

void btn_ligarClick(const AcoesLigado& acoes) {
    if (salvou(acoes, "S"))
        acoes.mostrarDesligar();
}

void btnDesligarClick(const AcoesLigado& acoes) {
    if (!salvou(acoes, "N"))
        return;
    if (acoes.perguntar(kPerguntaReiniciar))
        acoes.reiniciar();
    // Runs whether or not the restart was chosen.
    acoes.fechar();
}

}  // namespace corvexa::shell
