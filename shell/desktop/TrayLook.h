#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/desktop/SyncStatus.h"

namespace corvexa::shell {

// What the tray icon shows, the same in every view: its menu (pmMenu) and
// the badge of the runs' state on the program's icon.

// The menu's items, in their order; N5 is the separator.
enum class TrayMenuItem {
    RestaurarAplicao1,
    SincronizarAgora1,
    AbrirLog1,
    N5,
    SairdaAplicao1,
    ForaFechamento1,
};

struct TrayMenuEntry {
    TrayMenuItem item;
    std::string_view name;  // the item's object name
    std::string caption;    // empty: a separator
    bool enabled = true;

    bool operator==(const TrayMenuEntry&) const = default;
};

// The menu with SairdaAplicao1 reading `exitCaption`.
std::vector<TrayMenuEntry> trayMenu(const std::string& exitCaption);

// SairdaAplicao1's caption before the first menu restore.
inline constexpr const char* kSairDaAplicacao = "Sair da Aplicação";

struct BadgeColour {
    std::uint8_t red, green, blue;
    bool operator==(const BadgeColour&) const = default;
};

// Green when ready, blue while a run works, red when the last run failed.
BadgeColour badgeColour(SyncStatus::State state);

// The badge is a disc in the icon's lower right corner, its radius this
// share of the icon's side, ringed in white `badgeRing(side)` pixels wide.
inline constexpr double kBadgeRadius = 0.22;
inline double badgeRing(int side) {
    return side / 16.0 < 1.0 ? 1.0 : side / 16.0;
}

}  // namespace corvexa::shell
