#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/Platform.h"

extern char** environ;

namespace corvexa::platform {

namespace {

bool readAll(int fd, void* buffer, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = read(fd, static_cast<char*>(buffer) + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

// Forks twice so that the program becomes a child of init in a session of its
// own (no zombie here, no signal from our terminal). Between fork and exec
// only async-signal-safe calls are made, since the caller may have threads.
// A close-on-exec pipe carries the exec error back: end of file means the
// program is running.
bool startProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
    struct stat info {};
    if (stat(program.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        access(program.c_str(), X_OK) != 0) {
        return false;
    }
    const std::string file = program.string();
    // Built before the fork: the child may not allocate.
    std::vector<char*> argv{const_cast<char*>(file.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t middle = fork();
    if (middle < 0) {
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (middle == 0) {
        close(report[0]);
        setsid();
        const pid_t child = fork();
        if (child != 0)
            _exit(child < 0 ? 1 : 0);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int sig = 1; sig < NSIG; ++sig)
            signal(sig, SIG_DFL);
        execve(file.c_str(), argv.data(), environ);
        const int error = errno;
        (void)!write(report[1], &error, sizeof error);
        _exit(127);
    }
    close(report[1]);
    int status = 0;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    int execError = 0;
    const bool failed = readAll(report[0], &execError, sizeof execError);
    close(report[0]);
    return !failed && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace corvexa::platform
