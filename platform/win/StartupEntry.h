#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

// The entry that makes Windows start the program at log-on: a shortcut in the
// Startup folder on systems that call themselves "Windows 10", a value under
// the machine's Run key on all others.
namespace corvexa::platform {

struct StartupEntryTarget {
    std::wstring productName;             // ProductName of the running Windows
    std::filesystem::path executable;     // full path of the program to start
    std::filesystem::path startupFolder;  // the user's Startup folder; empty: unknown
    HKEY runRoot = HKEY_LOCAL_MACHINE;    // where the Run key is
    std::wstring runKey;                  // the Run key below runRoot
    REGSAM runView = KEY_WOW64_64KEY;     // registry view of the Run key
    std::vector<std::wstring> arguments;  // passed to the program when it starts
};

// The system's values: product name, running executable, Startup folder and
// the machine's Run key in its 64-bit view.
StartupEntryTarget systemStartupTarget();

// First ten characters "Windows 10": the shortcut method.
bool usesStartupShortcut(const std::wstring& productName);

// "Corvexa.lnk" in the Startup folder.
std::filesystem::path startupShortcutFile(const std::filesystem::path& startupFolder);

// Creates the shortcut only when it is missing (an existing one is left as it
// is, wherever it points) or deletes it; failures are silent.
void applyStartupShortcut(bool wanted, const std::filesystem::path& shortcut,
                          const std::filesystem::path& executable,
                          const std::vector<std::wstring>& arguments = {});

// Writes (replacing) or deletes the value "Corvexa" of the Run key, which is
// opened without being created. Throws std::runtime_error with the system's
// message when the value is wanted and the key cannot be opened for writing
// or written; deleting fails silently.
void applyRunValue(bool wanted, const StartupEntryTarget& target);

void applyStartupEntry(bool wanted, const StartupEntryTarget& target);

// For a program that wants the entry, at start: writes it when it is
// missing or starts anything but `target` (another executable, other
// arguments: an old install folder, a copy that moved). True when it wrote.
// Throws as applyRunValue does when the Run value cannot be written.
bool refreshStartupEntry(const StartupEntryTarget& target);

}  // namespace corvexa::platform
