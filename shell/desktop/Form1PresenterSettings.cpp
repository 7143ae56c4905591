// The settings panel: the access code, the address warnings and the two
// buttons that save.
#include <exception>

#include "shell/desktop/Form1Presenter.h"
#include "shell/desktop/PanelLock.h"
#include "sync/settings/AvisoEndereco.h"
#include "sync/settings/SalvaConfiguracoes.h"

namespace corvexa::shell {

void Form1Presenter::editSenhaChange() {
    const bool aberto =
        PanelLock::unlocks(m_programa->settings(), m_view.texto(Controle::editSenha));
    for (const PanelLock::Governed& governed : PanelLock::controls()) {
        if (governed.property == PanelLock::Property::Enabled) {
            m_view.habilitar(governed.control, aberto);
        } else {
            m_view.mostrarControle(governed.control, aberto);
        }
    }
}

void Form1Presenter::mostrarAvisos() {
    const std::pair<Controle, Controle> pares[] = {
        {Controle::edt_api, Controle::lbAvisoApi},
        {Controle::edt_api2, Controle::lbAvisoApi2},
        {Controle::edtEmpresa, Controle::lbAvisoNovoenvio}};
    for (const auto& [caixa, aviso] : pares) {
        const std::string texto = sync::avisoEndereco(m_view.texto(caixa));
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

void Form1Presenter::manterEntradaDeInicio(bool querida) {
    if (!querida)
        return;
    try {
        if (m_sistema.refreshStartupEntry(m_pastas.argumentos()))
            m_log.append(
                "Entrada de início automático refeita para este programa (faltava ou "
                "iniciava outro).");
    } catch (const std::exception& e) {
        m_log.append("Não foi possível refazer a entrada de início automático");
        m_log.append(e.what());
    }
}

bool Form1Presenter::salvou(const std::string& liga) {
    // The start-up entry starts the program on the same settings.
    const std::vector<std::string> argumentos = m_pastas.argumentos();
    try {
        sync::salvaConfiguracoes(m_pastas.config, configuracoesDoPainel(), liga, [&](bool querida) {
            m_sistema.applyStartupEntry(querida, argumentos);
        });
        return true;
    } catch (const std::exception& e) {
        m_view.mostrarErro(e.what());
        return false;
    }
}

// Saves "S" and shows DESLIGAR. Automatic sync starts with the next start of
// the program, not now.
void Form1Presenter::btn_ligarClick() {
    if (!salvou("S"))
        return;
    m_view.mostrarControle(Controle::btnDesligar, true);
    m_view.mostrarControle(Controle::btn_ligar, false);
}

// Saves "N", asks whether to restart, restarts on yes, and closes either way.
// A failed save shows its error and nothing else happens.
void Form1Presenter::btnDesligarClick() {
    if (!salvou("N"))
        return;
    // Whatever the answer the program closes: no automatic run may start
    // under the question and be cut by the restart.
    m_view.pararTimer();
    if (m_view.perguntar(kPerguntaReiniciar)) {
        liberarParaNovaCopia();
        m_sistema.startCopy(m_pastas.argumentos());
    }
    m_view.fecharJanela();
}

void Form1Presenter::liberarParaNovaCopia() {
    // The new copy must find the single-instance lock free and, with the
    // embedded engine, the database file too: the connection is closed on
    // the worker, behind what still runs there.
    m_trava.reset();
    sync::Programa* programa = m_programa.get();
    m_trabalho->run([programa] { programa->fecharConexao(); });
    m_trabalho->waitIdle(kEsperaAoReiniciarMs);
}

}  // namespace corvexa::shell
