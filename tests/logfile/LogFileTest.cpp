/*
 * Exercises LogFile, the file side of logging. Each write stamps its line with date and time
 * unless the line is a bare date line or empty. The file rotates to numbered files before a size
 * limit would be passed, masks the passwords it is given, and keeps its folder and files private
 * to the owner. The two start-up tests run Programa::iniciar against a Banco.ini that cannot
 * connect, with a TeeLog feeding both a panel or terminal and the file. In both, setLogFile is
 * called before iniciar, and neither side may show a password.
 */
#include "sync/log/LogFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/Platform.h"
#include "sync/Programa.h"
#include "sync/log/StreamLog.h"
#include "tests/support/TestDatabase.h"

namespace corvexa::sync {
namespace {

// Reads the whole file into one string, so tests can compare exact bytes, newlines included.
std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every write gets this fixed moment, which shows in the expected text as the prefix "15/12/2026
// 09:05:07 ".
const DateTime kWhen{2026, 12, 15, 9, 5, 7, 0};

TEST(LogFile, LinesCarryTheirDateAndTime) {
    testing::TempFolder folder;
    // The sub folder does not exist yet; the expected contents show that the write creates it
    // rather than failing.
    LogFile file(folder.path() / "sub" / "Corvexa.log");
    // An outcome: its own date line and the empty line after it are not
    // stamped again; a line that only mentions a date is.
    file.write(kWhen, "Sincronização foi feita com sucesso.");
    file.write(kWhen, "15/12/2026 - 09:05:06");
    file.write(kWhen, "");
    file.write(kWhen, "Falha ao atualizar JSON - 15/12/2026 09:05:06");
    // One non-digit in the seconds is enough to lose the date-line form, so this line gets its
    // stamp.
    file.write(kWhen, "15/12/2026 - 09:05:0x");
    // Each write ends with exactly one newline, so five writes give five lines.
    EXPECT_EQ(contents(file.path()),
              "15/12/2026 09:05:07 Sincronização foi feita com sucesso.\n"
              "15/12/2026 - 09:05:06\n"
              "\n"
              "15/12/2026 09:05:07 Falha ao atualizar JSON - 15/12/2026 09:05:06\n"
              "15/12/2026 09:05:07 15/12/2026 - 09:05:0x\n");
}

TEST(LogFile, RotatesKeepingAFixedNumberOfFiles) {
    testing::TempFolder folder;
    const auto path = folder.path() / "Corvexa.log";
    // Stamped lines here are 28 or 29 bytes: 20 of stamp, then the text and the newline. At most
    // three fit under 100 bytes, so the three files together hold at most nine of the forty lines.
    LogFile file(path, 100, 3);
    for (int i = 0; i < 40; ++i)
        file.write(kWhen, "linha " + std::to_string(i));
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(std::filesystem::exists(path.string() + ".1"));
    EXPECT_TRUE(std::filesystem::exists(path.string() + ".2"));
    // The count of 3 includes the current file, so numbering stops at .2.
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".3"));
    for (const auto& f : {path, std::filesystem::path(path.string() + ".1")}) {
        EXPECT_LE(std::filesystem::file_size(f), 100u);
    }
    // The newest line is in the current file; the oldest ones are gone.
    EXPECT_NE(contents(path).find("linha 39\n"), std::string::npos);
    EXPECT_EQ(contents(path.string() + ".2").find("linha 0\n"), std::string::npos);
}

TEST(LogFile, PasswordsNeverReachTheFile) {
    testing::TempFolder folder;
    LogFile file(folder.path() / "Corvexa.log");
    // The empty entry must mask nothing: the exact text expected below would not hold if it
    // inserted asterisks.
    file.setSecrets({"480317", "", "k#60"});
    file.write(kWhen, "A senha padrão é 480317.");
    // Both passwords follow an equals sign, and the second is written twice in a row; no copy of
    // it may remain in the file.
    file.write(kWhen, "PASS=k#60 e senha_cadastro=480317480317");
    const std::string text = contents(file.path());
    EXPECT_EQ(text.find("480317"), std::string::npos) << text;
    EXPECT_EQ(text.find("k#60"), std::string::npos) << text;
    EXPECT_NE(text.find("A senha padrão é ******."), std::string::npos) << text;
}

