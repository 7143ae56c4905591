/*
 * Decides where the window goes on minimise, on hide and on a tray change, and what the exit item
 * reads.
 */
#include "shell/desktop/TrayRules.h"

#include "shell/desktop/TrayLook.h"

namespace corvexa::shell {

WindowPlace placeOnMinimise(const std::string& ligado, bool trayAvailable) {
    // Only exactly "S" keeps the program running; "s", "N" or an empty string ends it.
    if (ligado != "S")
        return WindowPlace::EndProgram;
    return placeOnHide(trayAvailable);
}

WindowPlace placeOnHide(bool trayAvailable) {
    return trayAvailable ? WindowPlace::Tray : WindowPlace::Screen;
}

std::optional<WindowPlace> placeOnTrayChange(bool available, bool windowShown,
                                             bool shownForWantOfTray) {
    if (available && windowShown && shownForWantOfTray)
        return WindowPlace::Tray;
    if (!available && !windowShown)
        return WindowPlace::Screen;
    // A shown window while the tray goes, or a hidden one when it comes, stays where it is.
    return std::nullopt;
}

std::string exitCaption(bool windowShown) {
    return windowShown ? "Minimizar para a bandeja" : kSairDaAplicacao;
}

}  // namespace corvexa::shell
