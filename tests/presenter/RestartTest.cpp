// DESLIGAR's restart on a local database file (the embedded engine, as in
// the demo): only one process at a time can hold the file, so the old copy
// lets go of it before the new one starts, and the new one waits for it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "shell/desktop/Form1Presenter.h"
#include "tests/presenter/TestView.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TestDatabase.h"
#include "tools/api-standin/ApiStandin.h"

namespace corvexa::shell::presenter {
namespace {

namespace fs = std::filesystem;

const fs::path kBin = fs::path(CORVEXA_BINARY_DIR) / "bin";
using testing::entreAspas;
using testing::rodar;

class RestartTest : public ::testing::Test {
protected:
    // One small ERP file for the suite, made by the generator.
    static void SetUpTestSuite() {
        pasta = new testing::TempFolder();
        if (std::getenv("FIREBIRD_LOCK") == nullptr) {
            fs::create_directories(pasta->path() / "lock");
            ::setenv("FIREBIRD_LOCK", (pasta->path() / "lock").c_str(), 1);
        }
        // The log files of the copies started here go to the suite's folder.
        ::setenv("HOME", pasta->path().c_str(), 1);
        ::setenv("XDG_DATA_HOME", (pasta->path() / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (pasta->path() / "config").c_str(), 1);
        banco = pasta->path() / "erp.fdb";
        gerado = rodar(entreAspas(kBin / "corvexa-erp-generator") + " --output " +
                       entreAspas(banco) + " --seed 7 --sales 20 --months 1 --receivables 5");
    }
    static void TearDownTestSuite() {
        delete pasta;
        pasta = nullptr;
    }

    void SetUp() override {
        ASSERT_EQ(gerado.second, 0) << gerado.first;
        std::ofstream(config.path() / "Banco.ini")
            << "[BD]\nUSER=SYSDBA\nPath=" << banco.string() << "\nCHARSET=WIN1252\n";
    }
    void TearDown() override {
        if (presenter)
            presenter->terminarTrabalho(30000);
        presenter.reset();
    }

    void abrir(const std::string& appIni) {
        std::ofstream(config.path() / "app.ini") << "[config]\n" << appIni << "\n";
        presenter = std::make_unique<Form1Presenter>(
            vista, sync::Pastas{platform::programFolder(), config.path()}, clock, true, nullptr,
            config.path() / "Corvexa.log", &sistema);
        vista.presenter = presenter.get();
        presenter->FormCreate();
    }

    // The start-up connection and the company record, on the worker.
    bool partidaTerminou() {
        if (!presenter->terminarTrabalho(30000))
            return false;
        presenter->drenar();
        return true;
    }

    std::string checar() const {
        return rodar(entreAspas(kBin / "corvexa") + " --config-dir " + entreAspas(config.path()) +
                     " --check")
            .first;
    }

    static inline testing::TempFolder* pasta = nullptr;
    static inline fs::path banco;
    static inline std::pair<std::string, int> gerado;

    testing::TempFolder config;
    FixedClock clock{DateTime{2026, 6, 15, 10, 15, 0, 0}};
    TestView vista;
    // The restart's new copy, as the test starts it; the start-up entry is
    // left alone (it is the user's own).
    struct Sistema : DesktopSystem {
        void applyStartupEntry(bool, const std::vector<std::string>&) override {}
        bool refreshStartupEntry(const std::vector<std::string>&) override { return false; }
        void startCopy(const std::vector<std::string>& a) override {
            if (iniciar)
                iniciar(a);
        }
        std::function<void(const std::vector<std::string>&)> iniciar;
    } sistema;
    std::unique_ptr<Form1Presenter> presenter;
};

TEST_F(RestartTest, TheOldCopyLetsGoOfTheDatabaseBeforeTheNewOneStarts) {
    abrir("ligado=S");
    ASSERT_TRUE(partidaTerminou());
    ASSERT_EQ(vista.texto(Controle::DBEdit_cnpj), "12.345.678/0001-90") << "the file is open";

    // The new copy, as it starts: here the installation check, which opens
    // the same file.
    std::string novaCopia;
    std::vector<std::string> argumentos;
    sistema.iniciar = [&](const std::vector<std::string>& a) {
        argumentos = a;
        novaCopia = checar();
    };
    vista.answerWith = [](const std::string&) { return true; };
    presenter->btnDesligarClick();
    EXPECT_EQ(argumentos, (std::vector<std::string>{"--config-dir", config.path().string()}));
    EXPECT_NE(novaCopia.find("Empresa: CNPJ 12.345.678/0001-90"), std::string::npos) << novaCopia;
    EXPECT_TRUE(vista.closed);
}

TEST_F(RestartTest, TheNewCopyWaitsForTheFileTheOldOneStillHolds) {
    // The old copy: a sync that holds the file while its post hangs.
    standin::ApiStandin standin({0, "localhost", (config.path() / "ca.pem").string(), "", {}});
    standin.setReply(standin::Reply::hang(std::chrono::milliseconds(2000)));
    testing::TempFolder velha;
    fs::copy_file(config.path() / "Banco.ini", velha.path() / "Banco.ini");
    std::ofstream(velha.path() / "app.ini")
        << "[config]\nEstoque_GERAL=1\ncafile=" << (config.path() / "ca.pem").string()
        << "\napi=" << standin.baseUrl() << "/app.php\n";
    std::thread copiaVelha([&] {
        rodar(entreAspas(kBin / "corvexa") + " --config-dir " + entreAspas(velha.path()) +
              " --sync-once");
    });
    for (int i = 0; i < 3000 && standin.requests().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const bool segurando = !standin.requests().empty();

    abrir("ligado=N");
    const bool terminou = partidaTerminou();
    copiaVelha.join();
    ASSERT_TRUE(segurando) << "the old copy built its document and posts it";
    ASSERT_TRUE(terminou);
    EXPECT_EQ(vista.texto(Controle::DBEdit_cnpj), "12.345.678/0001-90");
    EXPECT_TRUE(vista.log.empty()) << vista.log.front();
}

}  // namespace
}  // namespace corvexa::shell::presenter
