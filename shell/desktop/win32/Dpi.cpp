/*
 * Finds the DPI for a window and builds the window's fonts at that DPI. It uses the per-DPI
 * functions looked up in user32.dll at run time when they exist, and scales the system values by
 * hand otherwise. Fontes derives its four fonts from the message font and deletes them together.
 */
#include "shell/desktop/win32/Dpi.h"

#include <initializer_list>

namespace corvexa::shell::win32 {

namespace {

// Looks the name up in the already loaded user32.dll; a missing function gives null, which every
// caller tests before use.
template <typename Funcao>
Funcao doUser32(const char* nome) {
    return reinterpret_cast<Funcao>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), nome)));
}

UINT dpiDaTela() {
    const HDC tela = GetDC(nullptr);
    const int dpi = GetDeviceCaps(tela, LOGPIXELSY);
    ReleaseDC(nullptr, tela);
    // 96 is the 100% DPI, used when the screen reports none.
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

HFONT criar(LOGFONTW fonte) {
    return CreateFontIndirectW(&fonte);
}

}  // namespace

UINT dpiDaJanela(HWND janela) {
    using GetDpiForWindow = UINT(WINAPI*)(HWND);
    // Looked up once per process. A null window, or a zero result, falls back to the screen DPI.
    static const auto porJanela = doUser32<GetDpiForWindow>("GetDpiForWindow");
    if (porJanela && janela) {
        if (const UINT dpi = porJanela(janela))
            return dpi;
    }
    return dpiDaTela();
}

LOGFONTW fonteDeMensagem(UINT dpi) {
    using ParaDpi = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
    static const auto paraDpi = doUser32<ParaDpi>("SystemParametersInfoForDpi");
    NONCLIENTMETRICSW metricas{};
    metricas.cbSize = sizeof(metricas);
    if (paraDpi && paraDpi(SPI_GETNONCLIENTMETRICS, sizeof(metricas), &metricas, 0, dpi))
        return metricas.lfMessageFont;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metricas), &metricas, 0)) {
        LOGFONTW fonte = metricas.lfMessageFont;
        // These metrics are for the screen DPI, so the height is scaled by dpi over the screen
        // DPI; e.g. -12 at 96 becomes -18 at 144.
        fonte.lfHeight =
            MulDiv(fonte.lfHeight, static_cast<int>(dpi), static_cast<int>(dpiDaTela()));
        return fonte;
    }
    LOGFONTW fonte{};
    // A negative height asks for a character height: 9 points at 96 DPI is -MulDiv(9, 96, 72) =
    // -12 pixels.
    fonte.lfHeight = -MulDiv(9, static_cast<int>(dpi), 72);
    lstrcpynW(fonte.lfFaceName, L"Segoe UI", LF_FACESIZE);
    return fonte;
}

Fontes::Fontes(UINT dpi) {
    LOGFONTW base = fonteDeMensagem(dpi);
    m_mensagem = criar(base);

    LOGFONTW negrito = base;
    negrito.lfWeight = FW_BOLD;
    m_negrito = criar(negrito);

    LOGFONTW titulo = negrito;
    // Fixed at 16 points whatever the message font's size: at 96 DPI, 16 × 96 / 72 = 21.33 rounds
    // to -21.
    titulo.lfHeight = -MulDiv(16, static_cast<int>(dpi), 72);
    m_titulo = criar(titulo);

    // A fixed-pitch face, so that the document's indentation reads as such.
    LOGFONTW fixa = base;
    fixa.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    lstrcpynW(fixa.lfFaceName, L"Consolas", LF_FACESIZE);
    m_fixa = criar(fixa);
}

Fontes::~Fontes() {
    // The four handles are deleted together.
    for (const HFONT fonte : {m_mensagem, m_titulo, m_negrito, m_fixa})
        DeleteObject(fonte);
}

}  // namespace corvexa::shell::win32
