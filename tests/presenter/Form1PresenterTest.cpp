// The main window's rules through a window without widgets: what any view
// (Qt, Win32) gets from the presenter alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <thread>

#include "tests/presenter/TestView.h"
#include "tests/support/Form1PresenterProbe.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/UpdateKey.h"
#include "tools/api-standin/ApiStandin.h"

namespace corvexa::shell::presenter {
namespace {

using standin::Reply;

class Form1PresenterTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (presenter)
            esperar([&] { return !presenter->emExecucao(); });
        presenter.reset();
    }

    void comAppIni(const std::string& linhas) {
        std::ofstream(config.path() / "app.ini") << "[config]\n" << linhas << "\n";
    }

    // `antes` sets the presenter up before its start-up.
    Form1Presenter& abrir(bool bandeja = true,
                          const std::function<void(Form1Presenter&)>& antes = {}) {
        presenter.reset();
        sistema = std::make_unique<TestSystem>(*vista, config.path());
        presenter = std::make_unique<Form1Presenter>(
            *vista, sync::Pastas{platform::programFolder(), config.path()}, clock, bandeja, nullptr,
            config.path() / "Corvexa.log", sistema.get());
        vista->presenter = presenter.get();
        if (antes)
            antes(*presenter);
        presenter->FormCreate();
        return *presenter;
    }

