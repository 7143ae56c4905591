#include "shell/desktop/PanelLock.h"

namespace corvexa::shell {

namespace {

using P = PanelLock::Propriedade;

constexpr PanelLock::Controle kControles[] = {
    {"cxButton_enviar_empresa", P::Habilitado},
    {"edt_api2", P::Visivel},
    {"Label4", P::Visivel},
    {"edt_api", P::Visivel},
    {"lb_api", P::Visivel},
    {"chkSincNFe", P::Habilitado},
    {"chk_notificacao", P::Habilitado},
    {"chkSincVendas", P::Habilitado},
    {"chkIniciarWindows", P::Habilitado},
    {"editMinutos", P::Habilitado},
    {"chkVendasApp", P::Habilitado},
    {"chkPagareReceber", P::Habilitado},
    {"chkEstoqueUn", P::Habilitado},
    {"chkEstoqueGeral", P::Habilitado},
    {"chkQualidade", P::Habilitado},
    {"edtEmpresa", P::Habilitado},
};

}  // namespace

std::span<const PanelLock::Controle> PanelLock::controles() {
    return kControles;
}

}  // namespace corvexa::shell
