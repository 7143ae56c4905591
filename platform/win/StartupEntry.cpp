/*
 * Keeps the program's log-on start entry in step with what is wanted, using one of two means
 * chosen by the Windows product name: a shell shortcut in the user's Startup folder when the name
 * begins "Windows 10", else a value named Corvexa under the machine's Run key. systemStartupTarget
 * gathers the system's values into a StartupEntryTarget, which the apply and refresh functions
 * take; the overloads with UTF-8 arguments build that target first. Apply writes or removes the
 * entry, while refresh rewrites it only when it is missing or starts another executable or other
 * arguments.
 */
#include "platform/win/StartupEntry.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/PathText.h"
#include "platform/Platform.h"
#include "platform/WindowsCommandLine.h"
#include "platform/win/SystemError.h"

namespace corvexa::platform {

namespace {

constexpr wchar_t kEntryName[] = L"Corvexa";

// Two reads: the first asks only for the size in bytes, the second fills a zeroed buffer one
// character longer. Any failure gives an empty name, which selects the Run value.
std::wstring readProductName() {
    DWORD size = 0;
    const wchar_t* key = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
    if (RegGetValueW(HKEY_LOCAL_MACHINE, key, L"ProductName", RRF_RT_REG_SZ, nullptr, nullptr,
                     &size) != ERROR_SUCCESS) {
        return {};
    }
    // A reported 22 bytes gives 12 characters, so 24 bytes are offered to the second read.
    std::vector<wchar_t> text(size / sizeof(wchar_t) + 1);
    size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (RegGetValueW(HKEY_LOCAL_MACHINE, key, L"ProductName", RRF_RT_REG_SZ, nullptr, text.data(),
                     &size) != ERROR_SUCCESS) {
        return {};
    }
    return text.data();
}

// Taken from the system rather than composed from the user name, so long user
// names and profiles moved elsewhere work.
std::filesystem::path systemStartupFolder() {
    // The folder text is freed whether or not the call succeeded; CoTaskMemFree accepts null. An
    // empty result makes startupShortcutFile give an empty path, so the shortcut is skipped.
    wchar_t* folder = nullptr;
    std::filesystem::path result;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Startup, 0, nullptr, &folder)))
        result = folder;
    CoTaskMemFree(folder);
    return result;
}

// COM for the calling thread, left as it was found (the window toolkit may
// already have initialised it, possibly in another apartment model).
class ComScope {
public:
    // When the thread already has COM in another apartment model this fails and is not undone;
    // S_OK and S_FALSE are each paired with CoUninitialize.
    ComScope() : m_result(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope() {
        if (SUCCEEDED(m_result))
            CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    HRESULT m_result;
};

template <typename T>
struct Released {
    T* object = nullptr;
    ~Released() {
        if (object)
            object->Release();
    }
};

// COM failures and the result of Save stay here: the caller learns nothing of whether the file was
// written.
void saveShortcut(const std::filesystem::path& shortcut, const std::filesystem::path& executable,
                  const std::vector<std::wstring>& arguments) {
    // Declared before the wrappers, so it is destroyed after them and the interfaces are released
    // before COM is undone.
    ComScope com;
    Released<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link.object)))) {
        return;
    }
    // The working folder ends in a backslash, as Explorer writes it.
    const std::wstring folder = executable.parent_path().wstring() + L"\\";
    // The arguments are joined by windowsCommandLine, the same text refreshStartupEntry later
    // compares them with.
    link.object->SetArguments(windowsCommandLine(arguments).c_str());
    link.object->SetPath(executable.c_str());
    link.object->SetWorkingDirectory(folder.c_str());
    Released<IPersistFile> file;
    if (FAILED(link.object->QueryInterface(IID_IPersistFile,
                                           reinterpret_cast<void**>(&file.object)))) {
        return;
    }
    file.object->Save(shortcut.c_str(), FALSE);
}

// The target and arguments of an existing shortcut; nothing when it cannot
// be read.
std::optional<std::pair<std::wstring, std::wstring>> readShortcut(
    const std::filesystem::path& shortcut) {
    // The chained checks stop at the first failure, so no call is made on an interface not
    // obtained; a missing or unreadable shortcut gives nothing and counts as different.
    ComScope com;
    Released<IShellLinkW> link;
    Released<IPersistFile> file;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link.object))) ||
        FAILED(link.object->QueryInterface(IID_IPersistFile,
                                           reinterpret_cast<void**>(&file.object))) ||
        FAILED(file.object->Load(shortcut.c_str(), STGM_READ))) {
        return std::nullopt;
    }
    std::vector<wchar_t> path(32768, L'\0');
    std::vector<wchar_t> arguments(32768, L'\0');
    // SLGP_RAWPATH returns the path as stored, with environment variables unexpanded, for
    // comparison with the executable's path.
    if (FAILED(link.object->GetPath(path.data(), static_cast<int>(path.size()), nullptr,
                                    SLGP_RAWPATH)) ||
        FAILED(link.object->GetArguments(arguments.data(), static_cast<int>(arguments.size())))) {
        return std::nullopt;
    }
    return std::make_pair(std::wstring(path.data()), std::wstring(arguments.data()));
}

