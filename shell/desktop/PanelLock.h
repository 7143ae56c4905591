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
    enum class Property { Enabled, Visible };

    // One control the lock governs, and how.
    struct Governed {
        Controle control;
        Property property;
    };

    // The controls that editSenhaChange sets, in the order it sets them.
    static std::span<const Governed> controls();

    // Whether the typed text unlocks the panel.
    static bool unlocks(const AppSettings& settings, std::string_view typed) {
        return accessCodeMatches(settings, typed);
    }
};

}  // namespace corvexa::shell
