#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <system_error>

#include "core/SystemErrorText.h"
#include "platform/Platform.h"

namespace corvexa::platform {

namespace {

// A folder that only this user can write to: anyone else who could plant a
// file there could stop the program from starting.
bool onlyMine(const std::filesystem::path& folder) {
    struct stat info {};
    return lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The user's runtime folder when there is a sound one; else the program's
// own data folder, created 0700. Never the shared temporary folder.
std::optional<std::filesystem::path> lockFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/' && onlyMine(runtime))
        return std::filesystem::path(runtime);
    const std::filesystem::path data = userDataFolder();
    std::error_code ignored;
    std::filesystem::create_directories(data.parent_path(), ignored);
    mkdir(data.c_str(), 0700);
    // Our own folder, made group-writable by a permissive umask: tightened.
    struct stat info {};
    if (lstat(data.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid())
        chmod(data.c_str(), info.st_mode & 0700);
    if (onlyMine(data))
        return data;
    return std::nullopt;
}

// Carries the user id so that two users sharing a runtime folder setup do
// not block each other.
std::filesystem::path lockName(const std::string& name) {
    std::string safe;
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        safe += plain ? c : '_';
    }
    return safe + "-" + std::to_string(getuid()) + ".lock";
}

}  // namespace

// flock() belongs to the open file, so the kernel drops it when the process
// ends however it ends; the file itself is left behind on purpose (removing
// it would let two processes lock two different files of the same name).
std::unique_ptr<SingleInstanceLock> SingleInstanceLock::acquire(const std::string& name,
                                                                std::string* problem) {
    const auto say = [problem](std::string why) {
        if (problem)
            *problem = std::move(why);
        return nullptr;
    };
    const auto folder = lockFolder();
    if (!folder) {
        return say("a pasta da trava (" + userDataFolder().string() +
                   ") não pertence só a este usuário");
    }
    const std::filesystem::path file = *folder / lockName(name);
    // Close-on-exec: a program started from here must not inherit the lock.
    const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (errno == ELOOP)
            return say("há um link no lugar da trava " + file.string());
        return say("a trava " + file.string() + " não pôde ser criada: " +
                   systemErrorText(std::error_code(errno, std::generic_category())));
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(fd);
        if (error == EWOULDBLOCK)
            return nullptr;  // another copy runs
        return say("a trava " + file.string() + " não pôde ser travada: " +
                   systemErrorText(std::error_code(error, std::generic_category())));
    }
    return std::unique_ptr<SingleInstanceLock>(new SingleInstanceLock(fd));
}

SingleInstanceLock::~SingleInstanceLock() {
    close(static_cast<int>(m_handle));
}

}  // namespace corvexa::platform
