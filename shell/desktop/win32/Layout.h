#pragma once

#include <windows.h>

#include <span>

// The main window's controls, one row each, in 96-DPI units. The table is
// drawn for the smallest client area a 702 x 553 window leaves on the
// desktops we know; what a thinner frame leaves over goes to the controls
// marked to grow or move with the edges.
namespace corvexa::shell::win32 {

inline constexpr int kLarguraExterna = 702;
inline constexpr int kAlturaExterna = 553;
inline constexpr int kLarguraDoProjeto = 686;
inline constexpr int kAlturaDoProjeto = 516;
// On "Configurações", the rows of the dashboard address (caption, box,
// warning) start at kTopoDoEndereco and what follows them at
// kAbaixoDoEndereco: with the address hidden the rest moves up.
inline constexpr int kTopoDoEndereco = 52;
inline constexpr int kAbaixoDoEndereco = 124;
// The tab pages, as the table places their controls.
inline constexpr int kLarguraDaPagina = 380;
inline constexpr int kAlturaDaPagina = 360;

// Where a control lives: on the window itself or on one of the tab pages.
enum class Pai { Janela, Configuracoes, Json, Empresa };

enum class Fonte { Mensagem, Titulo, Negrito, Fixa };

// What the extra room (client area beyond the table's) does to a control.
enum Ancora : unsigned {
    kFixo = 0,
    kMoveX = 1,
    kMoveY = 2,
    kCresceX = 4,
    kCresceY = 8,
};

// How a control is painted beyond its class's look.
enum class Cor { Normal, Aviso, Amarela, Branca };

struct LinhaDeControle {
    Pai pai;
    const wchar_t* classe;
    const wchar_t* texto;
    DWORD estilo;  // WS_CHILD and WS_CLIPSIBLINGS come on top of it
    DWORD estiloEx;
    int x, y, largura, altura;
    int id;
    unsigned ancora = kFixo;
    Fonte fonte = Fonte::Mensagem;
    Cor cor = Cor::Normal;
    const wchar_t* dica = nullptr;          // tooltip
    const wchar_t* textoDeFundo = nullptr;  // shown while an edit box is empty
};

// In creation order: a group box comes after its contents, so that it lies
// below them.
std::span<const LinhaDeControle> tabelaDeControles();

// The tabs' captions, in order, and the page each one shows.
struct Aba {
    const wchar_t* titulo;
    Pai pagina;
    int id;
};
std::span<const Aba> abas();

// Where the tab control lies (its pages fill its display area).
const LinhaDeControle& linhaDasAbas();

}  // namespace corvexa::shell::win32
