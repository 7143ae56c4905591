// The installer's helper, embedded in Corvexa-Setup-<version>.exe and run
// from its temporary folder. It reads the installer's settings options with
// the program's own rules and writes them with the program's INI writer
// (UTF-8, other keys and comments kept), and keeps the installation log in
// UTF-8. Exit codes: 0 done, 1 a file could not be written, 2 bad options.
//   corvexa-setup-settings check LOG show|silent ARGS...
//   corvexa-setup-settings write LOG FOLDER ARGS...
//   corvexa-setup-settings log LOG LINES...
#include <windows.h>

#include <ctime>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "app/win/WindowsEntry.h"
#include "core/PathText.h"
#include "core/win/WideText.h"
#include "packaging/windows/SetupOptions.h"

namespace {

using corvexa::setup::parseSetupOptions;

void appendToLog(const std::string& logFile, const std::vector<std::string>& lines) {
    std::ofstream log(corvexa::pathFromUtf8(logFile), std::ios::binary | std::ios::app);
    const std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
    for (const auto& line : lines)
        log << stamp << "  " << line << "\r\n";
}

int run(const std::vector<std::string>& args) {
    if (args.size() < 2)
        return 2;
    const std::string& mode = args[0];
    const std::string& logFile = args[1];
    if (mode == "log") {
        appendToLog(logFile, {args.begin() + 2, args.end()});
        return 0;
    }
    if (args.size() < 3)
        return 2;
    const std::vector<std::string> options(args.begin() + 3, args.end());
    const auto parsed = parseSetupOptions(options);
    if (!parsed.problems.empty()) {
        auto lines = parsed.problems;
        if (mode == "check")
            lines.push_back("Nada foi instalado.");
        appendToLog(logFile, lines);
        if (mode == "check" && args[2] == "show") {
            std::string text;
            for (const auto& problem : parsed.problems)
                text += problem + "\n";
            MessageBoxW(nullptr, corvexa::win::widen(text).c_str(), L"Corvexa",
                        MB_OK | MB_ICONERROR);
        }
        return 2;
    }
    if (mode != "write")
        return 0;
    try {
        corvexa::setup::writeSettings(corvexa::pathFromUtf8(args[2]), parsed.settings);
    } catch (const std::exception& error) {
        appendToLog(logFile, {std::string("Configura\xC3\xA7\xC3\xB5"
                                          "es n\xC3\xA3o gravadas: ") +
                              error.what()});
        return 1;
    }
    for (const auto& s : parsed.settings)
        appendToLog(logFile, {s.file + " [" + s.section + "] " + s.key + "=" + s.value});
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    return run(corvexa::app::utf8Arguments(argc, argv));
}
