/*
 * Runs the Windows programs under Wine, and the Linux program directly, through /bin/sh, with
 * stdin from /dev/null and output sent to numbered files in a scratch folder. run and runLinux
 * block and return the exit code and both streams. Started forks the command into the background;
 * waitFor polls it and kill ends it. Helpers map Linux paths to Wine's Z: drive, make scratch
 * folders, copy the Windows programs and split output into lines.
 */
#include "tests/windows_under_wine/WineRun.h"

#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace corvexa::wine {

namespace {

// Wraps text in single quotes for sh, and each quote inside becomes '\'' (close, escaped quote,
// reopen). For example, it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// A missing or unreadable file yields an empty string.
std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// An unset CORVEXA_WINDOWS_BIN gives an empty path, which the fixtures take as the reason to skip.
std::filesystem::path windowsPrograms() {
    const char* folder = std::getenv("CORVEXA_WINDOWS_BIN");
    return folder ? std::filesystem::path(folder) : std::filesystem::path();
}

namespace {

// The shell command that runs `launcher program args` with its streams in `out`
// and `err`.
std::string commandLine(const std::string& launcher, const std::filesystem::path& program,
                        const std::vector<std::string>& args, const std::filesystem::path& out,
                        const std::filesystem::path& err) {
    std::string command = launcher + quoted(program.string());
    for (const auto& arg : args)
        command += " " + quoted(arg);
    return command + " </dev/null >" + quoted(out.string()) + " 2>" + quoted(err.string());
}

Outcome runCommand(const std::string& launcher, const std::filesystem::path& program,
                   const std::vector<std::string>& args, const std::filesystem::path& scratch) {
    // The atomic counter gives concurrent calls distinct output files in the same scratch folder.
    // The files remain there until the folder is removed.
    static std::atomic<int> count = 0;
    const int n = ++count;
    const auto out = scratch / ("out-" + std::to_string(n));
    const auto err = scratch / ("err-" + std::to_string(n));
    const int status = std::system(commandLine(launcher, program, args, out, err).c_str());
    Outcome outcome;
    // A process ended by a signal reports -1.
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = readAll(out);
    outcome.err = readAll(err);
    return outcome;
}

// Points XDG data and config into the scratch folder, so the Linux program does not read or write
// the user's own settings.
std::string linuxLauncher(const std::filesystem::path& scratch) {
    const std::string data = quoted((scratch / "linux-data").string());
    const std::string config = quoted((scratch / "linux-config").string());
    return "LC_ALL=C.UTF-8 XDG_DATA_HOME=" + data + " XDG_CONFIG_HOME=" + config + " ";
}

}  // namespace

Outcome run(const std::filesystem::path& program, const std::vector<std::string>& args,
            const std::filesystem::path& scratch) {
    return runCommand("LC_ALL=C.UTF-8 wine ", program, args, scratch);
}

Outcome runLinux(const std::vector<std::string>& args, const std::filesystem::path& scratch) {
    return runCommand(linuxLauncher(scratch), CORVEXA_LINUX_PROGRAM, args, scratch);
}

Started::Started(const std::filesystem::path& program, const std::vector<std::string>& args,
                 const std::filesystem::path& scratch, bool underWine) {
    static std::atomic<int> count = 0;
    const int n = ++count;
    const auto out = scratch / ("started-out-" + std::to_string(n));
    const auto err = scratch / ("started-err-" + std::to_string(n));
    m_err = err;
    // exec all the way: the process waited for is the program itself.
    const std::string command = "exec " + commandLine(underWine ? "env LC_ALL=C.UTF-8 wine "
                                                                : "env " + linuxLauncher(scratch),
                                                      program, args, out, err);
    // A failed fork leaves m_pid at -1, and waitFor and kill then do nothing.
    m_pid = fork();
    if (m_pid == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        // _exit skips the parent's atexit handlers and stream flushing in the child when execl
        // fails.
        _exit(127);
    }
}

std::string Started::err() const {
    return readAll(m_err);
}

Started::~Started() {
    kill();
}

// Polls every 50 ms without blocking until the process ends or ms passes; ms 0 makes a single
// check. The exit code is cached, so later calls return it at once, and nullopt means still
// running.
std::optional<int> Started::waitFor(int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!m_exitCode && m_pid > 0) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        if (std::chrono::steady_clock::now() >= until)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return m_exitCode;
}

// Only a process still running is sent SIGKILL. It is then reaped for up to 5 seconds so that no
// zombie remains.
void Started::kill() {
    if (m_pid > 0 && !waitFor(0)) {
        ::kill(m_pid, SIGKILL);
        waitFor(5000);
    }
}

// Wine maps Z: to the Linux root, so "/tmp/a b" becomes "Z:\tmp\a b". The path is made absolute
// first so that relative paths map too.
std::string windowsPath(const std::filesystem::path& unixPath) {
    std::string text = "Z:" + std::filesystem::absolute(unixPath).string();
    for (char& c : text) {
        if (c == '/')
            c = '\\';
    }
    return text;
}

std::filesystem::path localAppData() {
    const char* prefix = std::getenv("WINEPREFIX");
    // A failed passwd lookup falls back to "root".
    const passwd* user = getpwuid(getuid());
    return std::filesystem::path(prefix ? prefix : "") / "drive_c" / "users" /
           (user ? user->pw_name : "root") / "AppData" / "Local";
}

std::filesystem::path makeScratchFolder(const std::string& name) {
    const char* base = std::getenv("CORVEXA_TEST_TMP");
    std::string pattern =
        ((base ? std::filesystem::path(base) : std::filesystem::temp_directory_path()) /
         (name + "-XXXXXX"))
            .string();
    // mkdtemp replaces the six Xs in place. Failure yields an empty path, which SetUpTestSuite
    // checks for.
    if (!mkdtemp(pattern.data()))
        return {};
    return pattern;
}

void copyWindowsProgram(const std::filesystem::path& folder, bool withClient) {
    std::filesystem::create_directories(folder);
    // copy_file without options throws if the target exists, so the folder must not hold these
    // files yet.
    for (const char* file : {"corvexa.exe", "corvexa.com"})
        std::filesystem::copy_file(windowsPrograms() / file, folder / file);
    if (withClient)
        std::filesystem::copy_file(windowsPrograms() / "fbclient.dll", folder / "fbclient.dll");
    std::filesystem::copy(windowsPrograms() / "resources", folder / "resources",
                          std::filesystem::copy_options::recursive);
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // Strips the CR of CRLF output, so "a\r\nb\r\n" gives {"a", "b"}. A final newline adds no
        // empty line.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        result.push_back(line);
    }
    return result;
}

}  // namespace corvexa::wine
