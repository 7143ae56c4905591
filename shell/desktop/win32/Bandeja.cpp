/*
 * Keeps a Windows notification-area icon in step with the Bandeja's fields: visibility, tooltip,
 * badged icon, balloons and the popup menu. Every shell call goes through Shell_NotifyIconW with a
 * NOTIFYICONDATAW that dados builds from the current fields. m_visivel records whether the icon
 * should be in the tray, and the later calls read it so that adds, deletes and modifies are sent
 * only when they apply. readicionar repeats the add after the shell has lost its icons. The base
 * icon is loaded once, the badged icon is rebuilt on each state change, and the destructor
 * releases both.
 */
#include "shell/desktop/win32/Bandeja.h"

#include <shellapi.h>  // needs windows.h first

#include "core/win/WideText.h"
#include "shell/desktop/win32/ControlIds.h"
#include "shell/desktop/win32/IconeDoEstado.h"

namespace corvexa::shell::win32 {

namespace {

// lstrcpynW copies at most tamanho - 1 characters and always ends with a null, so over-long text
// is cut to fit the fixed-size field.
void copiar(wchar_t* destino, std::size_t tamanho, const std::wstring& texto) {
    lstrcpynW(destino, texto.c_str(), static_cast<int>(tamanho));
}

}  // namespace

Bandeja::Bandeja(HWND janela, HINSTANCE instancia) : m_janela(janela), m_instancia(instancia) {
    // The badged icon exists before the first mostrar(true); the icon starts hidden.
    trocarIcone();
}

Bandeja::~Bandeja() {
    mostrar(false);
    if (m_icone)
        DestroyIcon(m_icone);
    if (m_base)
        DestroyIcon(m_base);
}

NOTIFYICONDATAW Bandeja::dados(UINT campos) const {
    NOTIFYICONDATAW dados{};
    dados.cbSize = sizeof(dados);
    dados.hWnd = m_janela;
    dados.uID = kIdDoIcone;
    dados.uFlags = campos;
    dados.uCallbackMessage = kMsgDaBandeja;
    // Falls back to the plain base icon when iconeDoEstado could not make the badged one.
    dados.hIcon = m_icone ? m_icone : m_base;
    copiar(dados.szTip, std::size(dados.szTip), m_dica);
    return dados;
}

void Bandeja::mostrar(bool visivel) {
    // Repeating the current value sends nothing to the shell.
    if (visivel == m_visivel)
        return;
    if (visivel) {
        NOTIFYICONDATAW novo = dados(NIF_MESSAGE | NIF_ICON | NIF_TIP);
        // Without a tray (Explorer not started yet) it comes at TaskbarCreated.
        Shell_NotifyIconW(NIM_ADD, &novo);
    } else {
        NOTIFYICONDATAW velho = dados(0);
        Shell_NotifyIconW(NIM_DELETE, &velho);
    }
    // Recorded even when NIM_ADD fails, so that readicionar adds the icon at TaskbarCreated.
    m_visivel = visivel;
}

void Bandeja::readicionar() {
    if (!m_visivel)
        return;
    NOTIFYICONDATAW novo = dados(NIF_MESSAGE | NIF_ICON | NIF_TIP);
    Shell_NotifyIconW(NIM_ADD, &novo);
}

void Bandeja::definirEstado(SyncStatus::State estado, const std::wstring& dica) {
    m_estado = estado;
    m_dica = dica;
    // A hidden icon still keeps the new state and tooltip, and shows them at its next
    // mostrar(true).
    trocarIcone();
    if (m_visivel) {
        NOTIFYICONDATAW mudado = dados(NIF_ICON | NIF_TIP);
        Shell_NotifyIconW(NIM_MODIFY, &mudado);
    }
}

void Bandeja::trocarIcone() {
    // The tray draws its icons at the system's small-icon size.
    const int lado = GetSystemMetrics(SM_CXSMICON);
    if (!m_base) {
        m_base = static_cast<HICON>(
            LoadImageW(m_instancia, MAKEINTRESOURCEW(1), IMAGE_ICON, lado, lado, 0));
    }
    // The new icon is made before the old handle is destroyed, and the old one is no longer in use
    // once m_icone changes.
    const HICON novo = iconeDoEstado(m_base, lado, m_estado);
    if (m_icone)
        DestroyIcon(m_icone);
    m_icone = novo;
}

void Bandeja::balao(const std::wstring& titulo, const std::wstring& texto) {
    if (!m_visivel)
        return;
    NOTIFYICONDATAW aviso = dados(NIF_INFO);
    copiar(aviso.szInfoTitle, std::size(aviso.szInfoTitle), titulo);
    copiar(aviso.szInfo, std::size(aviso.szInfo), texto);
    // A balloon on a hidden icon is dropped, not kept for later.
    aviso.dwInfoFlags = NIIF_INFO;
    Shell_NotifyIconW(NIM_MODIFY, &aviso);
}

void Bandeja::abrirMenu() {
    const HMENU menu = CreatePopupMenu();
    for (const TrayMenuEntry& entrada : m_menu) {
        if (entrada.caption.empty()) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        // Each item's command ID is idDoMenu(item), which is how the WM_COMMAND maps back to the
        // item; disabled entries stay listed but grayed.
        AppendMenuW(menu, MF_STRING | (entrada.enabled ? 0 : MF_GRAYED), idDoMenu(entrada.item),
                    corvexa::win::widen(entrada.caption).c_str());
    }
    POINT ponto{};
    GetCursorPos(&ponto);
    // The menu closes when the user clicks elsewhere only if the window is
    // in front; the empty message afterwards is the documented companion.
    SetForegroundWindow(m_janela);
    TrackPopupMenu(menu, TPM_RIGHTBUTTON | TPM_BOTTOMALIGN, ponto.x, ponto.y, 0, m_janela, nullptr);
    PostMessageW(m_janela, WM_NULL, 0, 0);
    // Without TPM_RETURNCMD the choice arrives as a posted WM_COMMAND, so the menu can be
    // destroyed as soon as TrackPopupMenu returns.
    DestroyMenu(menu);
}

}  // namespace corvexa::shell::win32