    // This test's thread is the interface thread: it drains what the worker
    // hands over until `condicao` holds.
    template <class Condicao>
    bool esperar(Condicao condicao, int ms = 30000) {
        const auto ate = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            presenter->drenar();
            if (condicao())
                return true;
            if (std::chrono::steady_clock::now() > ate)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    testing::TempFolder config;
    FixedClock clock{DateTime{2026, 6, 15, 10, 15, 0, 0}};
    std::unique_ptr<TestView> vista = std::make_unique<TestView>();
    std::unique_ptr<TestSystem> sistema;
    std::unique_ptr<Form1Presenter> presenter;
};

TEST_F(Form1PresenterTest, StartUpFollowsTheStoredSwitch) {
    struct Caso {
        const char* ligado;
        bool desligar;
        const char* contagem;
        std::vector<std::string> baloes;
    };
    // With automatic sync on, going to the tray says "Corvexa", then start-up
    // shows the balloon it holds: the same text again.
    for (const Caso& caso : {Caso{"S",
                                  true,
                                  "Próxima sincronização em: 05:00",
                                  {"Zoderidero: Corvexa", "Zoderidero: Corvexa"}},
                             Caso{"N", false, "", {}}}) {
        SCOPED_TRACE(caso.ligado);
        vista = std::make_unique<TestView>();
        comAppIni(std::string("ligado=") + caso.ligado + "\ntempo=\napi=exemplo/app.php");
        abrir();
        EXPECT_EQ(vista->visible(Controle::btnDesligar), caso.desligar);
        EXPECT_EQ(vista->visible(Controle::btn_ligar), !caso.desligar);
        EXPECT_EQ(vista->timer, caso.desligar);
        EXPECT_EQ(vista->texto(Controle::lbcontagem), caso.contagem);  // else the view's own "...."
        EXPECT_EQ(vista->balloons, caso.baloes);
        // In the tray, the panel locked, the dates of this month, the
        // address flagged, the sync button ready, the tray badge set.
        EXPECT_FALSE(vista->shown);
        EXPECT_TRUE(vista->iconShown);
        EXPECT_FALSE(vista->enabled(Controle::chkQualidade));
        EXPECT_FALSE(vista->visible(Controle::edt_api));
        EXPECT_EQ(vista->data(Controle::MaskInicio), DateTime::date(2026, 6, 1));
        EXPECT_EQ(vista->data(Controle::MaskFim), DateTime::date(2026, 6, 15));
        EXPECT_EQ(vista->texto(Controle::lbAvisoApi), "O endereço precisa começar com https://");
        EXPECT_TRUE(vista->enabled(Controle::cxBtn_sync));
        EXPECT_EQ(vista->hint, "Corvexa");
        EXPECT_EQ(vista->texto(Controle::Labversao).rfind("Versão: ", 0), 0u);
        // The shipped app.ini names no update server.
        EXPECT_EQ(vista->texto(Controle::lbAtualizacao), "Atualização automática desligada.");
        // The connection is the worker's: its failure reaches the panel
        // only through the interface thread.
        ASSERT_TRUE(esperar([&] { return vista->log.size() >= 2; }));
        EXPECT_EQ(vista->log[0], "Falha ao conectar Banco Local");
        EXPECT_GT(vista->wakes.load(), 0);
        presenter.reset();
    }
}

TEST_F(Form1PresenterTest, ARunWorksOnTheWorkerAndHandsItsResultToTheInterfaceThread) {
    standin::ApiStandin standin({0, "localhost", (config.path() / "ca.pem").string(), "", {}});
    comAppIni("cafile=" + (config.path() / "ca.pem").string() + "\nligado=S\ntempo=5\nemail=a@b.c");
    Form1Presenter& p = abrir();
    ASSERT_TRUE(esperar([&] { return vista->log.size() >= 2; }));  // start-up's connection
    vista->log.clear();
    vista->texts[Controle::edt_api] = standin.baseUrl() + "/app.php";

    standin.setReply(Reply::hang(std::chrono::milliseconds(1500)));
    p.cxBtn_syncClick();
    EXPECT_TRUE(p.emExecucao());
    EXPECT_TRUE(vista->busy);
    EXPECT_FALSE(vista->enabled(Controle::cxBtn_sync));
    EXPECT_EQ(vista->state, SyncStatus::State::Syncing);
    // Meanwhile clicks are refused with a line, ticks are not counted.
    const int restante = Form1PresenterProbe::contagem(p).remaining();
    p.Timer1Timer();
    p.cxBtn_syncClick();
    p.Label3Click();
    EXPECT_EQ(Form1PresenterProbe::contagem(p).remaining(), restante);

    // Done on the worker, but nothing reaches the window until the
    // interface thread takes it.
    ASSERT_TRUE(p.terminarTrabalho(30000));
    EXPECT_TRUE(p.emExecucao());
    EXPECT_EQ(vista->texto(Controle::lbDatahora), "");
    ASSERT_TRUE(esperar([&] { return !p.emExecucao(); }));
    EXPECT_FALSE(vista->busy);
    EXPECT_TRUE(vista->enabled(Controle::cxBtn_sync));
    EXPECT_EQ(vista->state, SyncStatus::State::Ready);
    EXPECT_EQ(vista->hint, "Corvexa – última sincronização 10:15, sucesso");
    EXPECT_EQ(vista->texto(Controle::lbDatahora), "15/06/2026 10:15:00");
    EXPECT_TRUE(vista->log.empty()) << "the refusals, then the success cleared the panel";
    EXPECT_EQ(vista->balloons.back(), "Zoderidero: Nova sincronização :)");
    ASSERT_EQ(standin.requests().size(), 1u) << "the refused clicks sent nothing";
    EXPECT_EQ(standin.requests()[0].formFields[0].second, "a@b.c");
    EXPECT_NE(std::ifstream(config.path() / "Corvexa.log").peek(), EOF);
}

TEST_F(Form1PresenterTest, ABalloonShowsOnlyWhileTheTrayIconDoes) {
    struct Caso {
        bool bandeja;
        bool notificacao;
        bool naBandeja;  // the window is in the tray, not shown
        bool icone;
        bool balao;
    };
    const Caso casos[] = {
        {true, true, false, true, true},     // "Notificação do Sync" brings the icon back
        {true, false, false, false, false},  // shown window, box not ticked: no balloon
        {true, false, true, true, true},     // in the tray the icon is there anyway
        {false, true, false, false, false},  // no notification area at all
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(::testing::Message() << caso.bandeja << caso.notificacao << caso.naBandeja);
        vista = std::make_unique<TestView>();
        comAppIni("");
        Form1Presenter& p = abrir(caso.bandeja);
        if (!caso.naBandeja)
            p.TrayIcon1DblClick();
        vista->marcar(Controle::chk_notificacao, caso.notificacao);
        p.mensagens("Nova sincronização :)");
        EXPECT_EQ(vista->iconShown, caso.icone);
        EXPECT_EQ(!vista->balloons.empty(), caso.balao);
        EXPECT_EQ(p.textoBalao(), "Nova sincronização :)");
        esperar([&] { return !p.emExecucao(); });
        presenter.reset();
    }
}

TEST_F(Form1PresenterTest, MinimisingWithAutomaticSyncOffClosesOnlyAfterTheMinimiseEvent) {
    comAppIni("ligado=N");
    Form1Presenter& p = abrir();
    p.RestaurarAplicao1Click();
    EXPECT_TRUE(vista->shown);
    EXPECT_FALSE(vista->iconShown);
    EXPECT_EQ(vista->exitCaption, "Minimizar para a bandeja");

    p.ApplicationEvents1Minimize();
    EXPECT_FALSE(vista->closed) << "not from inside the event that minimised the window";
    ASSERT_TRUE(esperar([&] { return vista->closed; }));
    // Closing ran FormClose once: the timer is stopped and the icon gone.
    EXPECT_FALSE(vista->timer);
    EXPECT_FALSE(vista->iconShown);
    p.FormClose();
    EXPECT_TRUE(p.terminarTrabalho(30000));
}

// Every kind of run leaves its own status: only a run that sent everything
// it had to says "sucesso" and clears the log panel.
TEST_F(Form1PresenterTest, TheStatusAfterEachKindOfRun) {
    struct Caso {
        const char* nome;
        std::function<void(Form1Presenter&, TestView&, standin::ApiStandin&)> preparar;
        const char* fimDaLinha;
        SyncStatus::State estado;
        std::vector<std::string> baloes;
        const char* linhaNoPainel;  // nullptr: the panel was cleared
        bool caixaDeErro;
    };
    const auto feedMode = [](Form1Presenter&, TestView&, standin::ApiStandin&) {};
    const Caso casos[] = {
        {"accepted",
         feedMode,
         ", sucesso",
         SyncStatus::State::Ready,
         {"Zoderidero: Nova sincronização :)"},
         nullptr,
         false},
        {"refused",
         [](Form1Presenter&, TestView&, standin::ApiStandin& s) {
             s.setReply(Reply::fixed(200, "0"));
         },
         ", falhou",
         SyncStatus::State::Failed,
         {"Zoderidero: Erro ao enviar os dados."},
         "Resposta recusada: 0",
         false},
        {"offline",
         [](Form1Presenter& p, TestView&, standin::ApiStandin&) {
             p.setTesteDeRede([](const std::string&) { return false; });
         },
         ", falhou",
         SyncStatus::State::Failed,
         {},
         "antes",
         false},
        {"feeds failed",
         // The quality group with no database: its three feeds fail.
         [](Form1Presenter&, TestView& v, standin::ApiStandin& s) {
             v.texts[Controle::edtEmpresa] = s.baseUrl() + "/feeds";
             v.marcar(Controle::chkQualidade, true);
         },
         ", 3 envios não feitos",
         SyncStatus::State::Failed,
         {"Zoderidero: Sincronização incompleta: 3 envios não feitos."},
         "Sincronização incompleta: 3 envios não feitos.",
         false},
        {"build failed",
         [](Form1Presenter&, TestView& v, standin::ApiStandin&) {
             v.marcar(Controle::chkEstoqueGeral, true);
         },
         ", falhou",
         SyncStatus::State::Failed,
         {},
         "Falha ao Criar JSON - 15/06/2026 10:15:00",
         false},
        {"error",
         [](Form1Presenter& p, TestView&, standin::ApiStandin&) {
             p.setTesteDeRede(
                 [](const std::string&) -> bool { throw std::runtime_error("erro inesperado"); });
         },
         ", falhou",
         SyncStatus::State::Failed,
         {},
         "antes",
         true},
    };
    standin::ApiStandin standin({0, "localhost", (config.path() / "ca.pem").string(), "", {}});
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        standin.setReply(Reply::fixed(200, "1"));
        vista = std::make_unique<TestView>();
        comAppIni("cafile=" + (config.path() / "ca.pem").string() + "\nligado=N");
        Form1Presenter& p = abrir();
        ASSERT_TRUE(esperar([&] { return vista->log.size() >= 2; }));  // start-up's connection
        vista->log = {"antes"};
        vista->texts[Controle::edt_api] = standin.baseUrl() + "/app.php";
        caso.preparar(p, *vista, standin);

        p.cxBtn_syncClick();
        ASSERT_TRUE(esperar([&] { return !p.emExecucao(); }));
        const std::string linha =
            std::string("Corvexa – última sincronização 10:15") + caso.fimDaLinha;
        EXPECT_EQ(vista->texto(Controle::lbStatus), linha);
        EXPECT_EQ(vista->hint, linha);
        EXPECT_EQ(vista->state, caso.estado);
        EXPECT_TRUE(vista->enabled(Controle::cxBtn_sync));
        EXPECT_EQ(vista->balloons, caso.baloes);
        if (caso.linhaNoPainel) {
            EXPECT_NE(std::find(vista->log.begin(), vista->log.end(), caso.linhaNoPainel),
                      vista->log.end())
                << ::testing::PrintToString(vista->log);
        } else {
            EXPECT_TRUE(vista->log.empty()) << ::testing::PrintToString(vista->log);
        }
        EXPECT_EQ(vista->errors.size(), caso.caixaDeErro ? 1u : 0u);
        presenter.reset();
    }
}

