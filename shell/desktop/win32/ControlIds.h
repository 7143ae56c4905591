#pragma once

#include "shell/desktop/Form1View.h"

// What identifies the main window and its controls from outside the view
// (plain C++: the Linux side of the checks reads it too):
// the window class and caption, the controls' IDs and the private messages.
// The checks under Wine find the window and drive it through these.
namespace corvexa::shell::win32 {

inline constexpr wchar_t kClasseDaJanela[] = L"CorvexaForm1";
inline constexpr wchar_t kTituloDaJanela[] = L"Corvexa";

// The presenter's controls: a fixed base plus their place in Controle.
inline constexpr int kBaseDosControles = 1000;
constexpr int idDoControle(Controle controle) {
    return kBaseDosControles + static_cast<int>(controle);
}

// The controls the presenter does not name.
enum IdDeControle : int {
    kIdLabel3 = 2000,
    kIdImage1,
    kIdBtFechar,
    kIdPageControl1,
    kIdTabSheet1,
    kIdTabSheet2,
    kIdTabSheet3,
    kIdMemoLog,
    kIdGbLogs,
    kIdPnRodape,
    kIdRotulo,  // the plain labels and group boxes share it
};

// The tray menu's items: a fixed base plus their place in TrayMenuItem.
inline constexpr int kBaseDoMenu = 3000;
constexpr int idDoMenu(TrayMenuItem item) {
    return kBaseDoMenu + static_cast<int>(item);
}

// The tray icon's ID and callback (WM_APP + 1): lParam carries the mouse
// message.
inline constexpr unsigned kIdDoIcone = 1;
inline constexpr unsigned kMsgDaBandeja = 0x8000 + 1;
// acordar() (WM_APP + 2): the presenter's drenar() on the interface thread.
inline constexpr unsigned kMsgAcordar = 0x8000 + 2;

}  // namespace corvexa::shell::win32
