// The main window's creation: its classes, its controls from the layout
// table, and their places, fonts and icons for the window's DPI.
#include <windows.h>

#include <commctrl.h>

#include "shell/desktop/win32/Bandeja.h"
#include "shell/desktop/win32/ControlIds.h"
#include "shell/desktop/win32/Dpi.h"
#include "shell/desktop/win32/JanelaWin32.h"

namespace corvexa::shell::win32 {

namespace {

// Class name that registrarClasses registers with procedimentoDaPagina and criarControles uses to
// create every tab page.
constexpr wchar_t kClasseDaPagina[] = L"CorvexaPagina";
// Not clipping its children: group boxes and frames leave their inside to
// the parent's background.
constexpr DWORD kEstiloDaJanela = WS_OVERLAPPED | WS_CAPTION;
// A taskbar button (and Alt+Tab) while shown: a restored window behind
// others can be found again.
constexpr DWORD kEstiloExDaJanela = WS_EX_APPWINDOW | WS_EX_CONTROLPARENT;

// Loads a square icon resource of `lado` pixels, or null if it cannot. Without LR_SHARED the icon
// belongs to the caller, which is why trocarIcone and the destructor destroy it.
HICON carregarIcone(HINSTANCE instancia, int recurso, int lado) {
    return static_cast<HICON>(
        LoadImageW(instancia, MAKEINTRESOURCEW(recurso), IMAGE_ICON, lado, lado, 0));
}

// Destroys the icon held so far, if any, before keeping the new one. This lets aplicarLayout
// reload icons at every DPI change without piling up handles. A null `novo` is kept as it is.
void trocarIcone(HICON& guardado, HICON novo) {
    if (guardado)
        DestroyIcon(guardado);
    guardado = novo;
}

// Where a control goes: the extra room beyond the table's moves or grows it.
RECT lugar(const LinhaDeControle& linha, int sobraX, int sobraY, UINT dpi) {
    // The table's numbers are in 96-DPI units, and the anchor flags combine. For example, x=10,
    // width 100 with kCresceX and sobraX=20 gives a right edge of 10+120=130 before scaling, while
    // kMoveX alone would give x=30 and keep the width. A negative sobra moves or shrinks the
    // control by the same amount.
    int x = linha.x;
    int y = linha.y;
    int largura = linha.largura;
    int altura = linha.altura;
    if (linha.ancora & kMoveX)
        x += sobraX;
    if (linha.ancora & kMoveY)
        y += sobraY;
    if (linha.ancora & kCresceX)
        largura += sobraX;
    if (linha.ancora & kCresceY)
        altura += sobraY;
    // The edges, not the width and height, go through escalar, so the size is the difference of
    // two scaled edges.
    return {escalar(x, dpi), escalar(y, dpi), escalar(x + largura, dpi), escalar(y + altura, dpi)};
}

// SWP_NOZORDER keeps the sibling order set at creation, and SWP_NOACTIVATE keeps focus where it
// is.
void mover(HWND controle, const RECT& r) {
    SetWindowPos(controle, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// The room a window's client area has, in 96-DPI units.
SIZE tamanho96(HWND janela, UINT dpi) {
    // Example: a client area 1500 pixels wide at DPI 144 gives MulDiv(1500, 96, 144) = 1000 units.
    RECT cliente{};
    GetClientRect(janela, &cliente);
    return {MulDiv(cliente.right, 96, static_cast<int>(dpi)),
            MulDiv(cliente.bottom, 96, static_cast<int>(dpi))};
}

}  // namespace

// The order of steps matters. The classes must exist before CreateWindowExW. `this` is passed as
// the creation parameter so procedimento can bind the object at WM_NCCREATE. criarControles must
// run before the tray and aplicarLayout, which use its handles. m_paraAcordar is set last, so
// acordar from another thread posts only to a fully built window.
JanelaWin32::JanelaWin32(HINSTANCE instancia) : m_instancia(instancia) {
    registrarClasses();
    // The window has no WS_VISIBLE, so it starts hidden. The outer size given here is in 96-DPI
    // units until aplicarLayout resizes it for the real DPI.
    m_janela = CreateWindowExW(kEstiloExDaJanela, kClasseDaJanela, kTituloDaJanela, kEstiloDaJanela,
                               CW_USEDEFAULT, CW_USEDEFAULT, kLarguraExterna, kAlturaExterna,
                               nullptr, nullptr, instancia, this);
    // Explorer broadcasts this message when the taskbar is recreated; tratar then adds the tray
    // icon again. Until it is registered the value is 0, which tratar excludes.
    m_taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    // Kept for the window's life because pintar returns it for Memo1 on every paint; the
    // destructor deletes it.
    m_amarelo = CreateSolidBrush(RGB(0xFF, 0xFF, 0x00));
    criarControles();
    m_bandeja = std::make_unique<Bandeja>(m_janela, instancia);
    aplicarLayout(dpiDaJanela(m_janela));
    mostrarPagina(0);
    m_paraAcordar = m_janela;
}

// m_paraAcordar is cleared first, so other threads stop posting before the window goes. The tray,
// built on m_janela, is removed before the window. Icons and the brush are released only after the
// window that used them is destroyed.
JanelaWin32::~JanelaWin32() {
    m_paraAcordar = nullptr;
    m_bandeja.reset();
    if (m_janela)
        DestroyWindow(m_janela);
    for (const HICON icone : {m_logo, m_iconeFechar, m_iconeGrande, m_iconePequeno}) {
        if (icone)
            DestroyIcon(icone);
    }
    if (m_amarelo)
        DeleteObject(m_amarelo);
}

void JanelaWin32::registrarClasses() {
    WNDCLASSEXW classe{};
    classe.cbSize = sizeof(classe);
    classe.lpfnWndProc = &JanelaWin32::procedimento;
    classe.hInstance = m_instancia;
    classe.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A class brush given as a system colour index plus one is the Win32 convention for that
    // colour.
    classe.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    classe.lpszClassName = kClasseDaJanela;
    classe.hIcon = LoadIconW(m_instancia, MAKEINTRESOURCEW(1));
    RegisterClassExW(&classe);

    // A tab page: a plain parent that hands its controls' messages on.
    WNDCLASSEXW pagina{};
    // No class brush: procedimentoDaPagina fills the background itself on WM_ERASEBKGND.
    pagina.cbSize = sizeof(pagina);
    pagina.lpfnWndProc = &JanelaWin32::procedimentoDaPagina;
    pagina.hInstance = m_instancia;
    pagina.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    pagina.lpszClassName = kClasseDaPagina;
    RegisterClassExW(&pagina);
}

// Controls start at zero size; moverControles places them later. For a child window the HMENU slot
// carries the control id, which GetDlgCtrlID and WM_COMMAND report back.
HWND JanelaWin32::criar(const LinhaDeControle& linha, HWND pai) {
    const HWND controle = CreateWindowExW(
        linha.estiloEx, linha.classe, linha.texto, WS_CHILD | WS_CLIPSIBLINGS | linha.estilo, 0, 0,
        0, 0, pai, reinterpret_cast<HMENU>(static_cast<INT_PTR>(linha.id)), m_instancia, nullptr);
    // TTF_IDISHWND makes the control's handle the tool id, and TTF_SUBCLASS lets the tooltip watch
    // the control's mouse messages itself, so no relaying is needed. Rows without a tip, or no
    // tooltip window, are skipped.
    if (linha.dica && m_dicas) {
        TTTOOLINFOW dica{};
        dica.cbSize = sizeof(dica);
        dica.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        dica.hwnd = m_janela;
        dica.uId = reinterpret_cast<UINT_PTR>(controle);
        dica.lpszText = const_cast<wchar_t*>(linha.dica);
        SendMessageW(m_dicas, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&dica));
    }
    // TRUE keeps the cue text visible even while the box has focus.
    if (linha.textoDeFundo)
        SendMessageW(controle, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(linha.textoDeFundo));
    return controle;
}

void JanelaWin32::criarControles() {
    // TTS_ALWAYSTIP shows tips even when the window is not active. This window must exist before
    // criar runs, or no tips are added.
    m_dicas = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_janela,
                              nullptr, m_instancia, nullptr);

