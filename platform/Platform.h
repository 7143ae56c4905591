#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Services that differ between Windows and Linux. Each has one
// implementation per system (platform/win, platform/nix), chosen by CMake.
namespace corvexa::platform {

std::filesystem::path executablePath();
// The folder of the running program: settings and the database client live there.
std::filesystem::path programFolder();

// The program's file version as "major.minor.release.build", or empty when
// it cannot be read.
std::string programVersion();

// Whether the machine has a usable network connection (an interface other
// than loopback that is up and has an address).
bool hasNetworkConnection();

// The lock that lets one copy of the program run. The system releases it
// when the process ends, also when it crashes.
class SingleInstanceLock {
public:
    // Null when another process holds the lock or it cannot be created;
    // in the second case `problem` (when given) gets why, in Portuguese (a
    // lock folder of someone else, a link at the lock's name), so the
    // program can say so instead of ending without a word.
    static std::unique_ptr<SingleInstanceLock> acquire(const std::string& name,
                                                       std::string* problem = nullptr);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

private:
    explicit SingleInstanceLock(std::intptr_t handle) : m_handle(handle) {}
    std::intptr_t m_handle;
};

// Creates (wanted) or removes the entry that starts the program, with
// `arguments`, when the user logs on. Throws std::runtime_error with the
// system's reason when the entry cannot be written.
void applyStartupEntry(bool wanted, const std::vector<std::string>& arguments = {});
// At start, for a program that wants the entry: writes it when it is
// missing or starts something other than this program with `arguments` (an
// old install folder, a moved copy). True when it wrote; throws as
// applyStartupEntry does.
bool refreshStartupEntry(const std::vector<std::string>& arguments = {});

// Where the program keeps files of its own for the user (its log):
// %LOCALAPPDATA%\Corvexa on Windows, $XDG_DATA_HOME/Corvexa (default
// ~/.local/share/Corvexa) here.
std::filesystem::path userDataFolder();

#ifdef _WIN32
// The settings folder the installer fills for every user of the PC:
// %ProgramData%\Corvexa (normally C:\ProgramData\Corvexa).
std::filesystem::path sharedSettingsFolder();
#else
// Where the user's own settings go when the program's folder is not theirs:
// $XDG_CONFIG_HOME/Corvexa (default ~/.config/Corvexa).
std::filesystem::path userConfigFolder();

// Whether this user can create and replace files in `folder`.
bool folderWritable(const std::filesystem::path& folder);
#endif

// Starts `program` with `arguments`, detached from this process; false
// when it could not be started.
bool startProgram(const std::filesystem::path& program,
                  const std::vector<std::string>& arguments = {});

}  // namespace corvexa::platform