// The presenter's rules as any view sees them, one row each: what the
// window shows, in order, while the user and the worker act.
TEST_F(Form1PresenterTest, RulesAsTheViewSeesThem) {
    standin::ApiStandin standin({0, "localhost", (config.path() / "ca.pem").string(), "", {}});
    const std::string pergunta = std::string("perguntar ") + kPerguntaReiniciar;
    using Passos = std::vector<std::string>;
    struct Regra {
        const char* nome;
        std::string config;  // app.ini's [config] lines beside cafile and api
        Reply resposta;
        std::function<void(Form1Presenter&)> acao;
        Passos passos;                                  // what the view shows, in order
        std::size_t pedidos = 0;                        // posts the stand-in received
        bool somenteLeitura = false;                    // app.ini cannot be saved
        bool simAoReiniciar = false;                    // the answer to DESLIGAR's question
        std::function<void(Form1Presenter&)> depois{};  // a row's own checks
    };
    const auto clicar = [](Form1Presenter& p) { p.cxBtn_syncClick(); };
    const Passos sincronizou = {"ocupado", "estado Sincronizando", "balão Nova sincronização :)",
                                "estado Pronta", "livre"};
    const Regra regras[] = {
        // The status after each kind of run.
        {"feed mode, accepted", "", Reply::fixed(200, "1"), clicar, sincronizou, 1},
        {"refused",
         "",
         Reply::fixed(200, "0"),
         clicar,
         {"ocupado", "estado Sincronizando", "balão Erro ao enviar os dados.", "estado Falhou",
          "livre"},
         1},
        {"failed request",
         "",
         Reply::fixed(500, "1"),
         clicar,
         {"ocupado", "estado Sincronizando", "balão Erro ao enviar os dados.", "estado Falhou",
          "livre"},
         1},
        {"Padrao, the sample's document not built: nothing posted",
         "Estoque_GERAL=1",
         Reply::fixed(200, "1"),
         clicar,
         {"ocupado", "estado Sincronizando", "estado Falhou", "livre"},
         0},
        // Clicks and ticks during a run: refused with a line, not counted.
        {"clicks and ticks during a run",
         "ligado=S\ntempo=5",
         Reply::hang(std::chrono::milliseconds(1500)),
         [](Form1Presenter& p) {
             p.cxBtn_syncClick();
             const int restante = Form1PresenterProbe::contagem(p).remaining();
             for (int i = 0; i < 3; ++i)
                 p.Timer1Timer();
             EXPECT_EQ(Form1PresenterProbe::contagem(p).remaining(), restante);
             p.cxBtn_syncClick();
             p.Label3Click();
             p.cxButton_enviar_empresaClick();
         },
         {"ocupado", "estado Sincronizando", "recusa", "recusa", "recusa",
          "balão Nova sincronização :)", "estado Pronta", "livre"},
         1},
        // A box that blocks holds nothing: the countdown goes on behind it.
        {"ticks during an error box",
         "ligado=S\ntempo=5",
         Reply::fixed(200, "1"),
         [this](Form1Presenter& p) {
             vista->whileErrorShows = [&p] {
                 for (int i = 0; i < 3; ++i)
                     p.Timer1Timer();
             };
             p.FormShow();  // no database: the company record fails in a box
         },
         {"erro"},
         0,
         false,
         false,
         [](Form1Presenter& p) { EXPECT_EQ(Form1PresenterProbe::contagem(p).remaining(), 297); }},
        // LIGAR and DESLIGAR: the file, then the start-up entry, then the rest.
        {"LIGAR", "", Reply::fixed(200, "1"), [](Form1Presenter& p) { p.btn_ligarClick(); },
         Passos{"salvar S", "mostrar DESLIGAR"}},
        {"LIGAR, save fails", "", Reply::fixed(200, "1"),
         [](Form1Presenter& p) { p.btn_ligarClick(); }, Passos{"erro"}, 0, true},
        {"DESLIGAR, yes", "ligado=S", Reply::fixed(200, "1"),
         [](Form1Presenter& p) { p.btnDesligarClick(); },
         Passos{"salvar N", pergunta, "reiniciar", "fechar"}, 0, false, true},
        {"DESLIGAR, no", "ligado=S", Reply::fixed(200, "1"),
         [](Form1Presenter& p) { p.btnDesligarClick(); }, Passos{"salvar N", pergunta, "fechar"}},
        {"DESLIGAR, save fails", "ligado=S", Reply::fixed(200, "1"),
         [](Form1Presenter& p) { p.btnDesligarClick(); }, Passos{"erro"}, 0, true, true},
        // Closed with a result still queued: dropped, no box after close.
        {"closed with a result queued",
         "",
         Reply::fixed(200, "1"),
         [](Form1Presenter& p) {
             p.FormShow();
             ASSERT_TRUE(p.terminarTrabalho(30000));
             p.FormClose();
         },
         {}},
    };
    for (const Regra& regra : regras) {
        SCOPED_TRACE(regra.nome);
        vista = std::make_unique<TestView>();
        comAppIni("cafile=" + (config.path() / "ca.pem").string() + "\napi=" + standin.baseUrl() +
                  "/app.php\n" + regra.config);
        standin.setReply(regra.resposta);
        const std::size_t antes = standin.requests().size();
        Form1Presenter& p = abrir();
        ASSERT_TRUE(p.terminarTrabalho(30000));  // start-up's connection
        p.drenar();
        std::filesystem::permissions(config.path() / "app.ini",
                                     regra.somenteLeitura ? std::filesystem::perms::owner_read
                                                          : std::filesystem::perms::owner_all);
        vista->answer = regra.simAoReiniciar;
        vista->recording = true;
        regra.acao(p);
        ASSERT_TRUE(p.terminarTrabalho(30000));
        p.drenar();
        EXPECT_EQ(vista->steps, regra.passos);
        EXPECT_EQ(standin.requests().size() - antes, regra.pedidos);
        if (regra.depois)
            regra.depois(p);
        std::filesystem::permissions(config.path() / "app.ini", std::filesystem::perms::owner_all);
        presenter.reset();
    }
}

