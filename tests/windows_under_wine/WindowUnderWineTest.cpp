// The Win32 window of corvexa.exe under Wine on a virtual X display, driven
// from outside by corvexa_window_check.exe: one program runs for the whole
// suite, as a shop's PC runs it: in the tray at start, restored from there,
// the settings panel unlocked and saved, a sync from the button, closed.
// With the private Firebird server of scripts/test, the program has the
// fbclient.dll built from Debian's sources beside it and reads an ERP
// database there ("Padrao": the sync button builds and posts the document).
// Without it the database side fails, and says so in the log panel and in
// FormShow's message box.
#include <gmock/gmock.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "core/FileText.h"
#include "shell/desktop/win32/ControlIds.h"
#include "sync/settings/IniFile.h"
#include "tests/windows_under_wine/WineDatabase.h"
#include "tests/windows_under_wine/WineRun.h"
#include "tools/api-standin/ApiStandin.h"

namespace corvexa::wine {
namespace {

namespace fs = std::filesystem;
using shell::Controle;
using shell::win32::idDoControle;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// One row of the control listing printed by the check program's "controles" command, as
// parseControls splits it.
struct Control {
    int id = 0;
    std::string kind;
    bool visible = false;
    bool enabled = false;
    std::string text;
};

// Splits each line at its first four tabs into id, kind, visible flag and enabled flag. Whatever
// follows the fourth tab, tabs included, is the text. For example "12\tBUTTON\t1\t0\tLIGAR" gives
// id 12, kind BUTTON, visible, not enabled, text LIGAR. Only "1" counts as true. Lines with fewer
// than four tabs are dropped. std::stoi throws if the id column is not a number.
std::vector<Control> parseControls(const std::string& listing) {
    std::vector<Control> controls;
    for (const auto& line : lines(listing)) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (int i = 0; i < 4; ++i) {
            const std::size_t tab = line.find('\t', start);
            if (tab == std::string::npos)
                break;
            fields.push_back(line.substr(start, tab - start));
            start = tab + 1;
        }
        if (fields.size() == 4)
            controls.push_back({std::stoi(fields[0]), fields[1], fields[2] == "1", fields[3] == "1",
                                line.substr(start)});
    }
    return controls;
}

// Zero-pads day and month to two digits and the year to four, joined by slashes, as the date
// fields show them. The 40-byte buffer also fits out-of-range ints.
std::string ddmmyyyy(int day, int month, int year) {
    char text[40];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", day, month, year);
    return text;
}

// One corvexa.exe process is started in SetUpTestSuite and shared by every test, and the tests run
// in declaration order. Each test relies on the state the previous one left behind. The sequence
// is: start in the tray, restore the window, unlock the panel and save with LIGAR, sync, minimise
// so the program ends, then start again through corvexa.com. The static fields hold the scratch
// folders, s_standin, the database and the running window for the whole suite.
class WindowTest : public ::testing::Test {
protected:
    // Each early return leaves s_window null, so SetUp then skips or fails every test instead of
    // driving a program that never started.
    static void SetUpTestSuite() {
        if (windowsPrograms().empty() || !std::getenv("DISPLAY"))
            return;
        s_root = makeScratchFolder("window");
        if (s_root.empty())
            return;
        // Folder names with non-ASCII bytes make the program and its settings live on paths that
        // need more than ASCII.
        s_program = s_root / "Programa Jo\xC3\xA3o";
        s_config = s_root / "Configura\xC3\xA7\xC3\xA3o";
        // The database path needs both the server and fbclient.dll. Without either, the program
        // gets no client DLL and no Banco.ini, and the tests take their no-database branches.
        const bool withDatabase = testServer() && fs::exists(windowsPrograms() / "fbclient.dll");
        copyWindowsProgram(s_program, withDatabase);
        fs::create_directories(s_config);
        if (withDatabase) {
            s_database = std::make_unique<WineDatabase>(*testServer(), "wine_window", "WIN1252");
            s_database->writeBancoIni(s_config, testServer()->host, "WIN1252");
        }

        // s_standin's certificate is issued for "localhost" and its CA written to ca.pem. The
        // Windows form of that path goes into app.ini as cafile.
        standin::StandinOptions options;
        options.certificateHost = "localhost";
        options.caFile = (s_root / "ca.pem").string();
        s_standin = std::make_unique<standin::ApiStandin>(options);
        // Without a database, feed mode ("Padrao" not ticked): a run posts
        // the JSON panel. With one, "Padrao": a run builds the document first.
        std::ofstream(s_config / "app.ini")
            << "[config]\r\nemail=loja@exemplo.com.br\r\napi=https://localhost:"
            << s_standin->port() << "/app.php\r\ncafile=" << windowsPath(options.caFile)
            << "\r\ntempo=5\r\nEstoque_GERAL=" << (withDatabase ? "1" : "0") << "\r\n";
        // The Linux program reads copies of the same Banco.ini and app.ini, so this block must
        // follow the writing of app.ini. Its --print-dashboard output is what the sync test
        // expects the Windows program to post.
        if (withDatabase) {
            // What the Linux program builds from the same database and settings.
            fs::create_directories(s_root / "Linux");
            s_database->writeBancoIni(s_root / "Linux", testServer()->host, "WIN1252");
            fs::copy_file(s_config / "app.ini", s_root / "Linux" / "app.ini");
            const Outcome built = runLinux(
                {"--config-dir", (s_root / "Linux").string(), "--print-dashboard"}, s_root);
            s_linuxDocument = built.exitCode == 0 ? built.out : "(the Linux program failed)";
        }
        // Started only now, because the program reads app.ini and Banco.ini at start and s_standin
        // must already be listening.
        s_window = std::make_unique<Started>(s_program / "corvexa.exe", arguments(), s_root);
    }

