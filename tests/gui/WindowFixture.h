#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/Platform.h"
#include "shell/desktop/qt/TForm1.h"
#include "tests/support/DatabaseSuite.h"
#include "tests/support/Form1PresenterProbe.h"
#include "tests/support/TestDatabase.h"
#include "tools/api-standin/ApiStandin.h"

namespace corvexa::shell::gui {

// The folder of this test program's own XDG and HOME folders (set by main).
inline std::string pastaDoTeste() {
    // Constructing a std::string from a null pointer is undefined, so an unset variable becomes a
    // readable placeholder instead.
    const char* pasta = std::getenv("CORVEXA_GUI_TEST_FOLDER");
    return pasta ? pasta : "<not set>";
}

// Runs the event loop until `condition` holds; false when it never did.
template <class Condition>
bool esperar(Condition condition, int ms = 30000) {
    return QTest::qWaitFor(condition, ms);
}

inline QString texto(const std::string& s) {
    return QString::fromStdString(s);
}

inline std::string lerArquivo(const std::filesystem::path& file) {
    // Binary mode keeps line endings byte for byte. If the file cannot be opened, nothing is
    // inserted and the result is an empty string.
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Answers the next message box with `botao` and keeps its text and title.
class Resposta {
public:
    // A message box runs its own modal loop, so the answer comes from a 10 ms timer that fires
    // inside that nested loop rather than from code after the call that opened the box.
    explicit Resposta(QMessageBox::StandardButton botao) : m_botao(botao) {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Another dialog, or a box without the wanted button, is skipped, and polling
            // continues until a matching box appears.
            if (!caixa || !caixa->button(m_botao))
                return;
            // Text and title are taken before the click, since clicking closes the box.
            texto = caixa->text();
            titulo = caixa->windowTitle();
            // Stopped before clicking so only the first matching box is answered, and a later box
            // is left for the test.
            m_timer.stop();
            caixa->button(m_botao)->click();
        });
        m_timer.start();
    }
    QString texto;
    QString titulo;

private:
    QMessageBox::StandardButton m_botao;
    QTimer m_timer;
};

// A configuration folder, the window over it, and when asked a database
// with a company row and a reporting-API stand-in.
class WindowTest : public testing::DatabaseSuite<WindowTest> {
public:
    // The base suite takes this class as its template parameter, so these static members are what
    // it uses for the database name and contents.
    static constexpr const char* kDatabaseName = "gui";
    static void fillDatabase(testing::TestDatabase& db) {
        // The company row refers to city 1 through id_cidade, so the city is inserted first.
        db.execute("insert into cidade (codigo, coduf, uf) values (1, 35, 'SP')");
        db.execute(
            "insert into empresa (codigo, fantasia, razao, cnpj, responsavel_empresa, email, "
            "usa_pdv, id_cidade) values (1, 'Padaria PÃO Bom', 'Pão Bom Ltda', "
            "'12.345.678/0001-90', 'Ana', 'Contato@PaoBom.com.br', 'S', 1)");
    }

protected:
    void SetUp() override {
        standin = std::make_unique<standin::ApiStandin>(
            standin::StandinOptions{0, "localhost", caFile(), "", {}});
    }

    void TearDown() override {
        if (janela) {
            esperar([&] { return !janela->emExecucao(); });
            janela.reset();
        }
        standin.reset();
    }

    void comBanco() { database->writeBancoIni(config.path()); }

    // app.ini with the stand-in's CA and the given [config] lines.
    void comAppIni(const std::string& linhas) {
        // Each call overwrites app.ini, with cafile always the first key of [config], followed by
        // the caller's lines.
        std::ofstream(config.path() / "app.ini") << "[config]\ncafile=" << caFile() << "\n"
                                                 << linhas << "\n";
    }

    std::string caFile() const { return (config.path() / "ca.pem").string(); }
    std::string endereco(const std::string& path) const { return standin->baseUrl() + path; }

    TForm1& abrir(bool bandeja = true) {
        // A second call replaces the window and destroys the earlier one.
        janela = std::make_unique<TForm1>(sync::Pastas{platform::programFolder(), config.path()},
                                          clock, bandeja);
        return *janela;
    }

    template <class T = QWidget>
    T* w(const char* nome) {
        T* found = janela->findChild<T*>(nome);
        // EXPECT rather than ASSERT: a missing child is reported by name, and the caller receives
        // null.
        EXPECT_NE(found, nullptr) << nome;
        return found;
    }

    QStringList linhasDoLog() {
        const QString log = w<QPlainTextEdit>("Memo_log")->toPlainText();
        // Splitting an empty string would give one empty line, so an empty log maps to no lines at
        // all.
        return log.isEmpty() ? QStringList{} : log.split('\n');
    }

    AppSettings salvo() const { return loadAppSettings(config.path(), {}); }

    // Behind the window: the engine, the countdown and the runs' state.
    const sync::Programa& programa() const {
        return Form1PresenterProbe::programa(Form1PresenterProbe::de(*janela));
    }
    const sync::Countdown& contagem() const {
        return Form1PresenterProbe::contagem(Form1PresenterProbe::de(*janela));
    }
    const SyncStatus& status() const {
        return Form1PresenterProbe::status(Form1PresenterProbe::de(*janela));
    }

    testing::TempFolder config;
    // A fixed time makes any times the window shows predictable.
    FixedClock clock{DateTime{2026, 6, 15, 10, 15, 0, 0}};
    std::unique_ptr<standin::ApiStandin> standin;
    std::unique_ptr<TForm1> janela;
};

}  // namespace corvexa::shell::gui
