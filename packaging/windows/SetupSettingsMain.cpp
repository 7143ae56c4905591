// The installer's helper, embedded in Corvexa-Setup-<version>.exe and run
// from its temporary folder. It reads the installer's settings options with
// the program's own rules and writes them with the program's INI writer
// (UTF-8, other keys and comments kept), and keeps the installation log in
// UTF-8. Exit codes: 0 done, 1 a file could not be written, 2 bad options.
//   corvexa-setup-settings check LOG show|silent ARGS...
//   corvexa-setup-settings write LOG FOLDER ARGS...
//   corvexa-setup-settings log LOG LINES...
//   corvexa-setup-settings client LOG FILE      (logs what FILE is; exit 0
//                                                when the program can use it)
//   corvexa-setup-settings startup LOG FOLDER   (the uninstaller: removes the
//                                                start-up entries into FOLDER)
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <windows.h>

#include <ctime>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/win/WindowsEntry.h"
#include "core/PathText.h"
#include "core/win/WideText.h"
#include "packaging/windows/ClientFileCheck.h"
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

int checkClient(const std::string& logFile, const std::string& file) {
    std::ifstream in(corvexa::pathFromUtf8(file), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    const auto verdict = corvexa::setup::checkClientFile(bytes);
    appendToLog(logFile, {file + ": " + verdict.what + (verdict.fit ? "" : "; n\xC3\xA3o usado.")});
    return verdict.fit ? 0 : 1;
}

// Whether a start-up target (a path, possibly quoted and followed by
// arguments) lies in `folder`.
bool pointsInto(std::wstring target, std::wstring folder) {
    if (!target.empty() && target.front() == L'"')
        target.erase(0, 1);
    if (!folder.empty() && folder.back() != L'\\')
        folder += L'\\';
    return target.size() > folder.size() &&
           CompareStringOrdinal(target.c_str(), static_cast<int>(folder.size()), folder.c_str(),
                                static_cast<int>(folder.size()), TRUE) == CSTR_EQUAL;
}

std::wstring shortcutTarget(const std::wstring& shortcut) {
    std::wstring target;
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return target;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        wchar_t path[MAX_PATH] = {};
        if (SUCCEEDED(file->Load(shortcut.c_str(), STGM_READ)) &&
            SUCCEEDED(link->GetPath(path, MAX_PATH, nullptr, SLGP_RAWPATH)))
            target = path;
        file->Release();
    }
    link->Release();
    return target;
}

// The program's start-up entry (the Run value "Corvexa" or the Startup
// folder's Corvexa.lnk) left behind would start nothing at log-on and keep
// the box ticked: removed when it points into the folder being removed. An
// entry pointing elsewhere belongs to another installation and stays.
void removeStartupEntries(const std::string& logFile, const std::wstring& folder) {
    std::vector<std::string> removed;
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(root, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", 0,
                          KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS)
            continue;
        wchar_t value[2048] = {};
        DWORD size = sizeof value - sizeof(wchar_t);
        DWORD type = 0;
        if (RegQueryValueExW(key, L"Corvexa", nullptr, &type, reinterpret_cast<BYTE*>(value),
                             &size) == ERROR_SUCCESS &&
            type == REG_SZ && pointsInto(value, folder) &&
            RegDeleteValueW(key, L"Corvexa") == ERROR_SUCCESS)
            removed.push_back("valor Run (" + corvexa::win::narrow(value) + ")");
        RegCloseKey(key);
    }
    const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    for (const KNOWNFOLDERID& id : {FOLDERID_Startup, FOLDERID_CommonStartup}) {
        wchar_t* startup = nullptr;
        if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &startup))) {
            const std::wstring shortcut = std::wstring(startup) + L"\\Corvexa.lnk";
            if (pointsInto(shortcutTarget(shortcut), folder) && DeleteFileW(shortcut.c_str()))
                removed.push_back("atalho " + corvexa::win::narrow(shortcut));
        }
        CoTaskMemFree(startup);
    }
    if (com)
        CoUninitialize();
    for (auto& line : removed)
        line =
            "Entrada de in\xC3\xAD"
            "cio com o Windows removida: " +
            line;
    appendToLog(logFile, removed);
}

int run(const std::vector<std::string>& args) {
    if (args.size() < 2)
        return 2;
    const std::string& mode = args[0];
    const std::string& logFile = args[1];
    if (mode == "client")
        return args.size() == 3 ? checkClient(logFile, args[2]) : 2;
    if (mode == "startup") {
        if (args.size() != 3)
            return 2;
        removeStartupEntries(logFile, corvexa::win::widen(args[2]));
        return 0;
    }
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
