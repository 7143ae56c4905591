/*
 * Tests how AppSettings are loaded from the user's app.ini plus the shipped resources/app.ini, and
 * how saveAppSettings writes them back. kFlags pairs each flag's ini key with its member pointer,
 * so the flag tests loop over all nine without naming members. Loading never fails: missing or
 * unreadable files give defaults, and installation values come only from the shipped file. Saving
 * edits the [config] section in place through IniFile, keeps foreign keys, sections and comments,
 * never adds an installation section, and throws while leaving the old file when it cannot write.
 */
#include "sync/settings/AppSettings.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "TempFolder.h"
#include "sync/settings/IniFile.h"

namespace corvexa {
namespace {

namespace fs = std::filesystem;
using test::iniLines;
using test::TempFolder;
using test::writeFile;

// The project's real shipped file, found through the CORVEXA_SOURCE_DIR definition, so every test
// using loadFrom depends on its installation values.
const fs::path kShipped = fs::path(CORVEXA_SOURCE_DIR) / "resources" / "app.ini";

// Keys as the flag tests write them; loading matches without case, so "VendasApp" here still reads
// the VendasAPP key a save writes.
const std::vector<std::pair<const char*, bool AppSettings::*>> kFlags = {
    {"inciarwindows", &AppSettings::inciarwindows},
    {"SincVendas", &AppSettings::SincVendas},
    {"SincNFe", &AppSettings::SincNFe},
    {"notificacao", &AppSettings::notificacao},
    {"VendasApp", &AppSettings::VendasApp},
    {"PagareReceber", &AppSettings::PagareReceber},
    {"Estoque_UND", &AppSettings::Estoque_UND},
    {"Estoque_GERAL", &AppSettings::Estoque_GERAL},
    {"Qualidade", &AppSettings::Qualidade},
};

// Loads with the project's shipped file, so every result carries its installation values.
AppSettings loadFrom(const TempFolder& dir) {
    return loadAppSettings(dir.path(), kShipped);
}

TEST(AppSettingsLoad, NoFilesGiveEmptyTextsAndUntickedFlags) {
    TempFolder dir;
    // The shipped file is missing too: the result equals a value-initialized AppSettings.
    EXPECT_EQ(loadAppSettings(dir.path(), dir.path() / "none.ini"), AppSettings{});
}

TEST(AppSettingsLoad, UnreadableFileGivesTheDefaults) {
    TempFolder dir;
    // A folder at app.ini's path cannot be read as a file; loading still gives the defaults
    // instead of throwing.
    fs::create_directory(appIniPath(dir.path()));
    EXPECT_EQ(loadAppSettings(dir.path(), dir.path() / "none.ini"), AppSettings{});
}

TEST(AppSettingsLoad, ShippedFileHoldsTheInstallationValues) {
    TempFolder dir;  // no app.ini of the user's: everything installable from the shipped file
    const AppSettings s = loadFrom(dir);
    EXPECT_EQ(s.codigo_acesso, "0527");
    EXPECT_EQ(s.senha_cadastro, "480317");
    EXPECT_EQ(s.senha_banco, "k#602937");

    // Blanking the three installation fields must leave a default struct, which shows the shipped
    // file sets nothing else.
    AppSettings fresh = s;  // a fresh install's panel: everything empty, nothing ticked
    fresh.codigo_acesso = fresh.senha_cadastro = fresh.senha_banco = "";
    EXPECT_EQ(fresh, AppSettings{});
}

// The user's copy may be changed by whoever runs the program: an
// installation section there, however complete, changes nothing.
TEST(AppSettingsLoad, InstallationValuesComeFromTheShippedFileOnly) {
    TempFolder dir;
    // The user's installation section, upper-case header and all, is ignored: the shipped values
    // win, and atualizacao stays empty since the project's shipped file gives it no value.
    writeFile(appIniPath(dir.path()),
              "[config]\nemail=loja@x\n[INSTALACAO]\nCodigo_Acesso=9999\nsenha_banco=\n"
              "senha_cadastro=111111\natualizacao=https://outro.exemplo/manifesto\n");
    const AppSettings fromRepository = loadFrom(dir);
    EXPECT_EQ(fromRepository.email, "loja@x");
    EXPECT_EQ(fromRepository.codigo_acesso, "0527");
    EXPECT_EQ(fromRepository.senha_banco, "k#602937");
    EXPECT_EQ(fromRepository.senha_cadastro, "480317");
    EXPECT_EQ(fromRepository.atualizacao, "");

    // A shipped file set by the installer's switches; a key it lacks is
    // empty even though the user's copy has it.
    const fs::path shipped = dir.path() / "resources" / "app.ini";
    fs::create_directories(shipped.parent_path());
    writeFile(shipped,
              "[instalacao]\ncodigo_acesso=4321\nsenha_banco=Loja#1\n"
              "atualizacao=https://atualiza.exemplo/corvexa.txt\n");
    const AppSettings s = loadAppSettings(dir.path(), shipped);
    EXPECT_EQ(s.codigo_acesso, "4321");
    EXPECT_EQ(s.senha_banco, "Loja#1");
    EXPECT_EQ(s.senha_cadastro, "");
    EXPECT_EQ(s.atualizacao, "https://atualiza.exemplo/corvexa.txt");
}

// A flag is ticked when its value, blanks trimmed, parses fully as a non-zero decimal integer with
// an optional sign; hex, decimals, words, "-0" and a bare sign do not tick.
TEST(AppSettingsLoad, FlagsAreTickedByNonZeroIntegersOnly) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"1", true},      {"2", true},    {"-1", true},   {" 1 ", true},  {"+3", true},
        {"0", false},     {"00", false},  {"", false},    {"yes", false}, {"true", false},
        {"12abc", false}, {"0x1", false}, {"1.0", false}, {"-", false},   {"-0", false},
    };
    for (const auto& [value, ticked] : cases) {
        // A new folder per case, so no earlier file carries over into the next.
        TempFolder dir;
        std::string text = "[config]\n";
        for (const auto& [key, member] : kFlags) {
            text += std::string(key) + "=" + value + "\n";
        }
        writeFile(appIniPath(dir.path()), text);
        const AppSettings s = loadFrom(dir);
        for (const auto& [key, member] : kFlags) {
            EXPECT_EQ(s.*member, ticked) << key << "=\"" << value << "\"";
        }
    }
}

