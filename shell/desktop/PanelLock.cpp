/*
 * Lists the controls the settings lock governs as a static table, each with the property it
 * toggles.
 */
#include "shell/desktop/PanelLock.h"

namespace corvexa::shell {

namespace {

using C = Controle;
using P = PanelLock::Property;

// controls() returns this array unchanged, so callers see these entries in this order; four are
// hidden and the other twelve disabled.
constexpr PanelLock::Governed kControls[] = {
    {C::cxButton_enviar_empresa, P::Enabled},
    {C::edt_api2, P::Visible},
    {C::Label4, P::Visible},
    {C::edt_api, P::Visible},
    {C::lb_api, P::Visible},
    {C::chkSincNFe, P::Enabled},
    {C::chk_notificacao, P::Enabled},
    {C::chkSincVendas, P::Enabled},
    {C::chkIniciarWindows, P::Enabled},
    {C::editMinutos, P::Enabled},
    {C::chkVendasApp, P::Enabled},
    {C::chkPagareReceber, P::Enabled},
    {C::chkEstoqueUn, P::Enabled},
    {C::chkEstoqueGeral, P::Enabled},
    {C::chkQualidade, P::Enabled},
    {C::edtEmpresa, P::Enabled},
};

}  // namespace

std::span<const PanelLock::Governed> PanelLock::controls() {
    // The span views static storage, so it stays valid for the whole program.
    return kControls;
}

}  // namespace corvexa::shell
