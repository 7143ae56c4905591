/*
 * Loads and saves the program's settings through IniFile. Text keys and flags come from section
 * "config" of configDir/app.ini, and the installation values come from section "instalacao" of a
 * second, shipped file. Saving rereads the user's file and edits only the panel's keys in it, so
 * every other line stays as it was. The deadline helpers turn the free-text `limite_banco` into
 * checked seconds.
 */
#include "sync/settings/AppSettings.h"

#include <algorithm>
#include <stdexcept>

#include "core/FailureText.h"
#include "sync/settings/IniFile.h"

namespace corvexa {

namespace fs = std::filesystem;

namespace {

// Section names are compared ASCII case-insensitively by IniFile, so "CONFIG" in a file matches
// too.
constexpr std::string_view kConfig = "config";
constexpr std::string_view kInstallation = "instalacao";

// Flags are stored as integers: any non-zero number ticks, anything that is
// not a number (or is zero) does not.
bool isTicked(std::string_view value) {
    // One leading sign is allowed: "-3" and "+1" tick, while "--1" fails the digit check below.
    if (!value.empty() && (value.front() == '+' || value.front() == '-')) {
        value.remove_prefix(1);
    }
    if (value.empty() ||
        !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    // Ticked only if some digit is not zero: "000" and "+0" stay unticked, and "007" ticks.
    return value.find_first_not_of('0') != std::string_view::npos;
}

std::string_view flagText(bool ticked) {
    return ticked ? "1" : "0";
}

}  // namespace

// Only spaces are trimmed here, so a tab makes the text invalid. Example: " 120 " gives 120,
// "86401" and "0" give nothing.
std::optional<unsigned> databaseDeadlineOf(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    // At most five digits keeps `value` at or below 99999, so the loop cannot overflow unsigned.
    if (text.empty() || text.size() > 5)
        return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value < 1 || value > kDatabaseDeadlineMaximum)
        return std::nullopt;
    return value;
}

unsigned databaseDeadlineSeconds(const AppSettings& settings) {
    return databaseDeadlineOf(settings.limite_banco).value_or(kDatabaseDeadlineDefault);
}

fs::path appIniPath(const fs::path& configDir) {
    return configDir / kAppIniName;
}

// Both files go through IniFile::read without a status, so a missing or unreadable file gives an
// IniFile with no lines, and every key then yields getString's fallback.
AppSettings loadAppSettings(const fs::path& configDir, const fs::path& shippedDefaultsFile) {
    const IniFile ini = IniFile::read(appIniPath(configDir));
    auto text = [&](std::string_view key) { return ini.getString(kConfig, key); };
    auto flag = [&](std::string_view key) { return isTicked(text(key)); };

    AppSettings s;
    s.email = text("email");
    s.ligado = text("ligado");
    s.tempo = text("tempo");
    s.api = text("api");
    s.api2 = text("api2");
    s.novoenvio = text("novoenvio");
    s.cafile = text("cafile");
    s.limite_banco = text("limite_banco");

    s.inciarwindows = flag("inciarwindows");
    s.SincVendas = flag("SincVendas");
    s.SincNFe = flag("SincNFe");
    s.notificacao = flag("notificacao");
    s.VendasApp = flag("VendasApp");  // saved as "VendasAPP": the same key
    s.PagareReceber = flag("PagareReceber");
    s.Estoque_UND = flag("Estoque_UND");
    s.Estoque_GERAL = flag("Estoque_GERAL");
    s.Qualidade = flag("Qualidade");

    // The installation keys are taken only from this file; any "instalacao" section in the user's
    // file is never read.
    const IniFile shipped = IniFile::read(shippedDefaultsFile);
    auto installation = [&](std::string_view key) { return shipped.getString(kInstallation, key); };
    s.codigo_acesso = installation("codigo_acesso");
    s.senha_cadastro = installation("senha_cadastro");
    s.senha_banco = installation("senha_banco");
    s.atualizacao = installation("atualizacao");
    return s;
}

// Reading the current file first lets IniFile::set keep its other keys, comments, line endings and
// encoding. A missing file reads as Missing and is built from scratch.
void saveAppSettings(const fs::path& configDir, const AppSettings& s, const std::string& liga) {
    const fs::path file = appIniPath(configDir);
    IniFile::ReadStatus status{};
    IniFile ini = IniFile::read(file, &status);
    // An existing file that cannot be read is refused before anything is written, since saving an
    // empty IniFile would drop all its other content.
    if (status == IniFile::ReadStatus::Unreadable) {
        throw std::runtime_error(failureText(FailureKind::SettingsNotSaved,
                                             aboutFile("'" + file.string() + "'"),
                                             "o arquivo existente não pôde ser lido"));
    }

    // "ligado" is taken from `liga`, not from `s.ligado`. cafile, limite_banco and the
    // installation keys are not written at all.
    ini.set(kConfig, "ligado", liga);
    ini.set(kConfig, "tempo", s.tempo);
    ini.set(kConfig, "email", s.email);
    ini.set(kConfig, "api", s.api);
    ini.set(kConfig, "api2", s.api2);
    ini.set(kConfig, "novoenvio", s.novoenvio);

    // Each flag is written as "1" or "0", which isTicked reads back as the same bool.
    ini.set(kConfig, "inciarwindows", flagText(s.inciarwindows));
    ini.set(kConfig, "SincVendas", flagText(s.SincVendas));
    ini.set(kConfig, "SincNFe", flagText(s.SincNFe));
    ini.set(kConfig, "notificacao", flagText(s.notificacao));
    ini.set(kConfig, "VendasAPP", flagText(s.VendasApp));
    ini.set(kConfig, "PagareReceber", flagText(s.PagareReceber));
    ini.set(kConfig, "Estoque_UND", flagText(s.Estoque_UND));
    ini.set(kConfig, "Estoque_GERAL", flagText(s.Estoque_GERAL));
    ini.set(kConfig, "Qualidade", flagText(s.Qualidade));

    ini.save(file);
}

bool accessCodeMatches(const AppSettings& settings, std::string_view typed) {
    // The emptiness check stops an empty code from matching an empty typed text.
    return !settings.codigo_acesso.empty() && typed == settings.codigo_acesso;
}

}  // namespace corvexa
