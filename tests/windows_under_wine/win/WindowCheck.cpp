// Drives the main window of a running corvexa.exe from outside, as the
// checks under Wine need: finds it by class and caption (also while it is
// hidden in the tray), lists its controls, types into them, clicks them,
// sends the tray icon's double-click and looks into Wine's own tray.
//   corvexa_window_check COMMAND [ARGS...]; exit 0 when it held, 1 when not.
// "estilo" prints the window's taskbar styles, "posicao ID" a control's place.
// ID: a control's number or its name (cxBtn_sync).
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "core/win/WideText.h"
#include "shell/desktop/win32/ControlIds.h"

namespace {

using corvexa::win::narrow;
using namespace corvexa::shell::win32;

constexpr UINT kEspera = 5000;  // ms for one message to be answered

HWND janela() {
    return FindWindowW(kClasseDaJanela, kTituloDaJanela);
}

// Polls `condicao` every 100 ms for at most `ms`.
template <typename Condicao>
bool esperar(int ms, Condicao condicao) {
    for (int passado = 0;; passado += 100) {
        if (condicao())
            return true;
        if (passado >= ms)
            return false;
        Sleep(100);
    }
}

std::vector<HWND> descendentes(HWND pai) {
    std::vector<HWND> achados;
    EnumChildWindows(
        pai,
        [](HWND filho, LPARAM lista) {
            reinterpret_cast<std::vector<HWND>*>(lista)->push_back(filho);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&achados));
    return achados;
}

HWND controle(int id) {
    for (const HWND filho : descendentes(janela())) {
        if (GetDlgCtrlID(filho) == id)
            return filho;
    }
    return nullptr;
}

std::wstring texto(HWND alvo) {
    DWORD_PTR tamanho = 0;
    if (!SendMessageTimeoutW(alvo, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kEspera, &tamanho))
        return {};
    std::wstring lido(tamanho + 1, L'\0');
    DWORD_PTR copiado = 0;
    SendMessageTimeoutW(alvo, WM_GETTEXT, lido.size(), reinterpret_cast<LPARAM>(lido.data()),
                        SMTO_ABORTIFHUNG, kEspera, &copiado);
    lido.resize(copiado);
    return lido;
}

std::wstring classe(HWND alvo) {
    wchar_t nome[64] = {};
    GetClassNameW(alvo, nome, 64);
    return nome;
}

void escrever(const std::wstring& linha) {
    const std::string bytes = narrow(linha) + "\n";
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

// One line per control: id, class, own visibility, enabled, text (line
// breaks as "\n").
int listar() {
    const HWND principal = janela();
    if (!principal)
        return 1;
    for (const HWND filho : descendentes(principal)) {
        std::wstring linha = std::to_wstring(GetDlgCtrlID(filho)) + L"\t" + classe(filho) + L"\t" +
                             ((GetWindowLongW(filho, GWL_STYLE) & WS_VISIBLE) ? L"1" : L"0") +
                             L"\t" + (IsWindowEnabled(filho) ? L"1" : L"0") + L"\t";
        // Long texts (the JSON panel) by their beginning.
        for (const wchar_t c : texto(filho).substr(0, 200)) {
            if (c == L'\n')
                linha += L"\\n";
            else if (c != L'\r')
                linha += c;
        }
        escrever(linha);
    }
    return 0;
}

// The icons of Wine's own tray window (it stands in for a desktop's
// notification area on a bare X display).
int iconesNaBandeja() {
    const HWND tray = FindWindowW(L"__winex11_standalone_tray", nullptr);
    int icones = 0;
    for (const HWND filho : tray ? descendentes(tray) : std::vector<HWND>{}) {
        if (classe(filho) == L"__winex11_tray_icon" && IsWindowVisible(filho))
            ++icones;
    }
    return icones;
}

// Waits at most `ms` for the tray to show `quantos` icons; prints the count.
int bandeja(int quantos, int ms) {
    const bool visto = esperar(ms, [&] { return iconesNaBandeja() == quantos; });
    escrever(L"icones=" + std::to_wstring(iconesNaBandeja()));
    return visto ? 0 : 1;
}

// The program's message boxes: waits at most `ms` for one, prints each
// box's text and answers it with OK.
int avisos(int ms) {
    std::vector<HWND> caixas;
    const auto procurar = [&] {
        caixas.clear();
        EnumThreadWindows(
            GetWindowThreadProcessId(janela(), nullptr),
            [](HWND candidata, LPARAM lista) {
                if (classe(candidata) == L"#32770" && IsWindowVisible(candidata))
                    reinterpret_cast<std::vector<HWND>*>(lista)->push_back(candidata);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&caixas));
        return !caixas.empty();
    };
    if (!esperar(ms, procurar))
        return 1;
    for (const HWND caixa : caixas) {
        for (const HWND filho : descendentes(caixa)) {
            if (classe(filho) == L"Static" && !texto(filho).empty())
                escrever(texto(filho));
        }
        PostMessageW(caixa, WM_COMMAND, IDOK, 0);
    }
    return 0;
}

// The main window's extended style as the taskbar reads it.
int estilo() {
    const HWND principal = janela();
    if (!principal)
        return 1;
    const LONG_PTR ex = GetWindowLongPtrW(principal, GWL_EXSTYLE);
    escrever(std::wstring((ex & WS_EX_APPWINDOW) ? L"appwindow" : L"") +
             ((ex & WS_EX_TOOLWINDOW) ? L" toolwindow" : L""));
    return 0;
}

// A control's top left corner in its parent's client area, in pixels.
int posicao(HWND alvo) {
    RECT r{};
    if (!alvo || !GetWindowRect(alvo, &r))
        return 1;
    MapWindowPoints(nullptr, GetParent(alvo), reinterpret_cast<POINT*>(&r), 2);
    escrever(std::to_wstring(r.left) + L" " + std::to_wstring(r.top));
    return 0;
}

int uso() {
    std::fputs(
        "uso: corvexa_window_check janela MS | sem-janela MS | visivel 0|1 MS |\n"
        "     controles | texto ID TEXTO | clicar ID | esperar-texto ID TRECHO MS |\n"
        "     bandeja-duplo | menu ID | fechar | minimizar | bandeja ICONES MS | avisos MS |\n"
        "     estilo | posicao ID\n",
        stderr);
    return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc < 2)
        return uso();
    const std::wstring comando = argv[1];
    const auto numero = [&](int i) { return i < argc ? _wtoi(argv[i]) : 0; };

    if (comando == L"janela")
        return esperar(numero(2), [] { return janela() != nullptr; }) ? 0 : 1;
    if (comando == L"sem-janela")
        return esperar(numero(2), [] { return janela() == nullptr; }) ? 0 : 1;
    if (comando == L"visivel") {
        const bool querido = numero(2) != 0;
        return esperar(numero(3), [&] { return (IsWindowVisible(janela()) != 0) == querido; }) ? 0
                                                                                               : 1;
    }
    if (comando == L"controles")
        return listar();
    if (comando == L"bandeja")
        return bandeja(numero(2), numero(3));
    if (comando == L"avisos")
        return avisos(numero(2));
    if (comando == L"estilo")
        return estilo();
    if (comando == L"bandeja-duplo")
        return PostMessageW(janela(), kMsgDaBandeja, kIdDoIcone, WM_LBUTTONDBLCLK) ? 0 : 1;
    if (comando == L"fechar")
        return PostMessageW(janela(), WM_CLOSE, 0, 0) ? 0 : 1;
    // As the desktop minimises it (Win+D, the task manager).
    if (comando == L"minimizar")
        return PostMessageW(janela(), WM_SYSCOMMAND, SC_MINIMIZE, 0) ? 0 : 1;
    if (comando == L"menu" && argc > 2)
        return PostMessageW(janela(), WM_COMMAND, MAKEWPARAM(numero(2), 0), 0) ? 0 : 1;

    // A control by its ID or by the presenter's name for it.
    int id = numero(2);
    if (argc > 2 && !std::iswdigit(argv[2][0])) {
        const auto nome = corvexa::shell::controlePorNome(narrow(argv[2]));
        id = nome ? idDoControle(*nome) : 0;
    }
    const HWND alvo = argc > 2 ? controle(id) : nullptr;
    if (comando == L"texto" && argc > 3 && alvo) {
        DWORD_PTR feito = 0;
        return SendMessageTimeoutW(alvo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(argv[3]),
                                   SMTO_ABORTIFHUNG, kEspera, &feito) &&
                       feito
                   ? 0
                   : 1;
    }
    if (comando == L"posicao")
        return posicao(alvo);
    if (comando == L"clicar" && alvo)
        return PostMessageW(alvo, BM_CLICK, 0, 0) ? 0 : 1;
    if (comando == L"esperar-texto" && argc > 4 && alvo) {
        const std::wstring trecho = argv[3];
        return esperar(numero(4), [&] { return texto(alvo).find(trecho) != std::wstring::npos; })
                   ? 0
                   : 1;
    }
    return uso();
}
