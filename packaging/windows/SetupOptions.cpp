/*
 * Turns the installer's /NAME=value arguments into validated settings and writes them to three INI
 * files. parseSetupOptions looks each name up in kKnown, which fixes its file, section, key and
 * kind. It rejects unknown, repeated or ill-formed arguments as problem lines. The resulting
 * SettingValue list goes to writeSettings for the two settings-folder files and to
 * writeInstallationFile for the program folder's file. logLine and ignoredInstallationSection only
 * produce text for the installation log.
 */
#include "packaging/windows/SetupOptions.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <stdexcept>

#include "core/PathText.h"
#include "net/Url.h"
#include "sync/settings/IniFile.h"

namespace corvexa::setup {

namespace {

enum class Kind { Text, Address, Port, Password };

struct Known {
    const char* option;
    SettingsFile file;
    const char* section;
    const char* key;
    Kind kind = Kind::Text;
};

// Option names appear without the slash and are compared against the upper-cased argument, so
// /port=3050 matches PORT. The kind picks the check in valueProblem, and Password marks the value
// secret.
constexpr Known kKnown[] = {
    {"IP", SettingsFile::BancoIni, "BD", "IP"},
    {"PORT", SettingsFile::BancoIni, "BD", "PORT", Kind::Port},
    {"USER", SettingsFile::BancoIni, "BD", "USER"},
    {"PASS", SettingsFile::Installation, "instalacao", "senha_banco", Kind::Password},
    {"PATH", SettingsFile::BancoIni, "BD", "Path"},
    {"EMAIL", SettingsFile::AppIni, "config", "email"},
    {"API", SettingsFile::AppIni, "config", "api", Kind::Address},
    {"API2", SettingsFile::AppIni, "config", "api2", Kind::Address},
    {"NOVOENVIO", SettingsFile::AppIni, "config", "novoenvio", Kind::Address},
    {"ATUALIZACAO", SettingsFile::Installation, "instalacao", "atualizacao", Kind::Address},
};

constexpr const char* kInstallation = "instalacao";

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

// The five-digit cap keeps stoi within int range before the range test: 3050 passes, 0 and 65536
// fail, and 08080 is read as 8080 and passes.
bool isPort(const std::string& value) {
    if (value.empty() || value.size() > 5 ||
        !std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isdigit(c); }))
        return false;
    const int port = std::stoi(value);
    return port >= 1 && port <= 65535;
}

std::string valueProblem(const Known& known, const std::string& value) {
    const bool control = std::any_of(value.begin(), value.end(),
                                     [](unsigned char c) { return c < 0x20 || c == 0x7F; });
    if (control)
        return "cont\xC3\xA9m quebra de linha ou caractere de controle";
    if (!value.empty() && (value.front() == ' ' || value.back() == ' '))
        return "come\xC3\xA7"
               "a ou termina com espa\xC3\xA7o";
    // Empty clears the key: the default applies.
    if (known.kind == Kind::Address && !value.empty() && !net::isHttpsAddress(value))
        return "o endere\xC3\xA7o precisa come\xC3\xA7"
               "ar com https://";
    if (known.kind == Kind::Port && !value.empty() && !isPort(value))
        return "a porta precisa ser um n\xC3\xBAmero de 1 a 65535";
    if (known.kind == Kind::Password && value.empty())
        return "a senha n\xC3\xA3o pode ser vazia";
    return {};
}

// These names are relative to the settings folder for BancoIni and AppIni. The Installation name
// is used only in log lines, since writeSettings never writes that file.
const char* fileName(SettingsFile file) {
    switch (file) {
        case SettingsFile::BancoIni:
            return "Banco.ini";
        case SettingsFile::AppIni:
            return "app.ini";
        case SettingsFile::Installation:
            return "resources\\app.ini";
    }
    return "";
}

bool setsPassword(const std::vector<SettingValue>& settings) {
    return std::any_of(settings.begin(), settings.end(), [](const SettingValue& s) {
        return s.file == SettingsFile::Installation && s.key == "senha_banco";
    });
}

// Saving an unreadable file would replace it with only the keys set here.
IniFile readForUpdate(const std::filesystem::path& file) {
    IniFile::ReadStatus status{};
    IniFile ini = IniFile::read(file, &status);
    if (status == IniFile::ReadStatus::Unreadable)
        throw std::runtime_error("'" + utf8Of(file) +
                                 "' n\xC3\xA3o p\xC3\xB4"
                                 "de ser lido");
    return ini;
}

}  // namespace

