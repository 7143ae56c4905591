// The main window's messages, mapped onto the presenter's events.
#include "shell/desktop/Form1Presenter.h"

#include <windows.h>

#include <commctrl.h>

#include <cstdio>

#include "shell/desktop/win32/Bandeja.h"
#include "shell/desktop/win32/ControlIds.h"
#include "shell/desktop/win32/JanelaWin32.h"

namespace corvexa::shell::win32 {

// The WM_APP values used here must stay clear of kMsgMostrada and kMsgMinimizada, defined below.
static_assert(kMsgDaBandeja == WM_APP + 1 && kMsgAcordar == WM_APP + 2);

namespace {

// The one timer id that iniciarTimer, pararTimer and the WM_TIMER case share.
constexpr UINT_PTR kTimer1 = 1;
// Posted so that the presenter runs after the message that caused it.
constexpr UINT kMsgMostrada = WM_APP + 10;
// Posted from WM_SIZE for the same reason as kMsgMostrada.
constexpr UINT kMsgMinimizada = WM_APP + 11;

// The inverse of the slot mapping in criarControles. Ids outside the range, such as tab and menu
// ids, give nullopt and are ignored.
std::optional<Controle> doId(int id) {
    const int indice = id - kBaseDosControles;
    if (indice < 0 || indice >= static_cast<int>(kQuantosControles))
        return std::nullopt;
    return static_cast<Controle>(indice);
}

}  // namespace

// Class names longer than 15 characters are cut by the 16-character buffer and never match "Edit".
// The comparison ignores case.
bool JanelaWin32::eCaixaDeTexto(HWND controle) {
    wchar_t classe[16] = {};
    GetClassNameW(controle, classe, 16);
    return lstrcmpiW(classe, L"Edit") == 0;
}

LRESULT CALLBACK JanelaWin32::procedimento(HWND janela, UINT mensagem, WPARAM w, LPARAM l) {
    // WM_NCCREATE carries the `this` the constructor passed. It is stored in GWLP_USERDATA, and
    // m_janela is set, so tratar works even before CreateWindowExW returns. Messages before it,
    // such as WM_GETMINMAXINFO, find no object and go to DefWindowProcW.
    if (mensagem == WM_NCCREATE) {
        auto* criacao = reinterpret_cast<CREATESTRUCTW*>(l);
        auto* eu = static_cast<JanelaWin32*>(criacao->lpCreateParams);
        eu->m_janela = janela;
        SetWindowLongPtrW(janela, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(eu));
    }
    auto* eu = reinterpret_cast<JanelaWin32*>(GetWindowLongPtrW(janela, GWLP_USERDATA));
    if (!eu)
        return DefWindowProcW(janela, mensagem, w, l);
    return eu->tratar(mensagem, w, l);
}

// The pages hand their controls' notices and colours to the window.
LRESULT CALLBACK JanelaWin32::procedimentoDaPagina(HWND pagina, UINT mensagem, WPARAM w, LPARAM l) {
    switch (mensagem) {
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORBTN:
            // The parent is the main window, so tratar sees the control's id and handle, and the
            // brush pintar returns goes back to the control.
            return SendMessageW(GetParent(pagina), mensagem, w, l);
        case WM_ERASEBKGND: {
            RECT area{};
            GetClientRect(pagina, &area);
            FillRect(reinterpret_cast<HDC>(w), &area, GetSysColorBrush(COLOR_BTNFACE));
            // Returning nonzero tells the system the background is erased, because the page class
            // has no brush.
            return 1;
        }
        default:
            return DefWindowProcW(pagina, mensagem, w, l);
    }
}

LRESULT JanelaWin32::tratar(UINT mensagem, WPARAM w, LPARAM l) {
    // The != 0 test keeps WM_NULL, which is 0, from matching while the message is unregistered.
    if (mensagem == m_taskbarCreated && m_taskbarCreated != 0) {
        if (m_bandeja)
            m_bandeja->readicionar();
        return 0;
    }
    switch (mensagem) {
        case WM_COMMAND:
            // The low word is the id, the high word is the notification code, and lParam is the
            // control handle, which is null for menu commands.
            comando(LOWORD(w), HIWORD(w), reinterpret_cast<HWND>(l));
            return 0;
        case WM_NOTIFY: {
            const auto* aviso = reinterpret_cast<const NMHDR*>(l);
            if (aviso->hwndFrom == m_abas && aviso->code == TCN_SELCHANGE)
                mostrarPagina(static_cast<int>(SendMessageW(m_abas, TCM_GETCURSEL, 0, 0)));
            return 0;
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORBTN:
            // A null brush falls through to DefWindowProcW for the default colours.
            if (const HBRUSH fundo =
                    pintar(reinterpret_cast<HWND>(l), reinterpret_cast<HDC>(w), mensagem))
                return reinterpret_cast<LRESULT>(fundo);
            break;
        case WM_TIMER:
            if (w == kTimer1 && m_presenter)
                m_presenter->Timer1Timer();
            return 0;
        // Posted by acordar from any thread, so drenar runs on the window's thread.
        case kMsgAcordar:
            if (m_presenter)
                m_presenter->drenar();
            return 0;
        case kMsgDaBandeja:
            if (!m_presenter)
                return 0;
            // The low word holds the mouse or keyboard event in both the old and version-4 tray
            // callback formats.
            if (LOWORD(l) == WM_LBUTTONDBLCLK)
                m_presenter->TrayIcon1DblClick();
            else if (LOWORD(l) == WM_RBUTTONUP || LOWORD(l) == WM_CONTEXTMENU)
                m_bandeja->abrirMenu();
            return 0;
        case WM_SHOWWINDOW:
            // Shown by ShowWindow (not by an owner coming back).
            if (w && l == 0)
                PostMessageW(m_janela, kMsgMostrada, 0, 0);
            break;
        case kMsgMostrada:
            // The checks run again on arrival because the window may have been closed or hidden in
            // between.
            if (m_presenter && !m_presenter->fechada() && IsWindowVisible(m_janela))
                m_presenter->FormShow();
            return 0;
        case WM_SIZE:
            // The desktop can minimise a window that has no minimise button.
            if (w == SIZE_MINIMIZED && IsWindowVisible(m_janela))
                PostMessageW(m_janela, kMsgMinimizada, 0, 0);
            break;
        case kMsgMinimizada:
            // IsIconic is checked again in case the window was restored before this message
            // arrived.
            if (m_presenter && !m_presenter->fechada() && IsWindowVisible(m_janela) &&
                IsIconic(m_janela))
                m_presenter->ApplicationEvents1Minimize();
            return 0;
        case WM_CLOSE:
            // WM_CLOSE does not reach DefWindowProcW, so it never destroys the window; the
            // destructor does that.
            fechar();
            return 0;
        case WM_QUERYENDSESSION:
            return TRUE;
        case WM_ENDSESSION:
            // The session ends: the process goes once this returns.
            if (w) {
                fechar();
                if (m_presenter)
                    m_presenter->terminarTrabalho(2000);
                std::fflush(nullptr);
            }
            return 0;
        case WM_DPICHANGED: {
            const auto* sugerido = reinterpret_cast<const RECT*>(l);
            // Only the suggested position is taken. The size comes from aplicarLayout, and the
            // high word of wParam is the new DPI.
            SetWindowPos(m_janela, nullptr, sugerido->left, sugerido->top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            aplicarLayout(HIWORD(w));
            return 0;
        }
        case WM_SETCURSOR:
            // While busy, every part of the window shows the busy cursor. A control's WM_SETCURSOR
            // reaches here through its parents with the control's handle in wParam, which is how
            // Label3 gets the hand cursor.
            if (m_ocupado) {
                SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
                return TRUE;
            }
            if (reinterpret_cast<HWND>(w) == m_label3) {
                SetCursor(LoadCursorW(nullptr, IDC_HAND));
                return TRUE;
            }
            break;
        case WM_DESTROY:
            // After this, acordar no longer posts to the handle.
            m_paraAcordar = nullptr;
            break;
        default:
            break;
    }
    return DefWindowProcW(m_janela, mensagem, w, l);
}

void JanelaWin32::comando(int id, int codigo, HWND origem) {
    if (!m_presenter)
        return;
    Form1Presenter& p = *m_presenter;
    // Tray menu items arrive with no control handle. Their ids run from kBaseDoMenu, so
    // kBaseDoMenu+0 is the first TrayMenuItem, and ids past ForaFechamento1 are dropped.
    if (!origem) {
        // The tray menu.
        const int item = id - kBaseDoMenu;
        if (item >= 0 && item <= static_cast<int>(TrayMenuItem::ForaFechamento1))
            p.menuClick(static_cast<TrayMenuItem>(item));
        return;
    }
    if (id == kIdLabel3 && codigo == STN_CLICKED) {
        p.Label3Click();
        return;
    }
    if (id == kIdBtFechar && codigo == BN_CLICKED) {
        p.btFecharClick();
        return;
    }
    const std::optional<Controle> controle = doId(id);
    if (!controle)
        return;
    // Notification codes are per control class, so the class is checked to be sure an edit box
    // sent EN_CHANGE.
    if (codigo == EN_CHANGE && eCaixaDeTexto(origem)) {
        textoMudou(*controle);
        return;
    }
    // All other notifications are ignored, and so are clicks on controls not listed below.
    if (codigo != BN_CLICKED)
        return;
    switch (*controle) {
        case Controle::cxBtn_sync:
            p.cxBtn_syncClick();
            break;
        case Controle::btn_ligar:
            p.btn_ligarClick();
            break;
        case Controle::btnDesligar:
            p.btnDesligarClick();
            break;
        case Controle::cxButton_enviar_empresa:
            p.cxButton_enviar_empresaClick();
            break;
        case Controle::btSair:
            p.btSairClick();
            break;
        default:
            break;
    }
}

void JanelaWin32::textoMudou(Controle mudado) {
    // Example: pasting "12a3" sets "123". That SetWindowTextA raises EN_CHANGE again with digits
    // only, so the presenter hears the change once. Texts the view sets itself (m_preenchendo) are
    // not filtered.
    if (m_soDigitos[static_cast<std::size_t>(mudado)] && !m_preenchendo) {
        // ES_NUMBER lets a paste through: digits only, also then.
        const std::string digitado = texto(mudado);
        std::string digitos;
        for (const char c : digitado) {
            if (c >= '0' && c <= '9')
                digitos += c;
        }
        if (digitos != digitado) {
            SetWindowTextA(controle(mudado), digitos.c_str());
            return;  // its own change follows
        }
    }
    m_presenter->textoAlterado(mudado);
}

// The JSON panel is yellow, the log panel white, the warnings red; the
// rest takes its parent's colour.
HBRUSH JanelaWin32::pintar(HWND alvo, HDC dc, UINT mensagem) {
    // The id is the one criar put in the HMENU slot, so controls on pages match as well.
    const int id = GetDlgCtrlID(alvo);
    if (id == idDoControle(Controle::Memo1)) {
        SetBkColor(dc, RGB(0xFF, 0xFF, 0x00));
        SetTextColor(dc, RGB(0, 0, 0));
        // The brush must outlive this call, hence the member. System colour brushes need no
        // deleting.
        return m_amarelo;
    }
    if (id == kIdMemoLog) {
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        return GetSysColorBrush(COLOR_WINDOW);
    }
    if (id == idDoControle(Controle::lbAvisoApi) || id == idDoControle(Controle::lbAvisoApi2) ||
        id == idDoControle(Controle::lbAvisoNovoenvio)) {
        SetTextColor(dc, RGB(0xB0, 0x00, 0x20));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return GetSysColorBrush(COLOR_BTNFACE);
    }
    (void)mensagem;
    return nullptr;
}

void JanelaWin32::fechar() {
    // Once the presenter reports it is closed, repeated WM_CLOSE or WM_ENDSESSION calls do
    // nothing.
    if (!m_presenter || m_presenter->fechada())
        return;
    // FormClose stops the timer and takes the icon away.
    m_presenter->FormClose();
    // The window is only hidden here; the destructor destroys it.
    ShowWindow(m_janela, SW_HIDE);
    // This ends executar's GetMessageW loop.
    PostQuitMessage(0);
}

bool JanelaWin32::despachar(MSG& mensagem) {
    if (mensagem.message == WM_QUIT)
        return false;
    // IsDialogMessageW gives Tab and arrow-key movement between controls; WS_EX_CONTROLPARENT lets
    // it reach into the pages. The message it handles is not dispatched again.
    if (!IsDialogMessageW(m_janela, &mensagem)) {
        TranslateMessage(&mensagem);
        DispatchMessageW(&mensagem);
    }
    return true;
}

int JanelaWin32::executar() {
    MSG mensagem{};
    // GetMessageW returns 0 for WM_QUIT and -1 on error, and either stops the loop. WM_QUIT's
    // wParam is the code given to PostQuitMessage.
    while (GetMessageW(&mensagem, nullptr, 0, 0) > 0)
        despachar(mensagem);
    return static_cast<int>(mensagem.wParam);
}

void JanelaWin32::processarEventos() {
    MSG mensagem{};
    while (PeekMessageW(&mensagem, nullptr, 0, 0, PM_REMOVE)) {
        if (!despachar(mensagem)) {
            // WM_QUIT is posted again so the outer executar loop also sees it and stops.
            PostQuitMessage(static_cast<int>(mensagem.wParam));
            return;
        }
    }
}

void JanelaWin32::iniciarTimer() {
    // Fires every 1000 ms. Calling it again with the same id restarts the timer instead of adding
    // a second one.
    SetTimer(m_janela, kTimer1, 1000, nullptr);
}

void JanelaWin32::pararTimer() {
    KillTimer(m_janela, kTimer1);
}

void JanelaWin32::acordar() {
    // Callable from any thread because the handle is atomic. Before the constructor finishes, and
    // after WM_DESTROY, it posts nothing.
    if (const HWND janela = m_paraAcordar.load())
        PostMessageW(janela, kMsgAcordar, 0, 0);
}

}  // namespace corvexa::shell::win32
