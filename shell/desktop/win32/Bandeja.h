#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "shell/desktop/SyncStatus.h"
#include "shell/desktop/TrayLook.h"

namespace corvexa::shell::win32 {

// The tray icon (TrayIcon1) of the main window: visibility, hint, state
// badge, balloons and the right-click menu (pmMenu). Its callbacks reach
// the window as kMsgDaBandeja, the menu's items as WM_COMMAND.
class Bandeja {
public:
    Bandeja(HWND janela, HINSTANCE instancia);
    ~Bandeja();
    Bandeja(const Bandeja&) = delete;
    Bandeja& operator=(const Bandeja&) = delete;

    void mostrar(bool visivel);
    bool visivel() const { return m_visivel; }
    void definirEstado(SyncStatus::State estado, const std::wstring& dica);
    void balao(const std::wstring& titulo, const std::wstring& texto);
    void definirMenu(const std::vector<TrayMenuEntry>& menu) { m_menu = menu; }
    // At the mouse pointer; the chosen item comes back as WM_COMMAND.
    void abrirMenu();
    // Explorer started again (TaskbarCreated): its tray has no icons.
    void readicionar();

private:
    NOTIFYICONDATAW dados(UINT campos) const;
    void trocarIcone();

    HWND m_janela;
    HINSTANCE m_instancia;
    bool m_visivel = false;
    SyncStatus::State m_estado = SyncStatus::State::Ready;
    std::wstring m_dica;  // the presenter's status line
    std::vector<TrayMenuEntry> m_menu;
    HICON m_base = nullptr;
    HICON m_icone = nullptr;  // the base with the state's badge
};

}  // namespace corvexa::shell::win32
