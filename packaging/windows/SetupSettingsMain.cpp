// The installer's helper, embedded in Corvexa-Setup-<version>.exe and run
// from its temporary folder, and installed beside the program for the
// uninstaller. It reads the installer's settings options with the program's
// own rules and writes them with the program's INI writer (UTF-8, other keys
// and comments kept), keeps the installation log in UTF-8, and does what
// NSIS alone cannot do well. Exit codes: 0 done, 1 a file could not be
// written, 2 bad options, 3 the settings folder is a link to elsewhere.
//   corvexa-setup-settings check LOG show|silent ARGS...
//   corvexa-setup-settings write LOG FOLDER INSTALLED SHIPPED ARGS...
//                          (FOLDER: the settings; INSTALLED: the program
//                          folder's resources\app.ini, made from SHIPPED)
//   corvexa-setup-settings log LOG LINES...
//   corvexa-setup-settings client LOG FILE      (logs what FILE is; exit 0
//                                                when the program can use it)
//   corvexa-setup-settings uninstall LOG FOLDER 0|1
//                          (the uninstaller: closes the copies running from
//                          FOLDER, removes the start-up entries into it and,
//                          given 1, the scheduled tasks)
//   corvexa-setup-settings close LOG FOLDER     (closes the copies running
//                                                from FOLDER; exit 3 when the
//                                                window program was one)
//   corvexa-setup-settings tasks LOG FOLDER SETTINGS
//                                               (registers the scheduled tasks;
//                                               exit 4 when none could be)
//   corvexa-setup-settings restart LOG FOLDER SETTINGS
//                                               (starts the program again)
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
#include "packaging/windows/RunningCopies.h"
#include "packaging/windows/SetupOptions.h"
#include "packaging/windows/TaskRegistration.h"

namespace {

using corvexa::setup::parseSetupOptions;

// Whether `path` is a link to elsewhere (a junction, a symbolic link).
bool isReparsePoint(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// The log lies in a folder every user may change and is written with the
// installer's rights (SYSTEM's, for the scheduled update): a link planted
// at its name, or at its folder's, is never written through.
void appendToLog(const std::string& logFile, const std::vector<std::string>& lines) {
    if (lines.empty())
        return;
    const std::filesystem::path path = corvexa::pathFromUtf8(logFile);
    if (isReparsePoint(path.parent_path().wstring()))
        return;
    HANDLE log = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (log == INVALID_HANDLE_VALUE)
        return;
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileInformationByHandle(log, &information) && information.nNumberOfLinks == 1 &&
        !(information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        const std::time_t now = std::time(nullptr);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
        std::string text;
        for (const auto& line : lines)
            text += std::string(stamp) + "  " + line + "\r\n";
        DWORD written = 0;
        WriteFile(log, text.data(), DWORD(text.size()), &written, nullptr);
    }
    CloseHandle(log);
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

// The switches' values: the settings folder's files, then the program
// folder's installation values. The password's value never reaches the log.
int writeAll(const std::string& logFile, const std::vector<std::string>& args,
             const std::vector<corvexa::setup::SettingValue>& settings) {
    const auto folder = corvexa::pathFromUtf8(args[2]);
    const auto installed = corvexa::pathFromUtf8(args[3]);
    std::vector<std::string> lines;
    try {
        lines = corvexa::setup::writeSettings(folder, settings);
        const auto kept = corvexa::setup::writeInstallationFile(corvexa::pathFromUtf8(args[4]),
                                                                installed, settings);
        lines.insert(lines.end(), kept.begin(), kept.end());
    } catch (const std::exception& error) {
        lines.push_back(std::string("Configura\xC3\xA7\xC3\xB5"
                                    "es n\xC3\xA3o gravadas: ") +
                        error.what());
        appendToLog(logFile, lines);
        return 1;
    }
    for (const auto& s : settings)
        lines.push_back(corvexa::setup::logLine(s));
    if (const auto ignored = corvexa::setup::ignoredInstallationSection(folder, installed);
        !ignored.empty())
        lines.push_back(ignored);
    appendToLog(logFile, lines);
    return 0;
}

int run(const std::vector<std::string>& args) {
    if (args.size() < 2)
        return 2;
    const std::string& mode = args[0];
    const std::string& logFile = args[1];
    if (mode == "client")
        return args.size() == 3 ? checkClient(logFile, args[2]) : 2;
    if (mode == "uninstall") {
        if (args.size() != 4)
            return 2;
        const std::wstring folder = corvexa::win::widen(args[2]);
        appendToLog(logFile, corvexa::setup::closeCopiesIn(folder, 10000).lines);
        removeStartupEntries(logFile, folder);
        if (args[3] == "1")
            appendToLog(logFile, corvexa::setup::deleteTasks());
        return 0;
    }
    if (mode == "log") {
        appendToLog(logFile, {args.begin() + 2, args.end()});
        return 0;
    }
    if (mode == "close") {
        if (args.size() != 3)
            return 2;
        const auto closed = corvexa::setup::closeCopiesIn(corvexa::win::widen(args[2]), 10000);
        appendToLog(logFile, closed.lines);
        return closed.window ? 3 : 0;
    }
    if (mode == "tasks") {
        if (args.size() != 4)
            return 2;
        const auto registration = corvexa::setup::registerTasks(args[2], args[3]);
        appendToLog(logFile, registration.lines);
        return registration.any ? 0 : 4;
    }
    if (mode == "restart") {
        if (args.size() != 4)
            return 2;
        appendToLog(logFile, corvexa::setup::startProgramAgain(args[2], args[3]));
        return 0;
    }
    // The settings folder turned into a link to elsewhere by someone who may
    // change it: nothing is written there with the installer's rights. Asked
    // again right before the write: the folder may have changed since.
    if (mode == "check" && isReparsePoint(corvexa::pathFromUtf8(logFile).parent_path().wstring()))
        return 3;
    // (The log lies in that folder: the installer's own box says it.)
    if (mode == "write" && args.size() > 2 &&
        isReparsePoint(corvexa::pathFromUtf8(args[2]).wstring()))
        return 3;
    const std::size_t first = mode == "write" ? 5 : 3;  // the installer's own arguments
    if (args.size() < first)
        return 2;
    const std::vector<std::string> options(args.begin() + first, args.end());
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
    return writeAll(logFile, args, parsed.settings);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    return run(corvexa::app::utf8Arguments(argc, argv));
}
