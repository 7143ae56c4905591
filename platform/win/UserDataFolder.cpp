/*
 * Looks up the per-user local application data folder and the machine-wide program data folder
 * through the shell's known-folder call, and appends the program's own subfolder to each; a failed
 * lookup gives an empty path.
 */
#include <shlobj.h>
#include <windows.h>

#include "platform/Platform.h"

namespace corvexa::platform {

std::filesystem::path userDataFolder() {
    PWSTR folder = nullptr;
    std::filesystem::path result;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &folder))) {
        result = std::filesystem::path(folder) / L"Corvexa";
    }
    // Called whether or not the lookup succeeded; freeing a null pointer does nothing.
    CoTaskMemFree(folder);
    return result;
}

std::filesystem::path sharedSettingsFolder() {
    PWSTR folder = nullptr;
    std::filesystem::path result;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_ProgramData, 0, nullptr, &folder))) {
        result = std::filesystem::path(folder) / L"Corvexa";
    }
    CoTaskMemFree(folder);
    return result;
}

}  // namespace corvexa::platform