    // The pages lie above the tab control, which draws their frame.
    for (std::size_t i = 0; i < abas().size(); ++i) {
        // Pages have no WS_VISIBLE; mostrarPagina shows one. Each page carries its tab's id.
        m_paginas[i] = CreateWindowExW(WS_EX_CONTROLPARENT, kClasseDaPagina, abas()[i].titulo,
                                       WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, m_janela,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(abas()[i].id)),
                                       m_instancia, nullptr);
    }
    m_abas = criar(linhaDasAbas(), m_janela);
    // Tabs are inserted in the same order as the pages, so the index TCM_GETCURSEL returns is also
    // the index into m_paginas.
    for (std::size_t i = 0; i < abas().size(); ++i) {
        TCITEMW aba{};
        aba.mask = TCIF_TEXT;
        aba.pszText = const_cast<wchar_t*>(abas()[i].titulo);
        SendMessageW(m_abas, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&aba));
    }

    // m_linhas gets exactly one handle per table row, in table order. aplicarLayout and
    // moverControles index it in step with tabelaDeControles().
    for (const LinhaDeControle& linha : tabelaDeControles()) {
        const HWND controle = criar(linha, pagina(linha.pai));
        m_linhas.push_back(controle);
        // Only ids from kBaseDosControles up to kQuantosControles past it are stored for
        // controle(); for example, id kBaseDosControles+3 goes to slot 3. Other rows are reached
        // through m_linhas or their own fields.
        const int indice = linha.id - kBaseDosControles;
        if (indice >= 0 && indice < static_cast<int>(kQuantosControles))
            m_controles[static_cast<std::size_t>(indice)] = controle;
        if (linha.id == kIdLabel3)
            m_label3 = controle;
        if (linha.id == kIdMemoLog)
            m_memoLog = controle;
    }

    SendMessageW(controle(Controle::editSenha), EM_SETPASSWORDCHAR, L'*', 0);
    // The panels hold more than an edit box's default 32 K characters.
    for (const HWND painel : {controle(Controle::Memo1), m_memoLog})
        SendMessageW(painel, EM_SETLIMITTEXT, 0, 0);
    // The date pickers show day/month/four-digit year.
    for (const Controle data : {Controle::MaskInicio, Controle::MaskFim})
        SendMessageW(controle(data), DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(L"dd/MM/yyyy"));
}

