#include "shell/desktop/PanelLock.h"

namespace corvexa::shell {

namespace {

using C = Controle;
using P = PanelLock::Propriedade;

constexpr PanelLock::Travado kControles[] = {
    {C::cxButton_enviar_empresa, P::Habilitado},
    {C::edt_api2, P::Visivel},
    {C::Label4, P::Visivel},
    {C::edt_api, P::Visivel},
    {C::lb_api, P::Visivel},
    {C::chkSincNFe, P::Habilitado},
    {C::chk_notificacao, P::Habilitado},
    {C::chkSincVendas, P::Habilitado},
    {C::chkIniciarWindows, P::Habilitado},
    {C::editMinutos, P::Habilitado},
    {C::chkVendasApp, P::Habilitado},
    {C::chkPagareReceber, P::Habilitado},
    {C::chkEstoqueUn, P::Habilitado},
    {C::chkEstoqueGeral, P::Habilitado},
    {C::chkQualidade, P::Habilitado},
    {C::edtEmpresa, P::Habilitado},
};

}  // namespace

std::span<const PanelLock::Travado> PanelLock::controles() {
    return kControles;
}

}  // namespace corvexa::shell
