#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The settings an installer takes on its command line (/IP=, /PATH=, /EMAIL=,
// /API=, /API2=, /NOVOENVIO=) and their writing into Banco.ini and app.ini.
namespace corvexa::setup {

struct SettingValue {
    std::string file;  // Banco.ini or app.ini
    std::string section;
    std::string key;
    std::string value;
};

struct SetupOptions {
    std::vector<SettingValue> settings;
    std::vector<std::string> problems;  // one line each, for the technician
};

// Reads the installer's arguments: the settings above (names in any case),
// the installer's own /S and /NCRC, and /D=, which takes the rest of the
// line. Anything else, a setting given twice, or a value that would not
// read back as written (control characters such as line breaks, blanks at
// either end) is a problem.
SetupOptions parseSetupOptions(const std::vector<std::string>& args);

// Sets the given keys in folder/Banco.ini and folder/app.ini (created when
// missing), keeping every other key, section and comment. Throws
// std::runtime_error naming the file when one cannot be saved.
void writeSettings(const std::filesystem::path& folder, const std::vector<SettingValue>& settings);

}  // namespace corvexa::setup