    // The program is killed first, so s_standin and the database are taken down only once nothing
    // uses them. The scratch folder is then removed, with errors ignored.
    static void TearDownTestSuite() {
        s_window.reset();
        s_standin.reset();
        s_database.reset();
        std::error_code ignored;
        if (!s_root.empty())
            fs::remove_all(s_root, ignored);
        s_root.clear();
    }

    void SetUp() override {
        if (windowsPrograms().empty())
            GTEST_SKIP() << "CORVEXA_WINDOWS_BIN not set: run through scripts/test-windows";
        ASSERT_TRUE(std::getenv("DISPLAY")) << "no X display: scripts/test-windows starts one";
        ASSERT_TRUE(s_window) << "the program was not started";
    }

    static std::vector<std::string> arguments() { return {"--config-dir", windowsPath(s_config)}; }

    // Each query runs the check program under Wine to completion. checkHolds treats exit code 0 as
    // the condition holding.
    static Outcome check(const std::vector<std::string>& args) {
        return run(windowsPrograms() / "corvexa_window_check.exe", args, s_root);
    }
    static bool checkHolds(const std::vector<std::string>& args) {
        return check(args).exitCode == 0;
    }
    static std::string id(Controle controle) { return std::to_string(idDoControle(controle)); }

    // Every call lists the controls anew, so a value read after a click or a typed text reflects
    // the window at that moment.
    static std::vector<Control> controls() { return parseControls(check({"controles"}).out); }
    // An id missing from the listing yields a default Control: id 0, empty text, both flags false.
    // The expectations then fail on those values.
    static Control control(int id) {
        for (const Control& c : controls()) {
            if (c.id == id)
                return c;
        }
        return {};
    }
    static Control control(Controle controle) { return control(idDoControle(controle)); }