TEST(LogFile, StartUpHandsThePasswordsOverBeforeLogging) {
    testing::TempFolder config;
    // Port 1 and a missing database path make the connection fail, so iniciar logs a failure; PASS
    // gives the file a second password to mask.
    std::ofstream(config.path() / "Banco.ini")
        << "[BD]\nIP=127.0.0.1\nPORT=1\nPath=/nada.fdb\nPASS=Segredo#Banco\n";
    LogFile file(config.path() / "Corvexa.log");
    MemoryLog panel;
    FixedClock clock(kWhen);
    TeeLog log(panel, file, clock);
    Programa programa(Pastas{platform::programFolder(), config.path()}, log, clock);
    // Handed over before iniciar, so the failure line iniciar logs is already written through the
    // file's masking.
    programa.setLogFile(&file);
    programa.iniciar();
    // The registration password of the shipped app.ini.
    log.append("A senha padrão é 480317.");
    log.append("PASS=Segredo#Banco");
    ASSERT_GE(panel.lines.size(), 2u);
    // The panel gets the bare text, with no date stamp in front.
    EXPECT_EQ(panel.lines[0], "Falha ao conectar Banco Local");
    const std::string text = contents(file.path());
    EXPECT_NE(text.find("Falha ao conectar Banco Local"), std::string::npos);
    EXPECT_EQ(text.find("480317"), std::string::npos) << text;
    EXPECT_EQ(text.find("Segredo#Banco"), std::string::npos) << text;
    // The panel and the file are separate sinks: clearing one leaves the other's lines in place.
    panel.clear();
    EXPECT_NE(contents(file.path()).find("Falha ao conectar"), std::string::npos)
        << "clearing the panel keeps the file";
}

// The command line prints its log lines as they come: a password inside
// the database path reaches neither the terminal nor the file.
TEST(LogFile, PasswordsInsideThePathAreMaskedOnTheTerminalToo) {
    testing::TempFolder config;
    // The password is also a folder name in the database path, so the connection error that quotes
    // the path carries it.
    const std::string path = (config.path() / "Segredo#Banco" / "nada.fdb").string();
    std::ofstream(config.path() / "Banco.ini") << "[BD]\nPath=" << path << "\nPASS=Segredo#Banco\n";
    LogFile file(config.path() / "Corvexa.log");
    const auto terminalFile = config.path() / "terminal.txt";
    std::FILE* stream = std::fopen(terminalFile.c_str(), "w");
    ASSERT_NE(stream, nullptr);
    {
        // Everything that writes to stream lives in this block, so all of it is destroyed before
        // the fclose below closes the FILE.
        StreamLog terminal(stream);
        FixedClock clock(kWhen);
        TeeLog log(terminal, file, clock);
        Programa programa(Pastas{platform::programFolder(), config.path()}, log, clock);
        programa.setLogFile(&file);
        programa.iniciar();
    }
    std::fclose(stream);
    const std::string printed = contents(terminalFile);
    EXPECT_NE(printed.find("Falha ao conectar Banco Local"), std::string::npos) << printed;
    // Shows that the path did reach the terminal in masked form, rather than the error leaving the
    // path out.
    EXPECT_NE(printed.find("******"), std::string::npos) << "the path is in the error" << printed;
    EXPECT_EQ(printed.find("Segredo#Banco"), std::string::npos) << printed;
    EXPECT_EQ(contents(file.path()).find("Segredo#Banco"), std::string::npos);
}

