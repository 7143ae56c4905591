#include "packaging/windows/SetupOptions.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <stdexcept>

#include "net/Url.h"
#include "sync/settings/IniFile.h"

namespace corvexa::setup {

namespace {

struct Known {
    const char* option;
    const char* file;
    const char* section;
    const char* key;
    bool address = false;  // the program posts only to https:// addresses
};

constexpr Known kKnown[] = {
    {"IP", "Banco.ini", "BD", "IP"},
    {"PATH", "Banco.ini", "BD", "Path"},
    {"EMAIL", "app.ini", "config", "email"},
    {"API", "app.ini", "config", "api", true},
    {"API2", "app.ini", "config", "api2", true},
    {"NOVOENVIO", "app.ini", "config", "novoenvio", true},
};

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

std::string valueProblem(const Known& known, const std::string& value) {
    const bool control = std::any_of(value.begin(), value.end(),
                                     [](unsigned char c) { return c < 0x20 || c == 0x7F; });
    if (control)
        return "cont\xC3\xA9m quebra de linha ou caractere de controle";
    if (!value.empty() && (value.front() == ' ' || value.back() == ' '))
        return "come\xC3\xA7"
               "a ou termina com espa\xC3\xA7o";
    // Empty clears the address.
    if (known.address && !value.empty() && !net::isHttpsAddress(value))
        return "o endere\xC3\xA7o precisa come\xC3\xA7"
               "ar com https://";
    return {};
}

}  // namespace

SetupOptions parseSetupOptions(const std::vector<std::string>& args) {
    SetupOptions result;
    std::set<std::string> seen;
    for (const std::string& arg : args) {
        const std::string name = upper(arg.substr(0, arg.find('=')));
        if (name == "/D")
            break;  // the installation folder: the rest of the line, blanks included
        if (name == "/S" || name == "/NCRC")
            continue;
        const auto known = std::find_if(std::begin(kKnown), std::end(kKnown), [&](const Known& k) {
            return name == std::string("/") + k.option;
        });
        if (known == std::end(kKnown) || arg.find('=') == std::string::npos) {
            result.problems.push_back("Op\xC3\xA7\xC3\xA3o desconhecida: " + arg);
            continue;
        }
        const std::string value = arg.substr(arg.find('=') + 1);
        if (!seen.insert(name).second) {
            result.problems.push_back("Op\xC3\xA7\xC3\xA3o dada mais de uma vez: " + name + "=");
            continue;
        }
        if (const std::string problem = valueProblem(*known, value); !problem.empty()) {
            result.problems.push_back("Valor de " + name + "= recusado: " + problem);
            continue;
        }
        result.settings.push_back({known->file, known->section, known->key, value});
    }
    return result;
}

void writeSettings(const std::filesystem::path& folder, const std::vector<SettingValue>& settings) {
    for (const char* file : {"Banco.ini", "app.ini"}) {
        const bool any = std::any_of(settings.begin(), settings.end(),
                                     [&](const SettingValue& s) { return s.file == file; });
        if (!any)
            continue;
        IniFile::ReadStatus status{};
        IniFile ini = IniFile::read(folder / file, &status);
        // Saving an unreadable file would replace it with only these keys.
        if (status == IniFile::ReadStatus::Unreadable)
            throw std::runtime_error("Cannot read '" + (folder / file).string() + "'");
        for (const SettingValue& s : settings) {
            if (s.file == file)
                ini.set(s.section, s.key, s.value);
        }
        ini.save(folder / file);
    }
}

}  // namespace corvexa::setup