    static inline fs::path s_root;
    static inline fs::path s_program;
    static inline fs::path s_config;
    static inline std::unique_ptr<standin::ApiStandin> s_standin;
    static inline std::unique_ptr<Started> s_window;
    static inline std::unique_ptr<WineDatabase> s_database;
    static inline std::string s_linuxDocument;
};

TEST_F(WindowTest, StartsHiddenInTheTrayAndASecondCopyEndsAtOnce) {
    ASSERT_TRUE(checkHolds({"janela", "30000"})) << "no main window";
    EXPECT_TRUE(checkHolds({"bandeja", "1", "15000"})) << "no icon in Wine's tray";
    EXPECT_TRUE(checkHolds({"visivel", "0", "0"})) << "the window shows at start";

    const auto start = std::chrono::steady_clock::now();
    // The second copy runs to completion. It must exit 0 within 15 seconds while the first keeps
    // running, and the tray must still hold exactly one icon.
    const Outcome second = run(s_program / "corvexa.exe", arguments(), s_root);
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
    EXPECT_TRUE(s_window->running());
    EXPECT_TRUE(checkHolds({"bandeja", "1", "0"})) << "the second copy added an icon";
}

TEST_F(WindowTest, TheTrayDoubleClickShowsTheWindowWithItsControls) {
    ASSERT_TRUE(checkHolds({"bandeja-duplo"}));
    ASSERT_TRUE(checkHolds({"visivel", "1", "10000"})) << "the double-click did not restore";
    EXPECT_TRUE(checkHolds({"bandeja", "0", "10000"})) << "the icon stays while shown";
    // With the icon gone, the shown window is found by its taskbar button.
    const std::string estilo = check({"estilo"}).out;
    EXPECT_THAT(estilo, StartsWith("appwindow"));
    EXPECT_THAT(estilo, ::testing::Not(HasSubstr("toolwindow")));
    // FormShow refreshes the company record.
    if (s_database) {
        const Outcome box = check({"avisos", "5000"});
        EXPECT_NE(box.exitCode, 0) << "a message box: " << box.out;
    } else {
        // The database cannot be opened.
        const Outcome box = check({"avisos", "15000"});
        EXPECT_EQ(box.exitCode, 0) << "no message box";
        EXPECT_THAT(box.out, HasSubstr("fbclient.dll"));
    }

    const std::vector<Control> all = controls();
    std::vector<std::string> texts;
    for (const Control& c : all)
        texts.push_back(c.text);
    // The first caption is split in two literals because a hex escape takes every following hex
    // digit, and "e" is one.
    for (const char* caption :
         {"Configura\xC3\xA7\xC3\xB5"
          "es",
          "JSON", "Empresa", "Logs", "Email vinculado a empresa", "Sincronizar Autom\xC3\xA1tico",
          "A CADA", "MINUTOS", "Tipo", "Dados da Empresa", "Nome Fantasia", "Raz\xC3\xA3o Social",
          "Respons\xC3\xA1vel pela Empresa", "Senha"}) {
        EXPECT_THAT(texts, Contains(caption));
    }

    // MaskInicio should hold day 1 of the current month and MaskFim today. tm_mon counts from 0
    // and tm_year from 1900, hence the +1 and +1900.
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    struct Expected {
        int id;
        std::string text;
        bool visible;
        bool enabled;
    };
    const Expected expected[] = {
        {shell::win32::kIdLabel3, "Corvexa", true, true},
        {idDoControle(Controle::cxBtn_sync), "Sincronizar com banco web", true, true},
        {idDoControle(Controle::btn_ligar), "LIGAR", true, true},
        {idDoControle(Controle::btnDesligar), "DESLIGAR", false, true},
        {idDoControle(Controle::btSair), "Sair do Corvexa", false, true},
        {idDoControle(Controle::pnEmail), "loja@exemplo.com.br", true, true},
        {idDoControle(Controle::editMinutos), "5", true, false},
        // Locked until the access code is typed.
        {idDoControle(Controle::edt_api),
         "https://localhost:" + std::to_string(s_standin->port()) + "/app.php", false, true},
        {idDoControle(Controle::lb_api), "Api envio Jason", false, true},
        {idDoControle(Controle::chkSincNFe), "Sincronizar NFe", true, false},
        {idDoControle(Controle::chkIniciarWindows), "Iniciar com Windows ", true, false},
        {idDoControle(Controle::chkPeriodo), "Enviar Completo", true, true},
        {idDoControle(Controle::cxButton_enviar_empresa), "Enviar dados da Empresa", true, false},
        {idDoControle(Controle::lbDatahora), "....", true, true},
        {idDoControle(Controle::lbcontagem), "....", true, true},
        {idDoControle(Controle::MaskInicio), ddmmyyyy(1, today.tm_mon + 1, today.tm_year + 1900),
         true, true},
        {idDoControle(Controle::MaskFim),
         ddmmyyyy(today.tm_mday, today.tm_mon + 1, today.tm_year + 1900), true, true},
    };
    for (const Expected& e : expected) {
        const Control c = control(e.id);
        EXPECT_EQ(c.text, e.text) << e.id;
        EXPECT_EQ(c.visible, e.visible) << e.id << " " << e.text;
        EXPECT_EQ(c.enabled, e.enabled) << e.id << " " << e.text;
    }
    EXPECT_THAT(control(Controle::Labversao).text, StartsWith("Vers\xC3\xA3o: "));
    EXPECT_THAT(control(Controle::Memo1).text, StartsWith("{"));
    if (s_database) {
        EXPECT_EQ(control(shell::win32::kIdMemoLog).text.find("Falha"), std::string::npos)
            << control(shell::win32::kIdMemoLog).text;
    } else {
        EXPECT_THAT(control(shell::win32::kIdMemoLog).text,
                    HasSubstr("Falha ao conectar Banco Local"));
    }
}

TEST_F(WindowTest, TheAccessCodeUnlocksThePanelAndLigarSavesIt) {
    // Locked, the hidden address leaves no empty room: the rows below it
    // sit higher, and go back down when it shows.
    const auto topo = [](Controle c) {
        const std::string onde = check({"posicao", id(c)}).out;
        return std::stoi(onde.substr(onde.find(' ') + 1));
    };
    const int trancado = topo(Controle::chkIniciarWindows);
    ASSERT_TRUE(checkHolds({"texto", id(Controle::editSenha), "0527"}));
    // Showing the address row must push the row below it down by more than 50.
    EXPECT_GT(topo(Controle::chkIniciarWindows), trancado + 50);
    EXPECT_TRUE(control(Controle::edt_api).visible);
    EXPECT_TRUE(control(Controle::editMinutos).enabled);
    EXPECT_TRUE(control(Controle::chkSincNFe).enabled);
    EXPECT_TRUE(control(Controle::cxButton_enviar_empresa).enabled);

    // The interval box takes digits only, four at most.
    ASSERT_TRUE(checkHolds({"texto", id(Controle::editMinutos), "1a5"}));
    // The letter is dropped from "1a5", leaving "15".
    EXPECT_EQ(control(Controle::editMinutos).text, "15");
    ASSERT_TRUE(checkHolds({"clicar", id(Controle::btn_ligar)}));
    const fs::path ini = s_config / "app.ini";
    const auto value = [&](const char* key) {
        return IniFile::parse(readFileBytes(ini)).getString("config", key, "(absent)");
    };
    // The save follows the click asynchronously. app.ini is re-read every 100 ms, up to 100 times
    // (10 seconds), until ligado is S.
    for (int i = 0; i < 100 && value("ligado") != "S"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(value("ligado"), "S");
    EXPECT_EQ(value("tempo"), "15");
    EXPECT_EQ(value("email"), "loja@exemplo.com.br");
    EXPECT_TRUE(control(Controle::btnDesligar).visible);

    // One more character locks it again.
    ASSERT_TRUE(checkHolds({"texto", id(Controle::editSenha), "05271"}));
    EXPECT_FALSE(control(Controle::edt_api).visible);
    EXPECT_FALSE(control(Controle::editMinutos).enabled);
    // Locking again must bring the row back to exactly its locked position.
    EXPECT_EQ(topo(Controle::chkIniciarWindows), trancado);
}

TEST_F(WindowTest, TheSyncButtonPostsThePanelAndTheLogShowsTheRefusal) {
    // The reply is set and old requests cleared before the click, so received holds only what this
    // click sent.
    s_standin->setReply(standin::Reply::fixed(200, "01"));
    s_standin->clearRequests();
    ASSERT_TRUE(checkHolds({"clicar", id(Controle::cxBtn_sync)}));
    EXPECT_TRUE(checkHolds({"esperar-texto", std::to_string(shell::win32::kIdMemoLog),
                            "Erro ao enviar os dados.", "30000"}))
        << control(shell::win32::kIdMemoLog).text;
    const auto received = s_standin->requests();
    ASSERT_EQ(received.size(), 1u) << "log panel:\n" << control(shell::win32::kIdMemoLog).text;
    EXPECT_EQ(received[0].path, "/app.php");
    // When the body yields no form fields, the method, content headers and log panel are printed
    // to show why.
    ASSERT_FALSE(received[0].formFields.empty())
        << received[0].method << " " << received[0].header("Content-Type") << " "
        << received[0].header("Content-Length") << "\nlog panel:\n"
        << control(shell::win32::kIdMemoLog).text;
    EXPECT_EQ(received[0].formFields[0],
              (std::pair<std::string, std::string>("email", "loja@exemplo.com.br")));
    // "Padrao" with the database: the document built from it, as the Linux
    // program builds it.
    if (s_database) {
        // With the database, a second field carries the document, which must equal the Linux
        // program's output byte for byte.
        ASSERT_EQ(received[0].formFields.size(), 2u);
        EXPECT_EQ(received[0].formFields[1].second, s_linuxDocument);
    }
}

TEST_F(WindowTest, MinimisedWithAutomaticSyncOffTheProgramEnds) {
    // The switch loaded at start-up was off (LIGAR takes effect at the next
    // start): the program ends, through FormClose, and its icon goes.
    ASSERT_TRUE(checkHolds({"minimizar"}));
    // waitFor returns the exit code only if the process ended within 20 seconds, and nullopt
    // otherwise.
    EXPECT_EQ(s_window->waitFor(20000), std::optional<int>(0));
    EXPECT_TRUE(checkHolds({"bandeja", "0", "5000"}));
}

TEST_F(WindowTest, TheConsoleCompanionWithoutOptionsStartsTheWindowAndReturns) {
    // The suite's first process must already be gone, or the companion's start would meet a
    // running copy.
    ASSERT_TRUE(checkHolds({"sem-janela", "10000"})) << "the first program still runs";
    const auto start = std::chrono::steady_clock::now();
    const Outcome companion = run(s_program / "corvexa.com", arguments(), s_root);
    EXPECT_EQ(companion.exitCode, 0) << companion.err;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
    // corvexa.exe, on the same settings: its window and tray icon.
    EXPECT_TRUE(checkHolds({"janela", "30000"}));
    EXPECT_TRUE(checkHolds({"bandeja", "1", "15000"}));
    EXPECT_EQ(control(Controle::pnEmail).text, "loja@exemplo.com.br");
    // No Started object owns the window the companion started, and TearDownTestSuite kills only
    // s_window. So this test closes it and waits for it to go.
    ASSERT_TRUE(checkHolds({"fechar"}));
    EXPECT_TRUE(checkHolds({"sem-janela", "20000"}));
}

}  // namespace
}  // namespace corvexa::wine
