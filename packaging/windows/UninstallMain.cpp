// uninstall.exe, what "Apps & features" and deployment scripts run. NSIS's
// own uninstaller (uninstall-worker.exe beside it) copies itself to the
// temporary folder, starts the copy and returns at once, so a script that
// uninstalls and then reinstalls or checks met a half-removed folder. This
// runs it in place instead (its "_?=" switch) and waits for it; then it
// removes what a running program cannot remove itself: the worker, this
// program (moved out to the temporary folder, deleted at the next restart:
// Windows lets a running program be renamed, never deleted) and the folder.
// It returns the worker's exit code: 0 uninstalled, 1 cancelled, 2 failed.
//   uninstall.exe [/S]
#include <windows.h>

#include <string>

#include "platform/WindowsCommandLine.h"

namespace {

constexpr wchar_t kWorker[] = L"uninstall-worker.exe";

std::wstring ownPath() {
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), DWORD(path.size())));
    return path;
}

bool silent(int argc, wchar_t** argv) {
    for (int i = 1; i < argc; ++i) {
        if (CompareStringOrdinal(argv[i], -1, L"/S", -1, TRUE) == CSTR_EQUAL)
            return true;
    }
    return false;
}

// A program that has just ended may hold its file a moment longer.
bool deleteSoon(const std::wstring& file) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (DeleteFileW(file.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND)
            return true;
        Sleep(100);
    }
    return false;
}

// Out of the folder, so the folder can go; the moved file goes at the next
// restart. Another volume than the temporary folder's cannot take a running
// program: it then stays, and goes at the next restart with the folder.
void moveOut(const std::wstring& self, const std::wstring& folder) {
    wchar_t temp[MAX_PATH + 1] = {};
    const DWORD size = GetTempPathW(MAX_PATH + 1, temp);
    const std::wstring moved = std::wstring(temp, size) + L"corvexa-uninstall-" +
                               std::to_wstring(GetCurrentProcessId()) + L".exe";
    if (MoveFileExW(self.c_str(), moved.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        MoveFileExW(moved.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
        RemoveDirectoryW(folder.c_str());
        return;
    }
    MoveFileExW(self.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    MoveFileExW(folder.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring self = ownPath();
    const std::wstring folder = self.substr(0, self.find_last_of(L'\\'));
    const std::wstring worker = folder + L"\\" + kWorker;

    // NSIS sees a switch only unquoted ("/S"); "_?=" comes last and
    // unquoted, blanks and all.
    std::wstring commandLine = corvexa::platform::windowsCommandLine({worker});
    for (int i = 1; i < argc; ++i) {
        const std::wstring argument = argv[i];
        commandLine += L" " + (argument.find_first_of(L" \t\"") == std::wstring::npos
                                   ? argument
                                   : corvexa::platform::windowsCommandLine({argument}));
    }
    commandLine += L" _?=" + folder;

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(worker.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process)) {
        if (!silent(argc, argv)) {
            const std::wstring text = L"O desinstalador " + worker +
                                      L" n\u00E3o p\u00F4de ser iniciado (erro do Windows " +
                                      std::to_wstring(GetLastError()) + L").";
            MessageBoxW(nullptr, text.c_str(), L"Corvexa", MB_OK | MB_ICONERROR);
        }
        return 2;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 2;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Cancelled or failed: the program stays, and so does its uninstaller.
    if (code != 0)
        return int(code);
    deleteSoon(worker);
    moveOut(self, folder);
    return 0;
}
