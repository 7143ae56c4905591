#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/Platform.h"

namespace corvexa::platform {

namespace {

// The lock file lives in the user's runtime folder when there is one (a
// variable naming a missing folder must not stop the program from starting),
// and carries the user id so that two users of one machine do not block each other.
std::filesystem::path lockFile(const std::string& name) {
    std::string safe;
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        safe += plain ? c : '_';
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info {};
    const bool usable =
        runtime && *runtime == '/' && stat(runtime, &info) == 0 && S_ISDIR(info.st_mode);
    const std::filesystem::path folder = usable ? std::filesystem::path(runtime) : "/tmp";
    return folder / (safe + "-" + std::to_string(getuid()) + ".lock");
}

}  // namespace

// flock() belongs to the open file, so the kernel drops it when the process
// ends however it ends; the file itself is left behind on purpose (removing
// it would let two processes lock two different files of the same name).
std::unique_ptr<SingleInstanceLock> SingleInstanceLock::acquire(const std::string& name) {
    // Close-on-exec: a program started from here must not inherit the lock.
    const int fd = open(lockFile(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return nullptr;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return nullptr;
    }
    return std::unique_ptr<SingleInstanceLock>(new SingleInstanceLock(fd));
}

SingleInstanceLock::~SingleInstanceLock() {
    close(static_cast<int>(m_handle));
}

}  // namespace corvexa::platform