// An automatic run that ends in an error box: on Windows the box is modal,
// and the countdown must already be running behind it.
TEST_F(Form1PresenterTest, NoBoxHoldsTheSchedule) {
    comAppIni("ligado=S\ntempo=1\napi=https://127.0.0.1:1/app.php");
    Form1Presenter& p = abrir();
    ASSERT_TRUE(esperar([&] { return vista->log.size() >= 2; }));
    p.setTesteDeRede(
        [](const std::string&) -> bool { throw std::runtime_error("erro inesperado"); });
    bool timerSobACaixa = false;
    int restanteSobACaixa = 0;
    vista->whileErrorOpen = [&](const std::string&) {
        timerSobACaixa = vista->timer;
        restanteSobACaixa = Form1PresenterProbe::contagem(p).remaining();
    };
    for (int i = 0; i < 60 && !p.emExecucao(); ++i)
        p.Timer1Timer();
    ASSERT_TRUE(p.emExecucao()) << "the countdown reached zero";
    ASSERT_TRUE(esperar([&] { return !vista->errors.empty(); }));
    EXPECT_TRUE(timerSobACaixa);
    EXPECT_EQ(restanteSobACaixa, 60);

    // DESLIGAR: the program closes after its question whatever the answer,
    // so the timer stops before it, not after.
    bool timerSobAPergunta = true;
    vista->answerWith = [&](const std::string&) {
        timerSobAPergunta = vista->timer;
        return false;
    };
    ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);  // the start-up entry's folder
    p.btnDesligarClick();
    EXPECT_EQ(vista->questions, std::vector<std::string>{kPerguntaReiniciar});
    EXPECT_FALSE(timerSobAPergunta);
    EXPECT_TRUE(vista->closed);
}

