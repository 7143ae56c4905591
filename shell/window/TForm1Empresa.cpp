// The "Empresa" tab: the company boxes and the registration button.
#include "shell/window/BackgroundWork.h"
#include "shell/window/TForm1.h"
#include "shell/window/WindowSinks.h"
#include "ui_Principal.h"

namespace corvexa::shell {

// The boxes are read in the aggregate's field order: CNPJ, razão social, fantasia, responsável,
// e-mail. Reordering DadosEmpresa would silently swap what is sent.
DadosEmpresa TForm1::dadosDasCaixas() const {
    return DadosEmpresa{
        ui->DBEdit_cnpj->text().toStdString(), ui->DBEdit_razao->text().toStdString(),
        ui->DBEdit_fantasia->text().toStdString(), ui->DBEdit_responsavel->text().toStdString(),
        ui->DBEdit_email->text().toStdString()};
}

void TForm1::preencherEmpresa(const Empresa& empresa) {
    const DadosEmpresa caixas = caixasDaEmpresa(empresa);
    mostrarTexto(ui->DBEdit_fantasia, caixas.fantasia);
    mostrarTexto(ui->DBEdit_razao, caixas.razao_social);
    mostrarTexto(ui->DBEdit_cnpj, caixas.cnpj);
    mostrarTexto(ui->DBEdit_responsavel, caixas.proprietario);
    mostrarTexto(ui->DBEdit_email, caixas.email);
}

void TForm1::cxButton_enviar_empresaClick() {
    if (recusadoEmExecucao())
        return;
    // From here on, the completion callback's terminarExecucao must run to lower the counter and
    // restore the cursor.
    comecarExecucao();
    const AppSettings& s = m_programa->settings();
    // Everything the job needs is read here on the window thread and copied into the lambda, so
    // the worker never touches a widget. The copy of cadastro still refers to the log and clock
    // members.
    CompanyRegistration cadastro(s.cafile, s.senha_cadastro, m_logComArquivo, m_clock);
    const DadosEmpresa dados = dadosDasCaixas();
    const std::string api2 = ui->edt_api2->text().toStdString();
    m_trabalho->executar(
        [cadastro, dados, api2]() mutable { cadastro.cxButton_enviar_empresaClick(dados, api2); },
        [this](const std::optional<std::string>& erro) { terminarExecucao(erro); });
}

}  // namespace corvexa::shell
