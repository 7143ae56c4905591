/*
 * Finds the processes whose image is the program folder's corvexa.exe or corvexa.com, in any
 * session, and makes them end. closeCopiesIn enables the debug privilege and collects the copies
 * with open handles. It asks their main windows to close, then waits on each copy against one
 * shared deadline. Any copy still running is terminated, and each forced end is logged.
 */
#include "packaging/windows/RunningCopies.h"

#include <windows.h>

#include <tlhelp32.h>

#include <algorithm>

#include "core/win/WideText.h"

namespace corvexa::setup {

namespace {

// `handle` carries the wait and terminate rights and is closed by closeCopiesIn after that copy's
// wait.
struct Copy {
    DWORD pid = 0;
    DWORD session = 0;
    std::wstring file;  // its name: corvexa.exe or corvexa.com
    HANDLE handle = nullptr;
};

std::wstring withSlash(std::wstring folder) {
    if (!folder.empty() && folder.back() != L'\\')
        folder += L'\\';
    return folder;
}

// Volume serial plus file index. It stays all zero when fileId cannot open or query the file, a
// value copiesIn refuses to match.
struct FileId {
    DWORD volume = 0;
    DWORD high = 0;
    DWORD low = 0;
    bool operator==(const FileId&) const = default;
};

// The file itself, whichever name leads to it (a drive letter or another,
// a short 8.3 name, a link).
FileId fileId(const std::wstring& path) {
    FileId id;
    // Only attribute access is asked, with every share mode, so a file a process is running from
    // can still be opened.
    HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return id;
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileInformationByHandle(file, &information))
        id = {information.dwVolumeSerialNumber, information.nFileIndexHigh,
              information.nFileIndexLow};
    CloseHandle(file);
    return id;
}

// The program's processes started from `folder` (not the installer's own:
// the uninstaller runs from there too).
std::vector<Copy> copiesIn(const std::wstring& folder) {
    std::vector<Copy> found;
    const std::wstring prefix = withSlash(folder);
    struct Program {
        const wchar_t* name;
        FileId id;
    };
    // Both ids are taken once, before the snapshot; a file missing from the folder leaves a zero
    // id that matches no process.
    const Program programs[] = {{L"corvexa.exe", fileId(prefix + L"corvexa.exe")},
                                {L"corvexa.com", fileId(prefix + L"corvexa.com")}};
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return found;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        // Processes this token cannot open with these rights are skipped; the rights asked are the
        // ones closeCopiesIn later needs to wait on and terminate the copy.
        HANDLE process =
            OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE | PROCESS_TERMINATE, FALSE,
                        entry.th32ProcessID);
        if (!process)
            continue;
        wchar_t path[MAX_PATH * 2] = {};
        DWORD size = MAX_PATH * 2;
        // A process whose image path cannot be read gets a zero id and so matches neither program.
        const FileId id = QueryFullProcessImageNameW(process, 0, path, &size)
                              ? fileId(std::wstring(path, size))
                              : FileId{};
        const auto* program =
            std::find_if(std::begin(programs), std::end(programs),
                         [&](const Program& p) { return p.id != FileId{} && p.id == id; });
        if (program == std::end(programs)) {
            CloseHandle(process);
            continue;
        }
        Copy copy{entry.th32ProcessID, 0, program->name, process};
        ProcessIdToSessionId(copy.pid, &copy.session);
        found.push_back(copy);
    }
    CloseHandle(snapshot);
    return found;
}

bool isWindowProgram(const Copy& copy) {
    return copy.file == L"corvexa.exe";
}

// The main window's class (shell/desktop/win32): asked to close as its tray
// menu's "Sair da Aplicação" would.
void askWindowsToClose(const std::vector<Copy>& copies) {
    // EnumWindows takes a plain function pointer, so the callback captures nothing and reaches the
    // copies and the result list through this struct passed as LPARAM.
    struct Search {
        const std::vector<Copy>* copies;
        std::vector<HWND> windows;
    } search{&copies, {}};
    EnumWindows(
        [](HWND window, LPARAM data) {
            auto& s = *reinterpret_cast<Search*>(data);
            wchar_t name[64] = {};
            DWORD pid = 0;
            GetWindowThreadProcessId(window, &pid);
            if (GetClassNameW(window, name, 64) && std::wstring(name) == L"CorvexaForm1" &&
                std::any_of(s.copies->begin(), s.copies->end(),
                            [&](const Copy& c) { return c.pid == pid; }))
                s.windows.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    // Windows are messaged only after enumeration ends. Each send waits at most 2000 ms and gives
    // up on a hung window; its result is ignored because the wait below decides.
    for (HWND window : search.windows) {
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(window, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, 2000, &ignored);
    }
}

// An administrator may end another user's process only with this privilege,
// which an elevated token holds but has not switched on (SYSTEM has it on).
void enableDebugPrivilege() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
        return;
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    if (LookupPrivilegeValueW(nullptr, L"SeDebugPrivilege", &privileges.Privileges[0].Luid))
        AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
    CloseHandle(token);
}

}  // namespace

ClosedCopies closeCopiesIn(const std::wstring& folder, unsigned ms) {
    ClosedCopies closed;
    enableDebugPrivilege();
    std::vector<Copy> copies = copiesIn(folder);
    if (copies.empty())
        return closed;
    closed.window = std::any_of(copies.begin(), copies.end(), isWindowProgram);
    askWindowsToClose(copies);
    // There is one deadline for all copies, not `ms` per copy. The signed difference survives
    // GetTickCount wrapping: until 100 and now 4294967000 leave 396 ms. Once now passes until,
    // later copies get a zero wait.
    const DWORD until = GetTickCount() + ms;
    for (Copy& copy : copies) {
        const DWORD now = GetTickCount();
        const DWORD left = int(until - now) > 0 ? until - now : 0;
        if (WaitForSingleObject(copy.handle, left) != WAIT_OBJECT_0) {
            // A copy that did not end in time is ended with exit code 1 and given up to 5 s more;
            // only such copies get a log line.
            const bool ended = TerminateProcess(copy.handle, 1) &&
                               WaitForSingleObject(copy.handle, 5000) == WAIT_OBJECT_0;
            closed.lines.push_back(win::narrow(copy.file) + " (processo " +
                                   std::to_string(copy.pid) + ", sess\xC3\xA3o " +
                                   std::to_string(copy.session) + ") " +
                                   (ended ? "n\xC3\xA3o fechou a tempo e foi encerrado."
                                          : "n\xC3\xA3o p\xC3\xB4"
                                            "de ser encerrado."));
        }
        CloseHandle(copy.handle);
    }
    // The process ends a moment before the system lets go of its file.
    Sleep(500);
    return closed;
}

}  // namespace corvexa::setup