TEST_F(Form1PresenterTest, RegistrationPostsNothingWhileARequiredBoxIsEmpty) {
    struct Caso {
        const char* cnpj;
        const char* razao;
        const char* linha;  // nullptr: posted
    };
    const Caso casos[] = {
        {"", "",
         "Empresa não pode ser cadastrada: a caixa \"CNPJ\" está vazia "
         "(os dados da empresa vêm do banco de dados)."},
        {"12345678000190", " ",
         "Empresa não pode ser cadastrada: a caixa \"Razão Social\" está "
         "vazia (os dados da empresa vêm do banco de dados)."},
        {"12345678000190", "Loja Exemplo Ltda", nullptr},
    };
    standin::ApiStandin standin({0, "localhost", (config.path() / "ca.pem").string(), "", {}});
    comAppIni("cafile=" + (config.path() / "ca.pem").string());
    Form1Presenter& p = abrir();
    ASSERT_TRUE(esperar([&] { return vista->log.size() >= 2; }));  // no company record read
    vista->log.clear();
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.razao);
        vista->texts[Controle::edt_api2] = standin.baseUrl() + "/app2.php";
        vista->texts[Controle::DBEdit_cnpj] = caso.cnpj;
        vista->texts[Controle::DBEdit_razao] = caso.razao;
        standin.clearRequests();
        p.cxButton_enviar_empresaClick();
        ASSERT_TRUE(esperar([&] { return !p.emExecucao() && !vista->log.empty(); }));
        ASSERT_TRUE(p.terminarTrabalho(30000));
        esperar([] { return false; }, 100);
        EXPECT_EQ(standin.requests().size(), caso.linha ? 0u : 1u);
        if (caso.linha) {
            EXPECT_EQ(vista->log.back(), caso.linha);
        }
        vista->log.clear();
    }
}