// The deadline must be a whole number from 1 to 86400 after trimming; empty, zero, negative,
// fractional, text or too large, including a value past 32-bit range, falls back to 300.
TEST(AppSettingsLoad, DatabaseDeadlineIsWholeSecondsWithinADayElse300) {
    const std::vector<std::pair<std::string, unsigned>> cases = {
        {"2", 2},    {" 600 ", 600}, {"86400", 86400}, {"", 300},    {"0", 300},
        {"-5", 300}, {"86401", 300}, {"1.5", 300},     {"abc", 300}, {"99999999999", 300},
    };
    for (const auto& [value, seconds] : cases) {
        TempFolder dir;
        writeFile(appIniPath(dir.path()), "[config]\nlimite_banco=" + value + "\n");
        EXPECT_EQ(databaseDeadlineSeconds(loadFrom(dir)), seconds) << "\"" << value << "\"";
    }
}

TEST(AppSettingsLoad, VendasAPPAsSavedTicksVendasApp) {
    TempFolder dir;
    // Section and key names match without case, so the saved spelling VendasAPP under [Config]
    // ticks VendasApp.
    writeFile(appIniPath(dir.path()), "[Config]\nVendasAPP=1\n");
    EXPECT_TRUE(loadFrom(dir).VendasApp);
}

TEST(AppSettingsSave, EachFieldRoundTripsOnItsOwnKey) {
    TempFolder dir;
    AppSettings texts;
    texts.email = "loja@example.com";
    texts.tempo = "15";
    texts.api = "https://api.example.com/app.php";
    texts.api2 = "https://api.example.com/app2.php";
    texts.novoenvio = "https://feeds.example.com/";
    // The third argument fills `ligado`; the struct's own ligado is not what gets written.
    saveAppSettings(dir.path(), texts, "S");

    AppSettings expected = texts;
    expected.ligado = "S";  // the switch comes from `liga`, not from the struct
    expected.codigo_acesso = "0527";
    expected.senha_cadastro = "480317";
    expected.senha_banco = "k#602937";
    EXPECT_EQ(loadFrom(dir), expected);

    // One flag at a time, so that two crossed keys cannot hide each other.
    for (const auto& [key, member] : kFlags) {
        // A fresh struct per flag: exactly one member set, with the switch passed as N.
        AppSettings one;
        one.*member = true;
        saveAppSettings(dir.path(), one, "N");
        AppSettings loaded = loadFrom(dir);
        EXPECT_EQ(loaded.ligado, "N");
        for (const auto& [otherKey, other] : kFlags) {
            EXPECT_EQ(loaded.*other, other == member) << "saved " << key << ", read " << otherKey;
        }
    }
}

TEST(AppSettingsSave, NewFileHoldsTheKeysInTheirOrder) {
    TempFolder dir;
    AppSettings s;
    s.email = "e";
    s.tempo = "5";
    s.VendasApp = true;
    s.Qualidade = true;
    // cafile and codigo_acesso are set only to show that a save leaves them out of a new file.
    s.cafile = "/not/written.pem";
    s.codigo_acesso = "never written";
    saveAppSettings(dir.path(), s, "S");

    // A new file holds only [config]: ligado first, then tempo, email and the three addresses,
    // then the nine flags as 0 or 1.
    EXPECT_EQ(readFileBytes(appIniPath(dir.path())),
              iniLines({"[config]", "ligado=S", "tempo=5", "email=e",
                        "api=", "api2=", "novoenvio=", "inciarwindows=0", "SincVendas=0",
                        "SincNFe=0", "notificacao=0", "VendasAPP=1", "PagareReceber=0",
                        "Estoque_UND=0", "Estoque_GERAL=0", "Qualidade=1"}));
}