// A name is the upper-cased text before the first '=': /port=3050 gives /PORT and value 3050, and
// a value may itself hold '='. /S and /NCRC are passed over. /D ends the loop, so the folder after
// it is never parsed as options.
SetupOptions parseSetupOptions(const std::vector<std::string>& args) {
    SetupOptions result;
    std::set<std::string> seen;
    for (const std::string& arg : args) {
        const std::size_t equals = arg.find('=');
        const std::string name = upper(arg.substr(0, equals));
        if (name == "/D")
            break;  // the installation folder: the rest of the line, blanks included
        if (name == "/S" || name == "/NCRC")
            continue;
        const auto known = std::find_if(std::begin(kKnown), std::end(kKnown), [&](const Known& k) {
            return name == std::string("/") + k.option;
        });
        // A known name without '=' is reported like an unknown one. The shown text stops at and
        // includes the '=', so /PAS=secret is logged as /PAS=.
        if (known == std::end(kKnown) || equals == std::string::npos) {
            // Only the name: a mistyped /PASS= must not put its value in the log.
            result.problems.push_back(
                "Op\xC3\xA7\xC3\xA3o desconhecida: " +
                arg.substr(0, equals == std::string::npos ? arg.size() : equals + 1));
            continue;
        }
        const std::string value = arg.substr(equals + 1);
        // The name is recorded before its value is checked, so a second /ip= is refused even when
        // the first /IP= was itself refused.
        if (!seen.insert(name).second) {
            result.problems.push_back("Op\xC3\xA7\xC3\xA3o dada mais de uma vez: " + name + "=");
            continue;
        }
        if (const std::string problem = valueProblem(*known, value); !problem.empty()) {
            result.problems.push_back("Valor de " + name + "= recusado: " + problem);
            continue;
        }
        result.settings.push_back(
            {known->file, known->section, known->key, value, known->kind == Kind::Password});
    }
    return result;
}

std::string logLine(const SettingValue& s) {
    const std::string where = std::string(fileName(s.file)) + " [" + s.section + "] " + s.key;
    return s.secret ? where + " definida (valor n\xC3\xA3o registrado)" : where + "=" + s.value;
}

std::vector<std::string> writeSettings(const std::filesystem::path& folder,
                                       const std::vector<SettingValue>& settings) {
    std::vector<std::string> notes;
    // Only the two settings-folder files are touched, each at most once. A file is read and saved
    // only when a setting targets it or its [BD] PASS must go.
    for (const SettingsFile file : {SettingsFile::BancoIni, SettingsFile::AppIni}) {
        const std::filesystem::path path = folder / fileName(file);
        const bool any = std::any_of(settings.begin(), settings.end(),
                                     [&](const SettingValue& s) { return s.file == file; });
        const bool dropPassword = file == SettingsFile::BancoIni && setsPassword(settings) &&
                                  IniFile::read(path).get("BD", "PASS").has_value();
        if (!any && !dropPassword)
            continue;
        IniFile ini = readForUpdate(path);
        for (const SettingValue& s : settings) {
            if (s.file == file)
                ini.set(s.section, s.key, s.value);
        }
        if (dropPassword) {
            ini.remove("BD", "PASS");
            notes.push_back(
                "Banco.ini: PASS removido; vale a senha de /PASS=, guardada na "
                "pasta do programa");
        }
        ini.save(path);
    }
    return notes;
}

// Precedence, lowest to highest: the shipped file's values, then the earlier installed file's
// [instalacao] entries, then the switches. Any status but a clean read of `shipped` throws. An
// unreadable `installed` only adds a note, and its values are lost.
std::vector<std::string> writeInstallationFile(const std::filesystem::path& shipped,
                                               const std::filesystem::path& installed,
                                               const std::vector<SettingValue>& settings) {
    std::vector<std::string> notes;
    IniFile::ReadStatus status{};
    IniFile ini = IniFile::read(shipped, &status);
    if (status != IniFile::ReadStatus::Read)
        throw std::runtime_error("'" + utf8Of(shipped) +
                                 "' n\xC3\xA3o p\xC3\xB4"
                                 "de ser lido");
    const IniFile earlier = IniFile::read(installed, &status);
    if (status == IniFile::ReadStatus::Unreadable)
        notes.push_back(utf8Of(installed) +
                        " n\xC3\xA3o p\xC3\xB4"
                        "de ser lido: os valores de instala\xC3\xA7\xC3\xA3o anteriores "
                        "n\xC3\xA3o foram mantidos");
    // The first of a key given twice is the one the program reads.
    std::set<std::string> kept;
    // Only the [instalacao] section of the earlier file carries over, with keys deduplicated
    // without regard to case: Atualizacao=a followed by ATUALIZACAO=b keeps a.
    for (const auto& [key, value] : earlier.entries(kInstallation)) {
        if (kept.insert(upper(key)).second)
            ini.set(kInstallation, key, value);
    }
    for (const SettingValue& s : settings) {
        if (s.file == SettingsFile::Installation)
            ini.set(s.section, s.key, s.value);
    }
    ini.save(installed);
    return notes;
}

std::string ignoredInstallationSection(const std::filesystem::path& folder,
                                       const std::filesystem::path& installed) {
    // Only the settings folder's app.ini is read; without the section the result is empty, and
    // writeAll then adds no line.
    if (!IniFile::read(folder / "app.ini").hasSection(kInstallation))
        return {};
    return utf8Of(folder / "app.ini") +
           ": a se\xC3\xA7\xC3\xA3o [instalacao] \xC3\xA9 ignorada pelo programa; os valores de "
           "instala\xC3\xA7\xC3\xA3o s\xC3\xA3o lidos de " +
           utf8Of(installed);
}

}  // namespace corvexa::setup