#ifndef _WIN32
// The Linux window checks for updates itself, once a day inside the sync
// hours, on its worker: it says what was announced and never downloads.
TEST_F(Form1PresenterTest, TheWindowSaysOnceADayWhatTheUpdateServerAnnounces) {
    const std::filesystem::path publicado = config.path() / "publicado";
    std::filesystem::create_directories(publicado / "corvexa");
    standin::StandinOptions opcoes;
    opcoes.caFile = (config.path() / "ca.pem").string();
    standin::ApiStandin servidor(opcoes);
    servidor.setFilesDir(publicado.string());
    const corvexa::testing::UpdateKey chave;
    const std::string manifesto =
        corvexa::testing::manifestText("99.0", "Corvexa-Setup-99.0.exe", 10, std::string(64, 'a'));
    std::ofstream(publicado / "corvexa" / "atualizacao.txt") << manifesto;
    std::ofstream(publicado / "corvexa" / "atualizacao.txt.sig") << chave.sign(manifesto);
    update::UpdateChannel canal{servidor.baseUrl() + "/corvexa/atualizacao.txt", opcoes.caFile,
                                chave.publicKey()};
    const std::string anuncio = "Nova versão 99.0 anunciada: atualize pelo gerenciador de pacotes.";
    const auto anuncios = [&] { return std::count(vista->log.begin(), vista->log.end(), anuncio); };

    comAppIni("ligado=S\ntempo=5");
    Form1Presenter& p =
        abrir(true, [&](Form1Presenter& novo) { novo.setCanalDeAtualizacao(canal); });
    ASSERT_TRUE(esperar([&] { return anuncios() == 1 && !p.emExecucao(); }));
    ASSERT_TRUE(p.terminarTrabalho(30000));
    p.drenar();
    EXPECT_EQ(vista->texto(Controle::lbAtualizacao),
              "Atualização (15/06/2026 10:15:00): " + anuncio);
    EXPECT_EQ(servidor.requests().size(), 2u);

    // The rest of the day: ticks and showing the window ask nothing more.
    const auto passar = [&](const DateTime& quando) {
        clock.set(quando);
        p.Timer1Timer();
        p.FormShow();
        EXPECT_TRUE(p.terminarTrabalho(30000));
        p.drenar();
    };
    passar({2026, 6, 15, 21, 59, 0, 0});
    passar({2026, 6, 16, 6, 59, 0, 0});
    EXPECT_EQ(servidor.requests().size(), 2u);
    passar({2026, 6, 16, 7, 0, 0, 0});
    EXPECT_EQ(servidor.requests().size(), 4u);
    EXPECT_EQ(anuncios(), 2);
    EXPECT_EQ(vista->texto(Controle::lbAtualizacao),
              "Atualização (16/06/2026 07:00:00): " + anuncio);

    // A server the window cannot reach is tried again in the next hour, not
    // at every tick.
    canal.caFile.clear();
    presenter.reset();
    vista = std::make_unique<TestView>();
    std::filesystem::remove(config.path() / "estado-atualizacao.ini");
    clock.set({2026, 6, 17, 10, 15, 0, 0});
    Form1Presenter& q =
        abrir(true, [&](Form1Presenter& novo) { novo.setCanalDeAtualizacao(canal); });
    const auto falhas = [&] {
        return std::count_if(vista->log.begin(), vista->log.end(), [](const std::string& linha) {
            return linha.rfind("Verificação de atualização sem resposta", 0) == 0;
        });
    };
    ASSERT_TRUE(esperar([&] { return falhas() == 1; }));
    for (const DateTime& quando :
         {DateTime{2026, 6, 17, 10, 16, 0, 0}, DateTime{2026, 6, 17, 10, 59, 59, 0}}) {
        clock.set(quando);
        q.Timer1Timer();
    }
    EXPECT_TRUE(q.terminarTrabalho(30000));
    q.drenar();
    EXPECT_EQ(falhas(), 1);
    clock.set({2026, 6, 17, 11, 0, 0, 0});
    q.Timer1Timer();
    EXPECT_TRUE(esperar([&] { return falhas() == 2; }));
}
#endif

}  // namespace
}  // namespace corvexa::shell::presenter