TEST(AppSettingsSave, KeepsWhatItDoesNotOwn) {
    TempFolder dir;
    const fs::path file = appIniPath(dir.path());
    writeFile(file,
              "; kept\n"
              "[CONFIG]\n"
              "VendasApp=0\n"
              "cafile=/etc/corvexa/ca.pem\n"
              "mystery=42\n"
              "[instalacao]\n"
              "codigo_acesso=1234\n"
              "[future]\n"
              "x=y\n");

    // Loads the mixed-case file, changes one flag plus two fields a save does not write, then
    // saves.
    AppSettings s = loadFrom(dir);
    s.VendasApp = true;
    s.cafile = "ignored by a save";
    s.senha_banco = "ignored by a save";
    saveAppSettings(dir.path(), s, "N");

    const IniFile saved = IniFile::read(file);
    EXPECT_EQ(saved.get("config", "cafile"), "/etc/corvexa/ca.pem");
    EXPECT_EQ(saved.get("config", "mystery"), "42");
    // get matches without case, so VendasAPP finds the existing VendasApp line.
    EXPECT_EQ(saved.get("config", "VendasAPP"), "1");
    EXPECT_EQ(saved.get("instalacao", "codigo_acesso"), "1234");
    EXPECT_EQ(saved.get("instalacao", "senha_banco"), std::nullopt);  // shipped values stay out
    EXPECT_EQ(saved.get("future", "x"), "y");
    const std::string text = readFileBytes(file);
    EXPECT_EQ(text.rfind("; kept", 0), 0u);
    // The existing line keeps its own spelling and is updated; no second line spelled VendasAPP is
    // appended.
    EXPECT_NE(text.find("VendasApp=1"), std::string::npos);  // updated in place, one key
    EXPECT_EQ(text.find("VendasAPP"), std::string::npos);
}

TEST(AppSettingsSave, NoInstallationSectionIsAdded) {
    TempFolder dir;
    // What loadFrom returns holds the shipped installation values, yet saving it still adds no
    // installation section.
    saveAppSettings(dir.path(), loadFrom(dir), "S");
    EXPECT_FALSE(IniFile::read(appIniPath(dir.path())).hasSection("instalacao"));
}

TEST(AppSettingsSave, FailureThrowsAndKeepsTheOldFile) {
    TempFolder dir;
    const fs::path file = appIniPath(dir.path());
    const std::string old = "[config]\nligado=S\nmystery=42\n";
    writeFile(file, old);
    // The save writes through a temporary file beside app.ini; a folder of that name makes it fail
    // before the old file is touched.
    fs::create_directory(IniFile::temporaryPathFor(file));  // fails even for root

    EXPECT_THROW(saveAppSettings(dir.path(), AppSettings{}, "N"), std::runtime_error);
    EXPECT_EQ(readFileBytes(file), old);

    // A missing config folder is not created: the save throws.
    EXPECT_THROW(saveAppSettings(dir.path() / "missing", AppSettings{}, "N"), std::runtime_error);
}

TEST(AppSettingsSave, UnreadableExistingFileIsNotReplaced) {
    TempFolder dir;
    // app.ini is a non-empty folder, so it cannot be read; the save throws rather than replacing
    // it, and the folder's content survives.
    fs::create_directory(appIniPath(dir.path()));
    fs::create_directory(appIniPath(dir.path()) / "inside");
    EXPECT_THROW(saveAppSettings(dir.path(), AppSettings{}, "N"), std::runtime_error);
    EXPECT_TRUE(fs::exists(appIniPath(dir.path()) / "inside"));
}

// Only the exact configured text unlocks: no trimming, prefix or numeric match; an empty
// configured code matches nothing, not even empty input.
TEST(AccessCode, UnlocksOnlyOnTheExactCode) {
    AppSettings s;
    s.codigo_acesso = "0527";
    const std::vector<std::pair<std::string, bool>> cases = {
        {"0527", true},   {"05271", false}, {"052", false},  {"", false},
        {" 0527", false}, {"527", false},   {"0528", false},
    };
    for (const auto& [typed, unlocked] : cases) {
        EXPECT_EQ(accessCodeMatches(s, typed), unlocked) << '"' << typed << '"';
    }

    s.codigo_acesso.clear();  // no code configured: the panel stays locked
    EXPECT_FALSE(accessCodeMatches(s, ""));
    EXPECT_FALSE(accessCodeMatches(s, "0527"));
}

}  // namespace
}  // namespace corvexa
