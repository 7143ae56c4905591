#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/DateTime.h"
#include "shell/desktop/SyncStatus.h"
#include "shell/desktop/TrayLook.h"

namespace corvexa::shell {

// The main window's controls that the presenter reads or sets, in one list
// that makes both the enumeration and the controls' object names, so the
// two cannot drift apart. Each view maps them to its own widgets.
// clang-format off
#define CORVEXA_FORM1_CONTROLES(X)                                                         \
    /* Top row and status. */                                                              \
    X(Labversao) X(lbAtualizacao) X(lbStatus) X(btSair)                                    \
    /* "Configurações". */                                                                 \
    X(pnEmail) X(lb_api) X(edt_api) X(lbAvisoApi) X(editMinutos) X(btn_ligar)             \
    X(btnDesligar) X(chkIniciarWindows) X(chk_notificacao) X(chkSincVendas) X(chkSincNFe) \
    X(chkVendasApp) X(chkPagareReceber) X(chkQualidade) X(chkPeriodo) X(chkEstoqueUn)     \
    X(chkEstoqueGeral)                                                                     \
    /* "JSON". */                                                                          \
    X(Memo1)                                                                               \
    /* "Empresa". */                                                                       \
    X(DBEdit_fantasia) X(DBEdit_razao) X(DBEdit_cnpj) X(DBEdit_responsavel)               \
    X(DBEdit_email) X(Label4) X(edt_api2) X(lbAvisoApi2) X(editSenha)                     \
    X(cxButton_enviar_empresa)                                                             \
    /* Below the tabs and the log group. */                                                \
    X(cxBtn_sync) X(edtEmpresa) X(lbAvisoNovoenvio) X(MaskInicio) X(MaskFim) X(lbDatahora) \
    X(lbcontagem)
// clang-format on

#define CORVEXA_CONTROLE_ENUM(nome) nome,
enum class Controle { CORVEXA_FORM1_CONTROLES(CORVEXA_CONTROLE_ENUM) };
#undef CORVEXA_CONTROLE_ENUM

#define CORVEXA_CONTROLE_UM(nome) +1
inline constexpr std::size_t kQuantosControles = 0 CORVEXA_FORM1_CONTROLES(CORVEXA_CONTROLE_UM);
#undef CORVEXA_CONTROLE_UM

// The control's object name ("editMinutos"), and back: nothing for a name
// that is no control.
std::string_view nomeDoControle(Controle controle);
std::optional<Controle> controlePorNome(std::string_view nome);

// What the presenter asks of a window. Everything is called on the
// interface thread, except acordar().
class Form1View {
public:
    virtual ~Form1View() = default;

    // Controls: text boxes, labels, buttons' captions, the JSON panel.
    // A text box shows a long text from its beginning.
    virtual std::string texto(Controle controle) const = 0;
    virtual void definirTexto(Controle controle, const std::string& texto) = 0;
    virtual bool marcado(Controle controle) const = 0;
    virtual void marcar(Controle controle, bool marcado) = 0;
    virtual void habilitar(Controle controle, bool habilitado) = 0;
    virtual void mostrarControle(Controle controle, bool visivel) = 0;
    // The date pickers (whole dates).
    virtual DateTime data(Controle controle) const = 0;
    virtual void definirData(Controle controle, const DateTime& data) = 0;
    // A text box that takes digits only, at most `maximo` of them, typed or
    // pasted.
    virtual void limitarDigitos(Controle controle, int maximo) = 0;

    // The log panel.
    virtual void acrescentarLog(const std::string& linha) = 0;
    virtual void removerPrimeirasLinhas(std::size_t quantas) = 0;
    virtual void limparLog() = 0;

    // The window: shown in its normal state and brought to the front, or
    // hidden and minimised; closing it runs the presenter's FormClose and
    // ends the window system's loop.
    virtual void mostrarJanela() = 0;
    virtual void esconderJanela() = 0;
    virtual bool janelaVisivel() const = 0;
    virtual void fecharJanela() = 0;
    // "Força Fechamento": the process ends at once, without FormClose.
    virtual void encerrarJa() = 0;
    // A busy pointer over the window while the worker runs a click's job.
    virtual void ocupado(bool sim) = 0;
    // Lets pending interface events run (the menu restore does so).
    virtual void processarEventos() = 0;

    // The tray icon: visibility, the badge and hint of the runs' state (the
    // badge drawn as TrayLook says), its balloon and its menu, whose items
    // the view shows in the order given and hands back to menuClick().
    virtual void mostrarIcone(bool visivel) = 0;
    virtual bool iconeVisivel() const = 0;
    virtual void definirEstado(SyncStatus::State estado, const std::string& dica) = 0;
    virtual void mostrarBalao(const std::string& titulo, const std::string& texto) = 0;
    virtual void definirMenu(const std::vector<TrayMenuEntry>& menu) = 0;

    // An error in a message box. It may return at once or only once it is
    // answered (a modal box); either way events go on behind it: runs, the
    // countdown, the worker's results.
    virtual void mostrarErro(const std::string& texto) = 0;
    // A yes/no question; true for yes.
    virtual bool perguntar(const std::string& pergunta) = 0;
    // Opens a file with the desktop's program for it; false when it could
    // not. A view that learns so only later calls the presenter's
    // arquivoNaoAbriu().
    virtual bool abrirArquivo(const std::filesystem::path& arquivo) = 0;

    // Timer1: one tick a second to the presenter's Timer1Timer while running.
    virtual void iniciarTimer() = 0;
    virtual void pararTimer() = 0;

    // From any thread: call the presenter's drenar() soon on the interface
    // thread. Once the window is gone it may do nothing.
    virtual void acordar() = 0;
};

}  // namespace corvexa::shell
