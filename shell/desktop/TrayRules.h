#pragma once

#include <optional>
#include <string>

namespace corvexa::shell {

// Where the window goes when it leaves the screen. Without a notification
// area the window stays shown: hidden, it could never be brought back, and
// the single-instance lock would refuse a new copy.
enum class WindowPlace {
    EndProgram,  // end the program
    Tray,        // hide the window, show the tray icon
    Screen       // keep the window shown, in its normal state
};

// The application was minimised: with automatic sync off ("ligado" other
// than "S") the program ends; otherwise it goes to the tray.
WindowPlace placeOnMinimise(const std::string& ligado, bool trayAvailable);

// Start-up and btFechar: to the tray.
WindowPlace placeOnHide(bool trayAvailable);

// The notification area came or went while the program runs. When it comes,
// a window shown only for want of it goes to the tray; when it goes, a
// window hidden in the tray comes back (it could never be reached again).
// Nothing otherwise.
std::optional<WindowPlace> placeOnTrayChange(bool available, bool windowShown,
                                             bool shownForWantOfTray);

// The caption of SairdaAplicao1 after a menu restore.
std::string exitCaption(bool windowShown);

}  // namespace corvexa::shell
