#include "sync/settings/SalvaConfiguracoes.h"

namespace corvexa::shell {

void salvaConfiguracoes(const std::filesystem::path& configDir, const AppSettings& painel,
                        const std::string& liga, const std::function<void(bool)>& aplicarEntrada) {
    saveAppSettings(configDir, painel, liga);
    aplicarEntrada(painel.inciarwindows);
}

}  // namespace corvexa::shell
