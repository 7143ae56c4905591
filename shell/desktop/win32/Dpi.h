#pragma once

#include <windows.h>

// Pixels for the window's DPI. The per-monitor functions exist from
// Windows 10 on; older systems get the system DPI.
namespace corvexa::shell::win32 {

UINT dpiDaJanela(HWND janela);

inline int escalar(int valor, UINT dpi) {
    return MulDiv(valor, static_cast<int>(dpi), 96);
}

// The desktop's message font, sized for `dpi`.
LOGFONTW fonteDeMensagem(UINT dpi);

// The fonts of the window's controls for one DPI.
class Fontes {
public:
    explicit Fontes(UINT dpi);
    ~Fontes();
    Fontes(const Fontes&) = delete;
    Fontes& operator=(const Fontes&) = delete;

    HFONT mensagem() const { return m_mensagem; }
    HFONT titulo() const { return m_titulo; }  // the bold 16-point "Corvexa"
    HFONT negrito() const { return m_negrito; }
    HFONT fixa() const { return m_fixa; }  // the JSON panel

private:
    HFONT m_mensagem;
    HFONT m_titulo;
    HFONT m_negrito;
    HFONT m_fixa;
};

}  // namespace corvexa::shell::win32
