// What the presenter asks of the window: texts, check boxes, the log
// panel, showing and hiding, the tray icon and the message boxes.
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>

#include "core/win/WideText.h"
#include "shell/desktop/win32/Bandeja.h"
#include "shell/desktop/win32/ControlIds.h"
#include "shell/desktop/win32/JanelaWin32.h"

namespace corvexa::shell::win32 {

namespace {

using corvexa::win::narrow;
using corvexa::win::widen;

std::wstring lerTexto(HWND controle) {
    // The extra unit is for the terminator. The string is then cut to the count actually copied.
    std::wstring texto(static_cast<std::size_t>(GetWindowTextLengthW(controle)) + 1, L'\0');
    texto.resize(static_cast<std::size_t>(
        GetWindowTextW(controle, texto.data(), static_cast<int>(texto.size()))));
    return texto;
}

// Multi-line edit boxes break lines at "\r\n"; the program's texts use "\n".
std::wstring comQuebrasDoWindows(const std::wstring& texto) {
    std::wstring saida;
    saida.reserve(texto.size());
    for (std::size_t i = 0; i < texto.size(); ++i) {
        if (texto[i] == L'\n' && (i == 0 || texto[i - 1] != L'\r'))
            saida += L'\r';
        saida += texto[i];
    }
    return saida;
}

// Only a '\r' directly before '\n' is dropped, so "a\r\nb\rc" becomes "a\nb\rc".
std::wstring semRetornos(const std::wstring& texto) {
    std::wstring saida;
    saida.reserve(texto.size());
    for (std::size_t i = 0; i < texto.size(); ++i) {
        if (!(texto[i] == L'\r' && i + 1 < texto.size() && texto[i + 1] == L'\n'))
            saida += texto[i];
    }
    return saida;
}

bool multiLinha(HWND controle) {
    return (GetWindowLongW(controle, GWL_STYLE) & ES_MULTILINE) != 0;
}

void irParaOFim(HWND caixa) {
    const int fim = GetWindowTextLengthW(caixa);
    SendMessageW(caixa, EM_SETSEL, fim, fim);
    SendMessageW(caixa, EM_SCROLLCARET, 0, 0);
}

}  // namespace

std::string JanelaWin32::texto(Controle c) const {
    const HWND alvo = controle(c);
    const std::wstring texto = lerTexto(alvo);
    // The "\r\n" pairs of multi-line boxes are turned back into "\n" for the presenter.
    return narrow(multiLinha(alvo) ? semRetornos(texto) : texto);
}

void JanelaWin32::definirTexto(Controle c, const std::string& texto) {
    const HWND alvo = controle(c);
    const std::wstring largo = widen(texto);
    // EN_CHANGE arrives during SetWindowTextW itself, so textoMudou sees the flag and does not
    // filter text the view sets.
    m_preenchendo = true;
    SetWindowTextW(alvo, multiLinha(alvo) ? comQuebrasDoWindows(largo).c_str() : largo.c_str());
    m_preenchendo = false;
    if (eCaixaDeTexto(alvo) && !multiLinha(alvo)) {
        // A long address shows from its beginning.
        SendMessageW(alvo, EM_SETSEL, 0, 0);
        SendMessageW(alvo, EM_SCROLLCARET, 0, 0);
    }
}

bool JanelaWin32::marcado(Controle c) const {
    return SendMessageW(controle(c), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void JanelaWin32::marcar(Controle c, bool sim) {
    SendMessageW(controle(c), BM_SETCHECK, sim ? BST_CHECKED : BST_UNCHECKED, 0);
}

void JanelaWin32::habilitar(Controle c, bool sim) {
    EnableWindow(controle(c), sim);
}

void JanelaWin32::mostrarControle(Controle c, bool sim) {
    // Read before ShowWindow so moverControles runs only when the visibility of the two controls
    // that drive the collapse really changes.
    const bool antes = (GetWindowLongW(controle(c), GWL_STYLE) & WS_VISIBLE) != 0;
    ShowWindow(controle(c), sim ? SW_SHOWNA : SW_HIDE);
    if ((c == Controle::edt_api || c == Controle::lbAvisoApi) && antes != sim)
        moverControles();
}

DateTime JanelaWin32::data(Controle c) const {
    SYSTEMTIME dia{};
    // GDT_NONE (no date chosen) or GDT_ERROR gives a default DateTime. The time of day is ignored.
    if (SendMessageW(controle(c), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&dia)) !=
        GDT_VALID) {
        return {};
    }
    return DateTime::date(dia.wYear, dia.wMonth, dia.wDay);
}

void JanelaWin32::definirData(Controle c, const DateTime& data) {
    // Only the date is set; the time fields stay zero.
    SYSTEMTIME dia{};
    dia.wYear = static_cast<WORD>(data.year);
    dia.wMonth = static_cast<WORD>(data.month);
    dia.wDay = static_cast<WORD>(data.day);
    SendMessageW(controle(c), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&dia));
}

void JanelaWin32::limitarDigitos(Controle c, int maximo) {
    const HWND caixa = controle(c);
    // ES_NUMBER is added after creation through the style bits. m_soDigitos marks the box so that
    // textoMudou also filters pasted text.
    SetWindowLongPtrW(caixa, GWL_STYLE, GetWindowLongPtrW(caixa, GWL_STYLE) | ES_NUMBER);
    SendMessageW(caixa, EM_SETLIMITTEXT, static_cast<WPARAM>(maximo), 0);
    m_soDigitos[static_cast<std::size_t>(c)] = true;
}

void JanelaWin32::acrescentarLog(const std::string& linha) {
    const std::wstring largo = comQuebrasDoWindows(widen(linha));
    // The separator goes before every entry except the first, and the text is added at the end
    // without rewriting the rest.
    const std::wstring novo = (m_linhasDoLog.empty() ? L"" : L"\r\n") + largo;
    const int fim = GetWindowTextLengthW(m_memoLog);
    SendMessageW(m_memoLog, EM_SETSEL, fim, fim);
    SendMessageW(m_memoLog, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(novo.c_str()));
    SendMessageW(m_memoLog, EM_SCROLLCARET, 0, 0);
    // The cap counts lines, and an entry can hold several.
    for (std::size_t inicio = 0;;) {
        const std::size_t quebra = largo.find(L"\r\n", inicio);
        m_linhasDoLog.push_back((quebra == std::wstring::npos ? largo.size() : quebra) - inicio);
        if (quebra == std::wstring::npos)
            break;
        inicio = quebra + 2;
    }
}

void JanelaWin32::removerPrimeirasLinhas(std::size_t quantas) {
    // Removing as many lines as there are, or more, clears the whole panel.
    if (quantas >= m_linhasDoLog.size()) {
        limparLog();
        return;
    }
    // Each removed line takes its "\r\n" with it.
    const std::size_t fim =
        std::accumulate(m_linhasDoLog.begin(), m_linhasDoLog.begin() + static_cast<long>(quantas),
                        std::size_t{0}) +
        2 * quantas;
    SendMessageW(m_memoLog, EM_SETSEL, 0, static_cast<LPARAM>(fim));
    SendMessageW(m_memoLog, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
    m_linhasDoLog.erase(m_linhasDoLog.begin(), m_linhasDoLog.begin() + static_cast<long>(quantas));
    irParaOFim(m_memoLog);
}

void JanelaWin32::limparLog() {
    SetWindowTextW(m_memoLog, L"");
    m_linhasDoLog.clear();
}

void JanelaWin32::mostrarJanela() {
    // The window is centred only on its first showing; later showings keep its place.
    if (!m_centrada) {
        m_centrada = true;
        centrar();
    }
    ShowWindow(m_janela, SW_SHOWNORMAL);
    SetForegroundWindow(m_janela);
    BringWindowToTop(m_janela);
}

void JanelaWin32::esconderJanela() {
    ShowWindow(m_janela, SW_HIDE);
}

bool JanelaWin32::janelaVisivel() const {
    return IsWindowVisible(m_janela);
}

void JanelaWin32::fecharJanela() {
    fechar();
}

void JanelaWin32::encerrarJa() {
    // No icon left behind in the tray until the mouse passes over it.
    m_bandeja->mostrar(false);
    std::fflush(nullptr);
    // _Exit skips destructors and atexit handlers, so the tray icon is removed and the streams are
    // flushed by hand first.
    std::_Exit(0);
}

void JanelaWin32::ocupado(bool sim) {
    m_ocupado = sim;
    POINT ponteiro{};
    GetCursorPos(&ponteiro);
    const HWND sob = WindowFromPoint(ponteiro);
    // The cursor changes at once only when the pointer is over the window or one of its children.
    // Elsewhere, WM_SETCURSOR applies it when the pointer comes in.
    if (sob == m_janela || IsChild(m_janela, sob))
        SetCursor(LoadCursorW(nullptr, sim ? IDC_APPSTARTING : IDC_ARROW));
}

void JanelaWin32::mostrarIcone(bool visivel) {
    m_bandeja->mostrar(visivel);
}

bool JanelaWin32::iconeVisivel() const {
    return m_bandeja->visivel();
}

void JanelaWin32::definirEstado(SyncStatus::State estado, const std::string& dica) {
    m_bandeja->definirEstado(estado, widen(dica));
}

void JanelaWin32::mostrarBalao(const std::string& titulo, const std::string& texto) {
    m_bandeja->balao(widen(titulo), widen(texto));
}

void JanelaWin32::definirMenu(const std::vector<TrayMenuEntry>& menu) {
    m_bandeja->definirMenu(menu);
}

// Boxes belong to the window while it shows; from the tray they stand on
// their own, in front.
HWND JanelaWin32::dono() const {
    return IsWindowVisible(m_janela) ? m_janela : nullptr;
}

void JanelaWin32::mostrarErro(const std::string& texto) {
    const HWND janela = dono();
    // Without an owner, the box is made topmost and put in the foreground so it does not open
    // behind other windows.
    MessageBoxW(janela, widen(texto).c_str(), kTituloDaJanela,
                MB_OK | MB_ICONERROR | (janela ? 0 : MB_TOPMOST | MB_SETFOREGROUND));
}

bool JanelaWin32::perguntar(const std::string& pergunta) {
    const HWND janela = dono();
    return MessageBoxW(janela, widen(pergunta).c_str(), kTituloDaJanela,
                       MB_YESNO | MB_ICONQUESTION | (janela ? 0 : MB_TOPMOST | MB_SETFOREGROUND)) ==
           IDYES;
}

bool JanelaWin32::abrirArquivo(const std::filesystem::path& arquivo) {
    const HINSTANCE resultado =
        ShellExecuteW(m_janela, L"open", arquivo.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // ShellExecuteW reports success with a value greater than 32.
    return reinterpret_cast<INT_PTR>(resultado) > 32;
}

}  // namespace corvexa::shell::win32
