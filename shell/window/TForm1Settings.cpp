// The settings panel: the access code and the two buttons that save.
#include <QMessageBox>

#include "shell/AutoSyncButtons.h"
#include "shell/PanelLock.h"
#include "shell/TrayRules.h"
#include "shell/window/TForm1.h"
#include "ui_Principal.h"

namespace corvexa::shell {

// This runs on every change of the code box, so the panel locks again as soon as the text stops
// matching. Each listed control is looked up by object name, and names absent from the form are
// skipped.
void TForm1::editSenhaChange() {
    const bool aberto =
        PanelLock::desbloqueia(m_programa->settings(), ui->editSenha->text().toStdString());
    for (const PanelLock::Controle& controle : PanelLock::controles()) {
        auto* widget = findChild<QWidget*>(QString::fromLatin1(
            controle.nome.data(), static_cast<qsizetype>(controle.nome.size())));
        if (!widget)
            continue;
        if (controle.propriedade == PanelLock::Propriedade::Habilitado) {
            widget->setEnabled(aberto);
        } else {
            widget->setVisible(aberto);
        }
    }
}

// Each address box drives its own warning label: an empty warning hides the label, and any other
// text shows it.
void TForm1::mostrarAvisos() {
    const std::pair<QLineEdit*, QLabel*> pares[] = {{ui->edt_api, ui->lbAvisoApi},
                                                    {ui->edt_api2, ui->lbAvisoApi2},
                                                    {ui->edtEmpresa, ui->lbAvisoNovoenvio}};
    for (const auto& [caixa, aviso] : pares) {
        const QString texto = QString::fromStdString(avisoEndereco(caixa->text().toStdString()));
        aviso->setText(texto);
        aviso->setVisible(!texto.isEmpty());
    }
}

// This builds the settings the save buttons write without changing the engine's copy. The settings
// are copied and only the fields that have a control on the panel are replaced.
AppSettings TForm1::configuracoesDoPainel() const {
    // What the panel does not edit (cafile, installation values) stays as loaded.
    AppSettings s = m_programa->settings();
    s.tempo = ui->editMinutos->text().toStdString();
    s.email = ui->pnEmail->text().toStdString();
    s.api = ui->edt_api->text().toStdString();
    s.api2 = ui->edt_api2->text().toStdString();
    s.novoenvio = ui->edtEmpresa->text().toStdString();
    s.inciarwindows = ui->chkIniciarWindows->isChecked();
    s.SincVendas = ui->chkSincVendas->isChecked();
    s.SincNFe = ui->chkSincNFe->isChecked();
    s.notificacao = ui->chk_notificacao->isChecked();
    s.VendasApp = ui->chkVendasApp->isChecked();
    s.PagareReceber = ui->chkPagareReceber->isChecked();
    s.Estoque_UND = ui->chkEstoqueUn->isChecked();
    s.Estoque_GERAL = ui->chkEstoqueGeral->isChecked();
    s.Qualidade = ui->chkQualidade->isChecked();
    return s;
}

namespace {

// These callbacks are shared by both save buttons. janela and trava are captured by reference, so
// the returned actions are only good while the window lives.
AcoesLigado acoesDosBotoes(TForm1& janela, const Pastas& pastas, const AppSettings& painel,
                           std::unique_ptr<platform::SingleInstanceLock>& trava) {
    AcoesLigado acoes;
    const std::vector<std::string> argumentos = pastas.argumentos();
    acoes.salvar = [configDir = pastas.config, painel, argumentos](const std::string& liga) {
        // The start-with-system entry is applied with the same command-line arguments the program
        // was given. The inner callback refers to the copy held by acoes.salvar.
        salvaConfiguracoes(configDir, painel, liga, [&argumentos](bool querida) {
            platform::applyStartupEntry(querida, argumentos);
        });
    };
    // This blocks on a modal Yes/No box titled like the window; any answer other than Yes yields
    // false.
    acoes.perguntar = [&janela](const std::string& pergunta) {
        return QMessageBox::question(&janela, janela.windowTitle(),
                                     QString::fromStdString(pergunta),
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    acoes.reiniciar = [&trava, argumentos] {
        // The new copy must find the lock free; whether it started is not checked.
        trava.reset();
        platform::startProgram(platform::executablePath(), argumentos);
    };
    acoes.fechar = [&janela] { janela.close(); };
    return acoes;
}

}  // namespace

// Only the two window-specific actions are added here. shell::btn_ligarClick receives all of them
// and decides which to call.
void TForm1::btn_ligarClick() {
    AcoesLigado acoes = acoesDosBotoes(*this, m_pastas, configuracoesDoPainel(), m_trava);
    acoes.mostrarErro = [this](const std::string& erro) {
        mostrarErro(QString::fromStdString(erro));
    };
    // Swaps the buttons so that only Desligar is offered afterwards.
    acoes.mostrarDesligar = [this] {
        ui->btnDesligar->show();
        ui->btn_ligar->hide();
    };
    shell::btn_ligarClick(acoes);
}

// Unlike the Ligar button, no mostrarDesligar action is given here.
void TForm1::btnDesligarClick() {
    AcoesLigado acoes = acoesDosBotoes(*this, m_pastas, configuracoesDoPainel(), m_trava);
    acoes.mostrarErro = [this](const std::string& erro) {
        mostrarErro(QString::fromStdString(erro));
    };
    shell::btnDesligarClick(acoes);
}

}  // namespace corvexa::shell