// Paths and the command line compare as Windows compares file names.
bool sameText(const std::wstring& a, const std::wstring& b) {
    // TRUE ignores case: C:\Corvexa\corvexa.exe equals c:\corvexa\CORVEXA.EXE.
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// applyRunValue writes this text and refreshStartupEntry compares the stored value with it, so
// both sides build it the same way.
std::wstring runValueText(const StartupEntryTarget& target) {
    // Quoted always: unquoted, C:\Program Files\Corvexa\corvexa.exe would
    // first be tried as C:\Program.exe at log-on.
    std::vector<std::wstring> line{target.executable.parent_path().wstring() + L"\\" +
                                   target.executable.filename().wstring()};
    line.insert(line.end(), target.arguments.begin(), target.arguments.end());
    return windowsCommandLine(line);
}

// Nothing when the key cannot be opened for reading or the value is missing or not a string;
// refresh then writes it.
std::optional<std::wstring> readRunValue(const StartupEntryTarget& target) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(target.runRoot, target.runKey.c_str(), 0, KEY_QUERY_VALUE | target.runView,
                      &key) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::optional<std::wstring> value;
    DWORD size = 0;
    if (RegGetValueW(key, nullptr, kEntryName, RRF_RT_REG_SZ, nullptr, nullptr, &size) ==
        ERROR_SUCCESS) {
        std::vector<wchar_t> text(size / sizeof(wchar_t) + 1, L'\0');
        size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
        if (RegGetValueW(key, nullptr, kEntryName, RRF_RT_REG_SZ, nullptr, text.data(), &size) ==
            ERROR_SUCCESS) {
            value = std::wstring(text.data());
        }
    }
    RegCloseKey(key);
    return value;
}

[[noreturn]] void failRunValue(LONG error) {
    throw std::runtime_error(systemMessage(static_cast<DWORD>(error)));
}

}  // namespace

StartupEntryTarget systemStartupTarget() {
    StartupEntryTarget target;
    target.productName = readProductName();
    target.executable = executablePath();
    target.startupFolder = systemStartupFolder();
    target.runRoot = HKEY_LOCAL_MACHINE;
    target.runKey = L"SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\RUN";
    // The 64-bit view makes a 32-bit build use the same Run key as a 64-bit one rather than its
    // redirected copy.
    target.runView = KEY_WOW64_64KEY;
    return target;
}

bool usesStartupShortcut(const std::wstring& productName) {
    // A name shorter than ten characters compares unequal, so an empty, unread name takes the Run
    // value; "Windows 10 Pro" takes the shortcut, "Windows Server 2019" the Run value.
    return productName.compare(0, 10, L"Windows 10") == 0;
}

std::filesystem::path startupShortcutFile(const std::filesystem::path& startupFolder) {
    if (startupFolder.empty())
        return {};
    return startupFolder / (std::wstring(kEntryName) + L".lnk");
}

void applyStartupShortcut(bool wanted, const std::filesystem::path& shortcut,
                          const std::filesystem::path& executable,
                          const std::vector<std::wstring>& arguments) {
    if (shortcut.empty())
        return;
    const bool exists = GetFileAttributesW(shortcut.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (!wanted) {
        if (exists)
            DeleteFileW(shortcut.c_str());
        return;
    }
    if (!exists)
        saveShortcut(shortcut, executable, arguments);
}

void applyRunValue(bool wanted, const StartupEntryTarget& target) {
    HKEY key = nullptr;
    const LONG opened = RegOpenKeyExW(target.runRoot, target.runKey.c_str(), 0,
                                      KEY_SET_VALUE | target.runView, &key);
    if (opened != ERROR_SUCCESS) {
        if (wanted)
            failRunValue(opened);
        return;
    }
    // Stays success on the delete branch, so RegDeleteValueW's result, a missing value included,
    // never throws.
    LONG result = ERROR_SUCCESS;
    if (wanted) {
        const std::wstring value = runValueText(target);
        // The size counts the terminating null: 40 characters store 82 bytes.
        result =
            RegSetValueExW(key, kEntryName, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    } else {
        RegDeleteValueW(key, kEntryName);
    }
    RegCloseKey(key);
    if (result != ERROR_SUCCESS)
        failRunValue(result);
}

// Picks the method as refreshStartupEntry does, so a later refresh inspects the entry this call
// wrote.
void applyStartupEntry(bool wanted, const StartupEntryTarget& target) {
    if (usesStartupShortcut(target.productName)) {
        applyStartupShortcut(wanted, startupShortcutFile(target.startupFolder), target.executable,
                             target.arguments);
    } else {
        applyRunValue(wanted, target);
    }
}

bool refreshStartupEntry(const StartupEntryTarget& target) {
    if (usesStartupShortcut(target.productName)) {
        const std::filesystem::path shortcut = startupShortcutFile(target.startupFolder);
        if (shortcut.empty())
            return false;
        const auto existing = readShortcut(shortcut);
        // Both the executable path and the joined arguments must match; a shortcut that cannot be
        // read is rewritten.
        if (existing && sameText(existing->first, target.executable.wstring()) &&
            sameText(existing->second, windowsCommandLine(target.arguments))) {
            return false;
        }
        // Replaced by delete then save; true is returned once the save is tried.
        DeleteFileW(shortcut.c_str());
        saveShortcut(shortcut, target.executable, target.arguments);
        return true;
    }
    const auto existing = readRunValue(target);
    // Compared ignoring case, so a value differing only in letter case is left unchanged.
    if (existing && sameText(*existing, runValueText(target)))
        return false;
    applyRunValue(true, target);
    return true;
}

namespace {

StartupEntryTarget systemTargetWith(const std::vector<std::string>& arguments) {
    StartupEntryTarget target = systemStartupTarget();
    // UTF-8, as startProgram takes them.
    for (const std::string& argument : arguments)
        target.arguments.push_back(pathFromUtf8(argument).wstring());
    return target;
}

}  // namespace

void applyStartupEntry(bool wanted, const std::vector<std::string>& arguments) {
    applyStartupEntry(wanted, systemTargetWith(arguments));
}

bool refreshStartupEntry(const std::vector<std::string>& arguments) {
    return refreshStartupEntry(systemTargetWith(arguments));
}

}  // namespace corvexa::platform
