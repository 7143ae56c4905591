#include "platform/win/StartupEntry.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <stdexcept>
#include <vector>

#include "core/PathText.h"
#include "platform/Platform.h"
#include "platform/WindowsCommandLine.h"
#include "platform/win/SystemError.h"

namespace corvexa::platform {

namespace {

constexpr wchar_t kEntryName[] = L"Corvexa";

std::wstring readProductName() {
    DWORD size = 0;
    const wchar_t* key = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
    if (RegGetValueW(HKEY_LOCAL_MACHINE, key, L"ProductName", RRF_RT_REG_SZ, nullptr, nullptr,
                     &size) != ERROR_SUCCESS) {
        return {};
    }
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

void saveShortcut(const std::filesystem::path& shortcut, const std::filesystem::path& executable,
                  const std::vector<std::wstring>& arguments) {
    ComScope com;
    Released<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link.object)))) {
        return;
    }
    // The working folder ends in a backslash, as Explorer writes it.
    const std::wstring folder = executable.parent_path().wstring() + L"\\";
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
    target.runView = KEY_WOW64_64KEY;
    return target;
}

bool usesStartupShortcut(const std::wstring& productName) {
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
    LONG result = ERROR_SUCCESS;
    if (wanted) {
        // Quoted always: unquoted, C:\Program Files\Corvexa\corvexa.exe would
        // first be tried as C:\Program.exe at log-on.
        std::vector<std::wstring> line{target.executable.parent_path().wstring() + L"\\" +
                                       target.executable.filename().wstring()};
        line.insert(line.end(), target.arguments.begin(), target.arguments.end());
        const std::wstring value = windowsCommandLine(line);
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

void applyStartupEntry(bool wanted, const StartupEntryTarget& target) {
    if (usesStartupShortcut(target.productName)) {
        applyStartupShortcut(wanted, startupShortcutFile(target.startupFolder), target.executable,
                             target.arguments);
    } else {
        applyRunValue(wanted, target);
    }
}

void applyStartupEntry(bool wanted, const std::vector<std::string>& arguments) {
    StartupEntryTarget target = systemStartupTarget();
    // UTF-8, as startProgram takes them.
    for (const std::string& argument : arguments)
        target.arguments.push_back(pathFromUtf8(argument).wstring());
    applyStartupEntry(wanted, target);
}

}  // namespace corvexa::platform
