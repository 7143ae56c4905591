/*
 * Holds the main window's layout as constant data: one LinhaDeControle per control, giving its
 * parent, window class, caption, styles, 96-DPI rectangle, id, anchoring, font, colour and
 * optional tooltip and cue text. It also holds the three tab captions and the tab control's own
 * row. Nothing here creates a window. The three accessors at the end return views of these
 * namespace-scope constants, which live for the whole run. Rows reference the ids from
 * ControlIds.h either directly or through the id helper.
 */
#include "shell/desktop/win32/Layout.h"

#include <commctrl.h>

#include <array>

#include "shell/desktop/win32/ControlIds.h"

namespace corvexa::shell::win32 {

namespace {

// These are the class names of the standard Win32 controls the rows create; STATIC also draws the
// icon, the etched footer frame and every caption.
constexpr wchar_t kStatic[] = L"STATIC";
constexpr wchar_t kEdit[] = L"EDIT";
constexpr wchar_t kButton[] = L"BUTTON";
// The date picker is a common control, so its class exists only once the date classes have been
// registered with InitCommonControlsEx.
constexpr const wchar_t* kDatetimePicker = DATETIMEPICK_CLASSW;

constexpr DWORD kVisivel = WS_VISIBLE;
// SS_NOPREFIX shows an ampersand as itself instead of underlining the next letter. SS_CENTERIMAGE
// centres a single line vertically in the row's height, so the 23-pixel A CADA caption lines up
// with the 23-pixel minutes box beside it.
constexpr DWORD kRotulo = SS_LEFT | SS_NOPREFIX | SS_CENTERIMAGE | kVisivel;
// Warnings wrap and start hidden: the presenter shows them.
constexpr DWORD kAviso = SS_LEFT | SS_NOPREFIX;
// Single-line boxes scroll sideways instead of stopping at their edge. kBorda goes in the estiloEx
// column because WS_EX_CLIENTEDGE is an extended style.
constexpr DWORD kCaixa = ES_AUTOHSCROLL | WS_TABSTOP | kVisivel;
// Rows using kBotao show at once. LIGAR, DESLIGAR and the exit button spell out their styles
// without WS_VISIBLE, so they are created hidden and shown later.
constexpr DWORD kBotao = BS_PUSHBUTTON | WS_TABSTOP | kVisivel;
constexpr DWORD kMarca = BS_AUTOCHECKBOX | WS_TABSTOP | kVisivel;
// Group boxes take no tab stop. They and the captions nothing looks up all use kIdRotulo, so many
// rows share that one id and cannot be told apart by it.
constexpr DWORD kGrupo = BS_GROUPBOX | kVisivel;
constexpr DWORD kData = DTS_SHORTDATEFORMAT | WS_TABSTOP | kVisivel;
constexpr DWORD kBorda = WS_EX_CLIENTEDGE;

// Shortens the rows: id(C::btSair) reads as idDoControle(Controle::btSair). Rows for controls
// without a Controle member use the kId constants directly.
constexpr int id(Controle controle) {
    return idDoControle(controle);
}

using C = Controle;
using P = Pai;

// The tab control sits at (8, 44) and is 392 x 400. The sync button below it starts at 44 + 400 +
// 6 = 450, and the Logs group to its right starts at 8 + 392 + 8 = 408. It grows both ways,
// sharing the extra client room with the rows anchored beside and below it.
const LinhaDeControle kAbas = {
    P::Janela,       WC_TABCONTROLW,     L"", WS_TABSTOP | kVisivel, 0, 8, 44, 392, 400,
    kIdPageControl1, kCresceX | kCresceY};

// clang-format off
const std::array kTabela = {
    // Top row.
    LinhaDeControle{P::Janela, kStatic, L"Corvexa", kRotulo | SS_NOTIFY, 0, 8, 6, 104, 32, kIdLabel3, kFixo, Fonte::Titulo},
    LinhaDeControle{P::Janela, kStatic, L"", SS_ICON | SS_REALSIZECONTROL | kVisivel, 0, 116, 6, 32, 32, kIdImage1},
    LinhaDeControle{P::Janela, kStatic, L"Versão", kRotulo, 0, 156, 4, 356, 18, id(C::Labversao)},
    LinhaDeControle{P::Janela, kStatic, L"", kRotulo | SS_ENDELLIPSIS, 0, 156, 22, 356, 16, id(C::lbAtualizacao)},
    LinhaDeControle{P::Janela, kButton, L"Sair do Corvexa", BS_PUSHBUTTON | WS_TABSTOP, 0, 518, 9, 120, 26, id(C::btSair), kMoveX, Fonte::Mensagem, Cor::Normal, L"Sem bandeja do sistema: encerra o programa"},
    LinhaDeControle{P::Janela, kButton, L"", BS_PUSHBUTTON | BS_ICON | BS_FLAT | WS_TABSTOP | kVisivel, 0, 646, 6, 32, 32, kIdBtFechar, kMoveX, Fonte::Mensagem, Cor::Normal, L"Minimizar para a bandeja"},

    // "Configurações".
    LinhaDeControle{P::Configuracoes, kStatic, L"Email vinculado a empresa", kRotulo, 0, 6, 6, 368, 18, kIdRotulo},
    LinhaDeControle{P::Configuracoes, kEdit, L"", kCaixa, kBorda, 6, 24, 368, 23, id(C::pnEmail), kFixo, Fonte::Mensagem, Cor::Normal, L"Email", L"Email"},
    LinhaDeControle{P::Configuracoes, kStatic, L"Api envio Jason", kRotulo, 0, 6, 52, 368, 18, id(C::lb_api)},
    LinhaDeControle{P::Configuracoes, kEdit, L"", kCaixa, kBorda, 6, 70, 368, 23, id(C::edt_api), kFixo, Fonte::Mensagem, Cor::Normal, L"Caminho da Api Jason", L"Caminho da Api Jason"},
    LinhaDeControle{P::Configuracoes, kStatic, L"", kAviso, 0, 6, 95, 368, 28, id(C::lbAvisoApi), kFixo, Fonte::Mensagem, Cor::Aviso},
    LinhaDeControle{P::Configuracoes, kStatic, L"A CADA", kRotulo, 0, 16, 147, 50, 23, kIdRotulo},
    LinhaDeControle{P::Configuracoes, kEdit, L"", kCaixa | ES_CENTER, kBorda, 68, 147, 56, 23, id(C::editMinutos)},
    LinhaDeControle{P::Configuracoes, kStatic, L"MINUTOS", kRotulo, 0, 130, 147, 70, 23, kIdRotulo},
    // LIGAR and DESLIGAR share one place: one of them shows.
    LinhaDeControle{P::Configuracoes, kButton, L"LIGAR", BS_PUSHBUTTON | WS_TABSTOP, 0, 254, 145, 110, 27, id(C::btn_ligar)},
    LinhaDeControle{P::Configuracoes, kButton, L"DESLIGAR", BS_PUSHBUTTON | WS_TABSTOP, 0, 254, 145, 110, 27, id(C::btnDesligar)},
    LinhaDeControle{P::Configuracoes, kButton, L"Sincronizar Automático", kGrupo, 0, 6, 124, 368, 56, kIdRotulo},
    LinhaDeControle{P::Configuracoes, kButton, L"Iniciar com Windows ", kMarca, 0, 10, 186, 180, 22, id(C::chkIniciarWindows)},
    LinhaDeControle{P::Configuracoes, kButton, L"Notificação do Sync", kMarca, 0, 196, 186, 178, 22, id(C::chk_notificacao)},
    LinhaDeControle{P::Configuracoes, kButton, L"Sincronizar Vendas", kMarca, 0, 10, 210, 180, 22, id(C::chkSincVendas)},
    LinhaDeControle{P::Configuracoes, kButton, L"Sincronizar NFe", kMarca, 0, 196, 210, 178, 22, id(C::chkSincNFe)},
    LinhaDeControle{P::Configuracoes, kButton, L"Vendas APP", kMarca, 0, 10, 234, 180, 22, id(C::chkVendasApp)},
    LinhaDeControle{P::Configuracoes, kButton, L"Pagar e Receber", kMarca, 0, 196, 234, 178, 22, id(C::chkPagareReceber)},
    LinhaDeControle{P::Configuracoes, kButton, L"Qualidade", kMarca, 0, 10, 258, 180, 22, id(C::chkQualidade)},
    LinhaDeControle{P::Configuracoes, kButton, L"Enviar Completo", kMarca, 0, 196, 258, 178, 22, id(C::chkPeriodo)},
    LinhaDeControle{P::Configuracoes, kButton, L"UND", kMarca, 0, 16, 306, 90, 22, id(C::chkEstoqueUn)},
    LinhaDeControle{P::Configuracoes, kButton, L"Padrao", kMarca, 0, 112, 306, 120, 22, id(C::chkEstoqueGeral)},
    LinhaDeControle{P::Configuracoes, kButton, L"Tipo", kGrupo, 0, 6, 286, 368, 50, kIdRotulo},

    // "JSON": the text the next dashboard post sends.
    LinhaDeControle{P::Json, kEdit, L"", ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | kVisivel, kBorda, 2, 2, 376, 356, id(C::Memo1), kCresceX | kCresceY, Fonte::Fixa, Cor::Amarela},

    // "Empresa".
    LinhaDeControle{P::Empresa, kStatic, L"Nome Fantasia", kRotulo, 0, 14, 22, 352, 16, kIdRotulo},
    LinhaDeControle{P::Empresa, kEdit, L"", kCaixa, kBorda, 14, 38, 352, 22, id(C::DBEdit_fantasia)},
    LinhaDeControle{P::Empresa, kStatic, L"Razão Social", kRotulo, 0, 14, 61, 352, 16, kIdRotulo},
    LinhaDeControle{P::Empresa, kEdit, L"", kCaixa, kBorda, 14, 77, 352, 22, id(C::DBEdit_razao)},
    LinhaDeControle{P::Empresa, kStatic, L"CNPJ", kRotulo, 0, 14, 100, 352, 16, kIdRotulo},
    LinhaDeControle{P::Empresa, kEdit, L"", kCaixa, kBorda, 14, 116, 352, 22, id(C::DBEdit_cnpj)},
    LinhaDeControle{P::Empresa, kStatic, L"Responsável pela Empresa", kRotulo, 0, 14, 139, 352, 16, kIdRotulo},
    LinhaDeControle{P::Empresa, kEdit, L"", kCaixa, kBorda, 14, 155, 352, 22, id(C::DBEdit_responsavel)},
    LinhaDeControle{P::Empresa, kStatic, L"Email", kRotulo, 0, 14, 178, 352, 16, kIdRotulo},
    LinhaDeControle{P::Empresa, kEdit, L"", kCaixa, kBorda, 14, 194, 352, 22, id(C::DBEdit_email)},
    LinhaDeControle{P::Empresa, kButton, L"Dados da Empresa", kGrupo, 0, 6, 2, 368, 222, kIdRotulo},
    LinhaDeControle{P::Empresa, kStatic, L"Api Cadastro", kRotulo, 0, 6, 230, 92, 23, id(C::Label4)},
    LinhaDeControle{P::Empresa, kEdit, L"", kCaixa, kBorda, 100, 230, 274, 23, id(C::edt_api2), kFixo, Fonte::Mensagem, Cor::Normal, L"Caminho Api de Cadastro", L"Caminho Api de Cadastro"},
    LinhaDeControle{P::Empresa, kStatic, L"", kAviso, 0, 100, 255, 274, 28, id(C::lbAvisoApi2), kFixo, Fonte::Mensagem, Cor::Aviso},
    LinhaDeControle{P::Empresa, kStatic, L"Senha", kRotulo, 0, 6, 285, 92, 23, kIdRotulo},
    LinhaDeControle{P::Empresa, kEdit, L"", kCaixa | ES_PASSWORD, kBorda, 100, 285, 274, 23, id(C::editSenha)},
    LinhaDeControle{P::Empresa, kButton, L"Enviar dados da Empresa", kBotao, 0, 6, 316, 368, 30, id(C::cxButton_enviar_empresa)},

    // Below the tabs.
    LinhaDeControle{P::Janela, kButton, L"Sincronizar com banco web", kBotao, 0, 8, 450, 392, 34, id(C::cxBtn_sync), kMoveY | kCresceX, Fonte::Negrito},
    LinhaDeControle{P::Janela, kStatic, L"Corvexa", kRotulo | SS_ENDELLIPSIS, 0, 8, 490, 392, 18, id(C::lbStatus), kMoveY | kCresceX},

    // The "Logs" group on the right.
    LinhaDeControle{P::Janela, kEdit, L"", ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | kVisivel, 0, 416, 62, 254, 318, kIdMemoLog, kMoveX | kCresceY, Fonte::Mensagem, Cor::Branca},
    LinhaDeControle{P::Janela, kEdit, L"", kCaixa, kBorda, 416, 386, 254, 23, id(C::edtEmpresa), kMoveX | kMoveY, Fonte::Mensagem, Cor::Normal, L"Caminho da Api Jason", L"Caminho da Api Jason"},
    LinhaDeControle{P::Janela, kStatic, L"", kAviso, 0, 416, 411, 254, 28, id(C::lbAvisoNovoenvio), kMoveX | kMoveY, Fonte::Mensagem, Cor::Aviso},
    LinhaDeControle{P::Janela, kDatetimePicker, L"", kData, 0, 416, 442, 124, 24, id(C::MaskInicio), kMoveX | kMoveY},
    LinhaDeControle{P::Janela, kDatetimePicker, L"", kData, 0, 546, 442, 124, 24, id(C::MaskFim), kMoveX | kMoveY},
    LinhaDeControle{P::Janela, kStatic, L"....", kRotulo | SS_ENDELLIPSIS, 0, 420, 474, 126, 18, id(C::lbDatahora), kMoveX | kMoveY},
    LinhaDeControle{P::Janela, kStatic, L"....", kRotulo | SS_RIGHT, 0, 548, 474, 118, 18, id(C::lbcontagem), kMoveX | kMoveY},
    LinhaDeControle{P::Janela, kStatic, L"", SS_ETCHEDFRAME | kVisivel, 0, 416, 471, 254, 24, kIdPnRodape, kMoveX | kMoveY},
    LinhaDeControle{P::Janela, kButton, L"Logs", kGrupo, 0, 408, 44, 270, 464, kIdGbLogs, kMoveX | kCresceY},
};
// clang-format on

const std::array kAbasDaJanela = {
    Aba{L"Configurações", Pai::Configuracoes, kIdTabSheet1},
    Aba{L"JSON", Pai::Json, kIdTabSheet2},
    Aba{L"Empresa", Pai::Empresa, kIdTabSheet3},
};

}  // namespace

// The outer rows fit the 686 x 516 design area with an 8-pixel margin: the Logs group runs from x
// = 408 to 408 + 270 = 678 and from y = 44 to 44 + 464 = 508. On Configurações the address rows
// run from y = 52 to 123, where the 28-pixel warning at 95 ends. The automatic-sync group
// therefore starts at 124, 72 pixels lower.
std::span<const LinhaDeControle> tabelaDeControles() {
    return kTabela;
}

// The tabs come in caption order: Configurações, JSON, Empresa. Each one's Pai names the page
// whose rows in kTabela it shows.
std::span<const Aba> abas() {
    return kAbasDaJanela;
}

// kTabela does not hold this row, so a caller walking tabelaDeControles never meets it.
const LinhaDeControle& linhaDasAbas() {
    return kAbas;
}

}  // namespace corvexa::shell::win32
