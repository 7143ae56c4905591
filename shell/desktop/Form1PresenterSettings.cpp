// The settings panel: the access code, the address warnings and the two
// buttons that save.
#include "shell/desktop/AutoSyncButtons.h"
#include "shell/desktop/Form1Presenter.h"
#include "shell/desktop/PanelLock.h"
#include "shell/desktop/TrayRules.h"

namespace corvexa::shell {

void Form1Presenter::editSenhaChange() {
    const bool aberto =
        PanelLock::desbloqueia(m_programa->settings(), m_view.texto(Controle::editSenha));
    for (const PanelLock::Travado& travado : PanelLock::controles()) {
        if (travado.propriedade == PanelLock::Propriedade::Habilitado) {
            m_view.habilitar(travado.controle, aberto);
        } else {
            m_view.mostrarControle(travado.controle, aberto);
        }
    }
}

void Form1Presenter::mostrarAvisos() {
    const std::pair<Controle, Controle> pares[] = {
        {Controle::edt_api, Controle::lbAvisoApi},
        {Controle::edt_api2, Controle::lbAvisoApi2},
        {Controle::edtEmpresa, Controle::lbAvisoNovoenvio}};
    for (const auto& [caixa, aviso] : pares) {
        const std::string texto = avisoEndereco(m_view.texto(caixa));
        m_view.definirTexto(aviso, texto);
        m_view.mostrarControle(aviso, !texto.empty());
    }
}

AppSettings Form1Presenter::configuracoesDoPainel() const {
    // What the panel does not edit (cafile, installation values) stays as loaded.
    AppSettings s = m_programa->settings();
    s.tempo = m_view.texto(Controle::editMinutos);
    s.email = m_view.texto(Controle::pnEmail);
    s.api = m_view.texto(Controle::edt_api);
    s.api2 = m_view.texto(Controle::edt_api2);
    s.novoenvio = m_view.texto(Controle::edtEmpresa);
    s.inciarwindows = m_view.marcado(Controle::chkIniciarWindows);
    s.SincVendas = m_view.marcado(Controle::chkSincVendas);
    s.SincNFe = m_view.marcado(Controle::chkSincNFe);
    s.notificacao = m_view.marcado(Controle::chk_notificacao);
    s.VendasApp = m_view.marcado(Controle::chkVendasApp);
    s.PagareReceber = m_view.marcado(Controle::chkPagareReceber);
    s.Estoque_UND = m_view.marcado(Controle::chkEstoqueUn);
    s.Estoque_GERAL = m_view.marcado(Controle::chkEstoqueGeral);
    s.Qualidade = m_view.marcado(Controle::chkQualidade);
    return s;
}

namespace {

AcoesLigado acoesDosBotoes(Form1View& view, const Pastas& pastas, const AppSettings& painel,
                           std::unique_ptr<platform::SingleInstanceLock>& trava) {
    AcoesLigado acoes;
    // The restart and the start-up entry start the program on the same settings.
    const std::vector<std::string> argumentos = pastas.argumentos();
    acoes.salvar = [configDir = pastas.config, painel, argumentos](const std::string& liga) {
        salvaConfiguracoes(configDir, painel, liga, [&argumentos](bool querida) {
            platform::applyStartupEntry(querida, argumentos);
        });
    };
    acoes.mostrarErro = [&view](const std::string& erro) { view.mostrarErro(erro); };
    acoes.perguntar = [&view](const std::string& pergunta) { return view.perguntar(pergunta); };
    acoes.reiniciar = [&trava, argumentos] {
        // The new copy must find the lock free; whether it started is not checked.
        trava.reset();
        platform::startProgram(platform::executablePath(), argumentos);
    };
    acoes.fechar = [&view] { view.fecharJanela(); };
    return acoes;
}

}  // namespace

void Form1Presenter::btn_ligarClick() {
    AcoesLigado acoes = acoesDosBotoes(m_view, m_pastas, configuracoesDoPainel(), m_trava);
    acoes.mostrarDesligar = [this] {
        m_view.mostrarControle(Controle::btnDesligar, true);
        m_view.mostrarControle(Controle::btn_ligar, false);
    };
    shell::btn_ligarClick(acoes);
}

void Form1Presenter::btnDesligarClick() {
    shell::btnDesligarClick(acoesDosBotoes(m_view, m_pastas, configuracoesDoPainel(), m_trava));
}

}  // namespace corvexa::shell
