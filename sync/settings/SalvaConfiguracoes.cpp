/*
 * Writes app.ini from the panel, then applies the start-up entry from painel.inciarwindows; a
 * throw from the save skips the entry.
 */
#include "sync/settings/SalvaConfiguracoes.h"

namespace corvexa::sync {

void salvaConfiguracoes(const std::filesystem::path& configDir, const AppSettings& painel,
                        const std::string& liga, const std::function<void(bool)>& aplicarEntrada) {
    saveAppSettings(configDir, painel, liga);
    aplicarEntrada(painel.inciarwindows);
}

}  // namespace corvexa::sync
