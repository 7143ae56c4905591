#pragma once

#include <optional>
#include <string>

namespace corvexa::shell {

// Where the window goes when it leaves the screen. Without a notification
// area the window stays shown: hidden, it could never be brought back, and
// the single-instance lock would refuse a new copy.
enum class Destino {
    Encerrar,  // end the program
    Bandeja,   // hide the window, show the tray icon
    Janela     // keep the window shown, in its normal state
};

// The application was minimised: with automatic sync off ("ligado" other
// than "S") the program ends; otherwise it goes to the tray.
Destino aoMinimizar(const std::string& ligado, bool bandejaDisponivel);

// Start-up and btFechar: to the tray.
Destino aoEsconder(bool bandejaDisponivel);

// The notification area came or went while the program runs. When it comes,
// a window shown only for want of it goes to the tray; when it goes, a
// window hidden in the tray comes back (it could never be reached again).
// Nothing otherwise.
std::optional<Destino> aoMudarBandeja(bool disponivel, bool janelaVisivel,
                                      bool mostradaPorFaltaDeBandeja);

// The caption of SairdaAplicao1 after a menu restore.
std::string legendaSair(bool janelaVisivel);

}  // namespace corvexa::shell