// A password is masked where a line writes it, and text that merely contains
// its characters is left alone: a short one ("2", "OK") would otherwise
// wreck dates and words and show itself by the pattern.
TEST(LogFile, APasswordIsMaskedWhereItIsWrittenAndNowhereElse) {
    testing::TempFolder folder;
    LogFile file(folder.path() / "Corvexa.log");
    file.setSecrets({"1", "2", "OK", "Cvx#9", "Segredo#Longo"},
                    {"/dados/Cvx#9/erp.fdb", "https://api.exemplo/app.php?k=Cvx#9", "servidor",
                     "127.0.0.1", "/srv/erp21/1/base.fdb", "https://10.0.0.21:8443/app.php?k=1"});
    const struct {
        const char* line;
        const char* logged;
    } cases[] = {
        {"15/12/2026 - 10:22:02", "15/12/2026 - 10:22:02"},
        {"CONTAS A PAGAR OK", "CONTAS A PAGAR OK"},
        {"A senha padrão é 2.", "A senha padrão é ******."},
        {"PASS=OK", "PASS=******"},
        {"[instalacao] senha_banco=Cvx#9; pronto", "[instalacao] senha_banco=******; pronto"},
        {"I/O error for file \"/dados/Cvx#9/erp.fdb\"",
         "I/O error for file \"/dados/******/erp.fdb\""},
        {"Falha: https://api.exemplo/app.php?k=Cvx#9 (HTTP 500)",
         "Falha: https://api.exemplo/app.php?k=****** (HTTP 500)"},
        {"servidor OK", "servidor OK"},
        {"login recusado: 'Segredo#Longo'", "login recusado: '******'"},
        {"xSegredo#Longo e Segredo#Longo2", "xSegredo#Longo e Segredo#Longo2"},
        // A short password inside an address, a port or a folder's name.
        {"Não foi possível conectar a 127.0.0.1", "Não foi possível conectar a 127.0.0.1"},
        {"I/O error for file \"/srv/erp21/1/base.fdb\"",
         "I/O error for file \"/srv/erp21/******/base.fdb\""},
        {"https://10.0.0.21:8443/app.php?k=1 não respondeu",
         "https://10.0.0.21:8443/app.php?k=****** não respondeu"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(file.masked(c.line), c.logged) << c.line;
}

// The log holds the CNPJ, the addresses and the server's replies: its folder
// and files are the user's alone, whatever the umask, also when an older
// version left them open to everyone.
TEST(LogFile, TheFolderAndTheFilesAreTheUsersAlone) {
    testing::TempFolder folder;
    const auto wide = folder.path() / "antigo";
    std::filesystem::create_directories(wide);
    // perms::all opens the folder to everyone, and the log inside is made readable by group and
    // others: the state LogFile must tighten.
    std::filesystem::permissions(wide, std::filesystem::perms::all);
    std::ofstream(wide / "Corvexa.log") << "antes\n";
    std::filesystem::permissions(wide / "Corvexa.log", std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::owner_write |
                                                           std::filesystem::perms::group_read |
                                                           std::filesystem::perms::others_read);
    // With umask 0 nothing narrows the modes of files created below, so the checks see only what
    // LogFile sets itself.
    const mode_t before = ::umask(0);
    {
        // 28-byte lines against a 60-byte limit force at least one rotation, so Corvexa.log.1
        // exists to be checked.
        LogFile fresh(folder.path() / "novo" / "Corvexa.log", 60, 3);
        LogFile old(wide / "Corvexa.log");
        for (int i = 0; i < 5; ++i)
            fresh.write(kWhen, "linha " + std::to_string(i));
        old.write(kWhen, "depois");
    }
    ::umask(before);
    const auto mode = [](const std::filesystem::path& p) {
        // Masking with perms::all keeps only the permission bits.
        return std::filesystem::status(p).permissions() & std::filesystem::perms::all;
    };
    using std::filesystem::perms;
    for (const auto& dir : {folder.path() / "novo", wide})
        EXPECT_EQ(mode(dir), perms::owner_all) << dir;
    for (const auto& f : {folder.path() / "novo" / "Corvexa.log",
                          folder.path() / "novo" / "Corvexa.log.1", wide / "Corvexa.log"}) {
        EXPECT_EQ(mode(f), perms::owner_read | perms::owner_write) << f;
    }
}

}  // namespace
}  // namespace corvexa::sync
