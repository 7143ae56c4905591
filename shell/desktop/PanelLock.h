#pragma once

#include <span>
#include <string_view>

#include "shell/desktop/Form1View.h"
#include "sync/settings/AppSettings.h"

namespace corvexa::shell {

// The settings panel is locked until the access code is typed into editSenha
// and locks again at the next keystroke that changes it. Locking only
// disables and hides: no value changes.
class PanelLock {
public:
    enum class Propriedade { Habilitado, Visivel };

    // One control the lock governs, and how.
    struct Travado {
        Controle controle;
        Propriedade propriedade;
    };

    // The controls that editSenhaChange sets, in the order it sets them.
    static std::span<const Travado> controles();

    // Whether the typed text unlocks the panel.
    static bool desbloqueia(const AppSettings& settings, std::string_view digitado) {
        return accessCodeMatches(settings, digitado);
    }
};

}  // namespace corvexa::shell
