/*
 * Builds the tray menu's entries in display order and maps each sync state to the badge colour.
 */
#include "shell/desktop/TrayLook.h"

namespace corvexa::shell {

std::vector<TrayMenuEntry> trayMenu(const std::string& exitCaption) {
    using I = TrayMenuItem;
    return {
        {I::RestaurarAplicao1, "RestaurarAplicao1", "Restaurar Aplicação"},
        {I::SincronizarAgora1, "SincronizarAgora1", "Sincronizar agora"},
        {I::AbrirLog1, "AbrirLog1", "Abrir log"},
        {I::N5, "N5", ""},
        {I::SairdaAplicao1, "SairdaAplicao1", exitCaption},
        {I::ForaFechamento1, "ForaFechamento1", "Força Fechamento"},
    };
}

BadgeColour badgeColour(SyncStatus::State state) {
    switch (state) {
        case SyncStatus::State::Ready:
            return {0x1e, 0x8e, 0x3e};
        case SyncStatus::State::Syncing:
            return {0x1a, 0x73, 0xe8};
        case SyncStatus::State::Failed:
            break;
    }
    // Failed, and any value outside the enum, falls through to red.
    return {0xd9, 0x30, 0x25};
}

}  // namespace corvexa::shell