// A Pai that no tab claims, such as the window itself, falls back to the main window.
HWND JanelaWin32::pagina(Pai pai) const {
    for (std::size_t i = 0; i < abas().size(); ++i) {
        if (abas()[i].pagina == pai)
            return m_paginas[i];
    }
    return m_janela;
}

// There is no range check: the Controle value is used directly as the index, as doId produces it.
HWND JanelaWin32::controle(Controle controle) const {
    return m_controles[static_cast<std::size_t>(controle)];
}

// The fixed outer size, the controls' places and fonts, and the icons, for
// `dpi`.
void JanelaWin32::aplicarLayout(UINT dpi) {
    // Set first because moverControles reads m_dpi.
    m_dpi = dpi;
    // The new fonts are built before the old ones go. m_fontes is replaced only after every
    // control has its new font, so until then the controls keep fonts that are still alive.
    auto fontes = std::make_unique<Fontes>(dpi);
    // SWP_NOMOVE keeps the position. The client size this produces is what moverControles measures
    // next.
    SetWindowPos(m_janela, nullptr, 0, 0, escalar(kLarguraExterna, dpi),
                 escalar(kAlturaExterna, dpi), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // FALSE avoids a redraw per control; the InvalidateRect at the end repaints everything once.
    SendMessageW(m_abas, WM_SETFONT, reinterpret_cast<WPARAM>(fontes->mensagem()), FALSE);
    moverControles();

    const auto tabela = tabelaDeControles();
    for (std::size_t i = 0; i < tabela.size(); ++i) {
        const LinhaDeControle& linha = tabela[i];
        // The message font is the default for any row not marked Titulo, Negrito or Fixa.
        HFONT fonte = fontes->mensagem();
        if (linha.fonte == Fonte::Titulo)
            fonte = fontes->titulo();
        else if (linha.fonte == Fonte::Negrito)
            fonte = fontes->negrito();
        else if (linha.fonte == Fonte::Fixa)
            fonte = fontes->fixa();
        SendMessageW(m_linhas[i], WM_SETFONT, reinterpret_cast<WPARAM>(fonte), FALSE);
    }
    m_fontes = std::move(fontes);

    for (std::size_t i = 0; i < tabela.size(); ++i) {
        if (tabela[i].id == kIdImage1) {
            // The logo is a static control (STM_SETICON) and the close control is a button
            // (BM_SETIMAGE). Both are reloaded at the size scaled for this DPI.
            trocarIcone(m_logo, carregarIcone(m_instancia, 1, escalar(32, dpi)));
            SendMessageW(m_linhas[i], STM_SETICON, reinterpret_cast<WPARAM>(m_logo), 0);
        } else if (tabela[i].id == kIdBtFechar) {
            trocarIcone(m_iconeFechar, carregarIcone(m_instancia, 2, escalar(20, dpi)));
            SendMessageW(m_linhas[i], BM_SETIMAGE, IMAGE_ICON,
                         reinterpret_cast<LPARAM>(m_iconeFechar));
        }
    }
    trocarIcone(m_iconeGrande, carregarIcone(m_instancia, 1, escalar(32, dpi)));
    trocarIcone(m_iconePequeno, carregarIcone(m_instancia, 1, escalar(16, dpi)));
    // The window's own icons replace the class icon with sizes for this DPI.
    SendMessageW(m_janela, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_iconeGrande));
    SendMessageW(m_janela, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_iconePequeno));
    InvalidateRect(m_janela, nullptr, TRUE);
}

