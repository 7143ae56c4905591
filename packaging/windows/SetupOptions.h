#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The settings an installer takes on its command line and their writing:
// /IP=, /PORT=, /USER=, /PATH= into Banco.ini; /EMAIL=, /API=, /API2=,
// /NOVOENVIO= into app.ini (both in the settings folder, which every user of
// the PC may change); /PASS= and /ATUALIZACAO= into the installation values
// of the program folder's resources\app.ini, which only administrators may
// change: the update address is read by what runs as SYSTEM, and the
// database password is no one else's business.
namespace corvexa::setup {

enum class SettingsFile {
    BancoIni,      // settings folder
    AppIni,        // settings folder
    Installation,  // program folder, resources\app.ini
};

struct SettingValue {
    SettingsFile file;
    std::string section;
    std::string key;
    std::string value;
    bool secret = false;  // never written to a log
};

struct SetupOptions {
    std::vector<SettingValue> settings;
    std::vector<std::string> problems;  // one line each, for the technician
};

// Reads the installer's arguments: the settings above (names in any case),
// the installer's own /S and /NCRC, and /D=, which takes the rest of the
// line. Anything else, a setting given twice, or a value that would not
// read back as written (control characters such as line breaks, blanks at
// either end) is a problem; so are an address that is not https://, a port
// that is not a whole number from 1 to 65535 and an empty password. An
// empty address, port, user or server clears the key (its default applies).
// No problem line holds a value, so a mistyped password stays out of the log.
SetupOptions parseSetupOptions(const std::vector<std::string>& args);

// The installation log's line for a value written: where it went, and the
// value itself unless it is a password.
std::string logLine(const SettingValue& setting);

// Sets the given keys in folder/Banco.ini and folder/app.ini (created when
// missing), keeping every other key, section and comment. A password given
// for the installation values takes the place of a PASS in Banco.ini, which
// would otherwise win over it: that PASS is removed. Returns the log lines
// of what it did besides setting keys. Throws std::runtime_error naming the
// file when one cannot be read or saved.
std::vector<std::string> writeSettings(const std::filesystem::path& folder,
                                       const std::vector<SettingValue>& settings);

// The program folder's installation file after an install: `shipped` (this
// version's file), with every installation value of `installed` (the file it
// replaces, if any: values set by switches or by an administrator at an
// earlier install) kept, then the given values set; saved as `installed`.
// Returns the log lines of what it could not keep. Throws
// std::runtime_error naming the file when `shipped` cannot be read or
// `installed` cannot be saved.
std::vector<std::string> writeInstallationFile(const std::filesystem::path& shipped,
                                               const std::filesystem::path& installed,
                                               const std::vector<SettingValue>& settings);

// A log line when folder/app.ini holds an [instalacao] section (an install
// made before these values moved to the program folder, or an edit): the
// program ignores it and reads `installed` instead. Empty otherwise.
std::string ignoredInstallationSection(const std::filesystem::path& folder,
                                       const std::filesystem::path& installed);

}  // namespace corvexa::setup
