#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "sync/settings/AppSettings.h"

namespace corvexa::sync {

// salvaConfiguracoes: app.ini from the panel with ligado = `liga`, then the
// start-up entry as "Iniciar com Windows " is ticked. Throws std::exception
// when either fails; the file is written before the entry is tried.
void salvaConfiguracoes(const std::filesystem::path& configDir, const AppSettings& painel,
                        const std::string& liga, const std::function<void(bool)>& aplicarEntrada);

}  // namespace corvexa::sync
