#include "shell/desktop/Form1Presenter.h"

#include "core/FileText.h"

namespace corvexa::shell {

// The log panel's side of the engine's LogSink. Runs write from the worker:
// every line and every clear waits in the interface queue, so they reach
// the panel in the order they were written, behind nothing of the worker's.
class Form1Presenter::PainelDeLog : public LogSink {
public:
    PainelDeLog(InterfaceQueue& fila, Form1View& view) : m_interface(fila), m_view(view) {}
    void append(const std::string& line) override {
        m_interface.post([this, line] {
            m_view.acrescentarLog(line);
            if (const std::size_t excesso = m_limite.append(line))
                m_view.removerPrimeirasLinhas(excesso);
        });
    }
    void clear() override {
        m_interface.post([this] {
            m_view.limparLog();
            m_limite.clear();
        });
    }

private:
    InterfaceQueue& m_interface;
    Form1View& m_view;
    LogPanelCap m_limite;  // the panel keeps the newest lines; the file keeps them all
};

// Tray balloons asked for by a run, handed to the interface thread in order.
class Form1Presenter::Baloes : public BalloonSink {
public:
    Baloes(InterfaceQueue& fila, Form1Presenter& presenter)
        : m_interface(fila), m_presenter(presenter) {}
    void show(const std::string& text) override {
        m_interface.post([this, text] { m_presenter.mensagens(text); });
    }

private:
    InterfaceQueue& m_interface;
    Form1Presenter& m_presenter;
};

Form1Presenter::Form1Presenter(Form1View& view, sync::Pastas pastas, const Clock& clock,
                               bool bandejaDisponivel,
                               std::unique_ptr<platform::SingleInstanceLock> trava,
                               std::filesystem::path arquivoDeLog, DesktopSystem* sistema)
    : m_view(view),
      m_pastas(std::move(pastas)),
      m_clock(clock),
      m_bandejaDisponivel(bandejaDisponivel),
      m_trava(std::move(trava)),
      m_sistema(sistema ? *sistema : platformSystem()),
      m_interface([&view] { view.acordar(); }),
      m_painel(std::make_unique<PainelDeLog>(m_interface, view)),
      m_logFile(std::move(arquivoDeLog)),
      m_log(*m_painel, m_logFile, m_clock, sync::TeeLog::Inner::AsIs),
      m_baloes(std::make_unique<Baloes>(m_interface, *this)),
      m_programa(std::make_unique<sync::Programa>(m_pastas, m_log, m_clock)),
      m_trabalho(std::make_unique<SerialWorker>(m_interface)) {
    m_programa->setLogFile(&m_logFile);
    m_contagem.setLog(&m_log);
}

Form1Presenter::~Form1Presenter() = default;

void Form1Presenter::FormCreate() {
    m_view.limitarDigitos(Controle::editMinutos, sync::kIntervalDigits);
    m_view.definirMenu(trayMenu(kSairDaAplicacao));
    m_view.definirTexto(Controle::Memo1, readFileBytes(m_pastas.amostraJson()));
    // As the panel shows it: a view may change the line ends.
    m_amostra = m_view.texto(Controle::Memo1);
    m_view.mostrarControle(Controle::btn_ligar, false);
    m_view.mostrarControle(Controle::btnDesligar, false);
    editSenhaChange();  // the panel starts locked
    resetarDatas();
    // The tray icon's badge and hint before it first shows.
    mostrarStatus();

    // The files now; the connection goes to the worker, so that neither the
    // window nor the tray icon waits for it. Queued first: FormShow's refresh
    // and every run, with their log lines, come after it.
    m_programa->carregar();
    manterEntradaDeInicio(m_programa->settings().inciarwindows);
    auto empresa = std::make_shared<sync::Empresa>();
    sync::Programa* programa = m_programa.get();
    m_trabalho->run(
        [programa, empresa] {
            programa->conectarNaPartida(kEsperaArquivoLocal);
            *empresa = programa->empresa();
        },
        [this, empresa](const std::optional<std::string>&) {
            if (!m_caixasEditadas)
                preencherEmpresa(*empresa);
        });
    abreConfig();

    const AppSettings& settings = m_programa->settings();
    if (settings.ligado == "S") {
        m_view.mostrarControle(Controle::btnDesligar, true);
        m_view.mostrarControle(Controle::btn_ligar, false);
        m_view.habilitar(Controle::editMinutos, false);
        ApplicationEvents1Minimize();
        m_view.definirTexto(Controle::editMinutos, settings.tempo);
        m_contagem.start(settings.tempo);
        m_view.definirTexto(Controle::lbcontagem, m_contagem.label());
        m_view.iniciarTimer();
    } else {
        m_view.mostrarControle(Controle::btn_ligar, true);
    }

    m_view.mostrarControle(Controle::btSair, !m_bandejaDisponivel);
    if (m_bandejaDisponivel) {
        irParaBandeja();
        mostrarBalaoAtual();
    } else {
        m_mostradaPorFalta = true;
        m_view.mostrarJanela();
    }
    m_view.definirTexto(Controle::Labversao,
                        sync::Programa::textoVersao(platform::programVersion()));
    mostrarAtualizacao();
    verificarAtualizacao();
}

void Form1Presenter::abreConfig() {
    const AppSettings& s = m_programa->settings();
    m_view.definirTexto(Controle::editMinutos, s.tempo);
    m_view.definirTexto(Controle::pnEmail, s.email);
    m_view.definirTexto(Controle::edt_api, s.api);
    m_view.definirTexto(Controle::edt_api2, s.api2);
    m_view.definirTexto(Controle::edtEmpresa, s.novoenvio);
    m_view.marcar(Controle::chkIniciarWindows, s.inciarwindows);
    m_view.marcar(Controle::chkSincVendas, s.SincVendas);
    m_view.marcar(Controle::chkSincNFe, s.SincNFe);
    m_view.marcar(Controle::chk_notificacao, s.notificacao);
    m_view.marcar(Controle::chkVendasApp, s.VendasApp);
    m_view.marcar(Controle::chkPagareReceber, s.PagareReceber);
    m_view.marcar(Controle::chkEstoqueUn, s.Estoque_UND);
    m_view.marcar(Controle::chkEstoqueGeral, s.Estoque_GERAL);
    m_view.marcar(Controle::chkQualidade, s.Qualidade);
    mostrarAvisos();
}

void Form1Presenter::FormShow() {
    // What the update task (or the last check) did since the window last showed.
    mostrarAtualizacao();
    verificarAtualizacao();
    // Refreshes vCNPJ on the worker, behind any run that uses the database.
    auto empresa = std::make_shared<sync::Empresa>();
    sync::Programa* programa = m_programa.get();
    m_trabalho->run(
        [programa, empresa] {
            programa->atualizarEmpresa();
            *empresa = programa->empresa();
        },
        [this, empresa](const std::optional<std::string>& erro) {
            if (erro) {
                m_view.mostrarErro(*erro);
            } else if (!m_caixasEditadas) {
                preencherEmpresa(*empresa);
            }
        });
}

void Form1Presenter::FormClose() {
    // The company record is closed behind whatever still runs.
    if (m_fechada)
        return;
    m_fechada = true;
    m_interface.close();
    m_view.pararTimer();
    m_view.mostrarIcone(false);
    sync::Programa* programa = m_programa.get();
    m_trabalho->run([programa] { programa->fecharEmpresa(); });
}

void Form1Presenter::textoAlterado(Controle controle) {
    switch (controle) {
        case Controle::edt_api:
        case Controle::edt_api2:
        case Controle::edtEmpresa:
            mostrarAvisos();
            break;
        case Controle::editSenha:
            editSenhaChange();
            break;
        case Controle::DBEdit_fantasia:
        case Controle::DBEdit_razao:
        case Controle::DBEdit_cnpj:
        case Controle::DBEdit_responsavel:
        case Controle::DBEdit_email:
            if (!m_preenchendo)
                m_caixasEditadas = true;
            break;
        default:
            break;
    }
}

api::Company Form1Presenter::dadosDasCaixas() const {
    return api::Company{m_view.texto(Controle::DBEdit_cnpj), m_view.texto(Controle::DBEdit_razao),
                        m_view.texto(Controle::DBEdit_fantasia),
                        m_view.texto(Controle::DBEdit_responsavel),
                        m_view.texto(Controle::DBEdit_email)};
}

void Form1Presenter::preencherEmpresa(const sync::Empresa& empresa) {
    const api::Company caixas = sync::companyBoxes(empresa);
    m_preenchendo = true;
    m_view.definirTexto(Controle::DBEdit_fantasia, caixas.fantasia);
    m_view.definirTexto(Controle::DBEdit_razao, caixas.razao_social);
    m_view.definirTexto(Controle::DBEdit_cnpj, caixas.cnpj);
    m_view.definirTexto(Controle::DBEdit_responsavel, caixas.proprietario);
    m_view.definirTexto(Controle::DBEdit_email, caixas.email);
    m_preenchendo = false;
}

}  // namespace corvexa::shell
