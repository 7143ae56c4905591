#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace corvexa {

// The program's own settings, file "app.ini" in the configuration folder.
// Section "config" holds what the settings panel edits; section "instalacao"
// holds installation values that the panel never edits.
struct AppSettings {
    // [config], texts
    std::string email;      // sent with every dashboard post
    std::string ligado;     // "S" = automatic sync on
    std::string tempo;      // interval of automatic sync, minutes (text)
    std::string api;        // address of the dashboard post (.../app.php)
    std::string api2;       // address of the company registration post (.../app2.php)
    std::string novoenvio;  // base address of the category feeds
    // PEM file of trusted CA certificates used instead of the system's
    // roots; empty = system roots. Edited by hand, never by a save.
    std::string cafile;
    // Seconds the database work of one run may take (text); edited by hand.
    std::string limite_banco;

    // [config], flags
    bool inciarwindows = false;  // start-up entry wanted
    bool SincVendas = false;     // sales source of the metrics
    bool SincNFe = false;        // NF-e source of the metrics
    bool notificacao = false;    // a sync balloon first shows the tray icon
    bool VendasApp = false;      // feed group "Vendas APP"
    bool PagareReceber = false;  // feed group "Pagar e Receber"
    bool Estoque_UND = false;    // stored and shown only
    bool Estoque_GERAL = false;  // "Padrao": rebuild the dashboard instead of feeds
    bool Qualidade = false;      // feed group "Qualidade"

    // [instalacao]: only from the shipped file in the program folder, which
    // administrators alone may change; never from the user's copy
    std::string codigo_acesso;   // unlocks the settings panel
    std::string senha_cadastro;  // registration password of the company
    std::string senha_banco;     // database password when Banco.ini has no PASS
    std::string atualizacao;     // address of the update manifest; empty = no updates

    bool operator==(const AppSettings&) const = default;
};

inline constexpr std::string_view kAppIniName = "app.ini";

std::filesystem::path appIniPath(const std::filesystem::path& configDir);

// Reads configDir/app.ini; a missing or unreadable file gives empty texts and
// unticked flags. The installation values come from `shippedDefaultsFile`
// alone (the app.ini shipped in the program folder's resources): the user's
// file is writable by whoever runs the program (on Windows by every user of
// the PC), so an [instalacao] section there is ignored. A key the shipped
// file lacks is empty.
//
// A flag is ticked when its value (blanks trimmed) is an integer, an optional
// sign then decimal digits, other than zero; anything else ("yes", "true",
// "12abc", "0x1", empty) leaves it unticked.
AppSettings loadAppSettings(const std::filesystem::path& configDir,
                            const std::filesystem::path& shippedDefaultsFile);

// Writes the panel's keys into configDir/app.ini (created when missing):
// ligado = `liga`, tempo, email, api, api2, novoenvio, then the flags as "1"
// or "0" (inciarwindows, SincVendas, SincNFe, notificacao, VendasAPP,
// PagareReceber, Estoque_UND, Estoque_GERAL, Qualidade). Every other key and
// section (cafile, [instalacao], comments) is kept as it was; installation
// values are never added. The file is replaced atomically: on failure a
// std::runtime_error is thrown and the old file is intact. An existing file
// that cannot be read is not overwritten (that would lose its other keys),
// nor is a read-only one. The file keeps its encoding (UTF-16 included).
void saveAppSettings(const std::filesystem::path& configDir, const AppSettings& settings,
                     const std::string& liga);

// The database deadline of a run from `limite_banco`: a whole number of
// seconds from 1 to 86400; anything else (empty included) is 300.
inline constexpr unsigned kDatabaseDeadlineDefault = 300;
inline constexpr unsigned kDatabaseDeadlineMaximum = 86400;
unsigned databaseDeadlineSeconds(const AppSettings& settings);
// The seconds a `limite_banco` text gives, or nothing when it is not used.
std::optional<unsigned> databaseDeadlineOf(std::string_view text);

// The settings panel is unlocked only while the typed text is exactly the
// access code; an empty code never unlocks.
bool accessCodeMatches(const AppSettings& settings, std::string_view typed);

}  // namespace corvexa
