#include "shell/desktop/Form1View.h"

#include <array>

namespace corvexa::shell {

namespace {

// In the order of the enumeration.
constexpr std::array<std::string_view, kQuantosControles> kNomes = {
    "Labversao",
    "lbStatus",
    "btSair",
    "pnEmail",
    "lb_api",
    "edt_api",
    "lbAvisoApi",
    "editMinutos",
    "btn_ligar",
    "btnDesligar",
    "chkIniciarWindows",
    "chk_notificacao",
    "chkSincVendas",
    "chkSincNFe",
    "chkVendasApp",
    "chkPagareReceber",
    "chkQualidade",
    "chkPeriodo",
    "chkEstoqueUn",
    "chkEstoqueGeral",
    "Memo1",
    "DBEdit_fantasia",
    "DBEdit_razao",
    "DBEdit_cnpj",
    "DBEdit_responsavel",
    "DBEdit_email",
    "Label4",
    "edt_api2",
    "lbAvisoApi2",
    "editSenha",
    "cxButton_enviar_empresa",
    "cxBtn_sync",
    "edtEmpresa",
    "lbAvisoNovoenvio",
    "MaskInicio",
    "MaskFim",
    "lbDatahora",
    "lbcontagem",
};

}  // namespace

std::string_view nomeDoControle(Controle controle) {
    return kNomes[static_cast<std::size_t>(controle)];
}

std::optional<Controle> controlePorNome(std::string_view nome) {
    for (std::size_t i = 0; i < kNomes.size(); ++i) {
        if (kNomes[i] == nome)
            return static_cast<Controle>(i);
    }
    return std::nullopt;
}

}  // namespace corvexa::shell