void JanelaWin32::moverControles() {
    const UINT dpi = m_dpi;
    const SIZE cliente = tamanho96(m_janela, dpi);
    // Example: a client area 1000 units wide against a design width of 980 gives sobraX = 20. A
    // smaller window gives a negative sobra.
    const int sobraX = cliente.cx - kLarguraDoProjeto;
    const int sobraY = cliente.cy - kAlturaDoProjeto;
    const RECT abas = lugar(linhaDasAbas(), sobraX, sobraY, dpi);
    mover(m_abas, abas);
    RECT area = abas;
    // With FALSE, TCM_ADJUSTRECT turns the tab control's rectangle into its display area. Every
    // page is given that same rectangle.
    SendMessageW(m_abas, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    for (const HWND pagina : m_paginas)
        mover(pagina, area);
    // All pages share one rectangle, so page 0's size serves for all of them.
    const SIZE naPagina = tamanho96(m_paginas[0], dpi);

    // As the Qt layout does: what stays in view of the address rows (its
    // warning) moves to their top, and the rows below follow it.
    const auto visivel = [this](Controle c) {
        // The control's own WS_VISIBLE bit is read rather than IsWindowVisible, which would report
        // false for any control on a page that is not shown.
        return (GetWindowLongW(controle(c), GWL_STYLE) & WS_VISIBLE) != 0;
    };
    const bool recolher = !visivel(Controle::edt_api);
    const auto tabela = tabelaDeControles();
    // Example: with a 60-unit gap between the address rows and the rows below, and a visible
    // 13-unit warning, subir = 60 - 15 = 45. The warning goes to the top of the address rows, and
    // the rows below rise by 45.
    int subir = kAbaixoDoEndereco - kTopoDoEndereco;
    for (const LinhaDeControle& linha : tabela) {
        if (linha.id == idDoControle(Controle::lbAvisoApi) && visivel(Controle::lbAvisoApi))
            subir -= linha.altura + 2;
    }
    for (std::size_t i = 0; i < tabela.size(); ++i) {
        // A copy, so the table keeps its y. Each call derives positions from the table again, so
        // collapsing never accumulates.
        LinhaDeControle linha = tabela[i];
        const bool naJanela = linha.pai == Pai::Janela;
        if (recolher && linha.pai == Pai::Configuracoes) {
            if (linha.id == idDoControle(Controle::lbAvisoApi))
                linha.y = kTopoDoEndereco;
            else if (linha.y >= kAbaixoDoEndereco)
                linha.y -= subir;
        }
        // Window children use the window's extra room; page children use the page's room against
        // the page's design size.
        mover(m_linhas[i], lugar(linha, naJanela ? sobraX : naPagina.cx - kLarguraDaPagina,
                                 naJanela ? sobraY : naPagina.cy - kAlturaDaPagina, dpi));
    }
    InvalidateRect(m_janela, nullptr, TRUE);
}

// An index outside the pages, such as -1 when no tab is selected, hides every page.
void JanelaWin32::mostrarPagina(int indice) {
    for (std::size_t i = 0; i < m_paginas.size(); ++i)
        ShowWindow(m_paginas[i], static_cast<int>(i) == indice ? SW_SHOW : SW_HIDE);
}

// Centred on the work area of the monitor the window is on, at that
// monitor's DPI.
void JanelaWin32::centrar() {
    // If the window lies on no monitor, the primary one is used. If the monitor info cannot be
    // read, the position is left alone.
    const HMONITOR monitor = MonitorFromWindow(m_janela, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(monitor, &info))
        return;
    const RECT& area = info.rcWork;
    const int largura = escalar(kLarguraExterna, m_dpi);
    const int altura = escalar(kAlturaExterna, m_dpi);
    // Example: a work area from 0 to 1920 and a width of 1000 put the left edge at 460.
    SetWindowPos(m_janela, nullptr, area.left + (area.right - area.left - largura) / 2,
                 area.top + (area.bottom - area.top - altura) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Moving the window can land it on a monitor with another DPI; the layout is then redone for
    // that DPI.
    if (const UINT dpi = dpiDaJanela(m_janela); dpi != m_dpi)
        aplicarLayout(dpi);
}

}  // namespace corvexa::shell::win32
