/*
 * Builds the options that point another copy of the program at the same configuration folder.
 */
#include "sync/settings/Pastas.h"

namespace corvexa::sync {

std::vector<std::string> Pastas::argumentos() const {
    std::error_code erro;
    const std::filesystem::path pasta = std::filesystem::absolute(config, erro).lexically_normal();
    const std::filesystem::path propria =
        std::filesystem::absolute(programa, erro).lexically_normal();
    // propria / "" adds a trailing separator, so a config folder written with a final slash still
    // matches.
    if (pasta == propria || pasta == propria / "")
        return {};
    return {"--config-dir", pasta.string()};
}

}  // namespace corvexa::sync
