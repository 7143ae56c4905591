#include "tests/windows_under_wine/WineRun.h"

#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace corvexa::wine {

namespace {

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

std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::filesystem::path windowsPrograms() {
    const char* folder = std::getenv("CORVEXA_WINDOWS_BIN");
    return folder ? std::filesystem::path(folder) : std::filesystem::path();
}

Outcome run(const std::filesystem::path& program, const std::vector<std::string>& args,
            const std::filesystem::path& scratch) {
    static int count = 0;
    const auto out = scratch / ("out-" + std::to_string(++count));
    const auto err = scratch / ("err-" + std::to_string(count));
    std::string command = "LC_ALL=C.UTF-8 wine " + quoted(program.string());
    for (const auto& arg : args)
        command += " " + quoted(arg);
    command += " </dev/null >" + quoted(out.string()) + " 2>" + quoted(err.string());
    const int status = std::system(command.c_str());
    Outcome outcome;
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = readAll(out);
    outcome.err = readAll(err);
    return outcome;
}

Started::Started(const std::filesystem::path& program, const std::vector<std::string>& args,
                 const std::filesystem::path& scratch) {
    static int count = 0;
    const auto out = scratch / ("started-out-" + std::to_string(++count));
    const auto err = scratch / ("started-err-" + std::to_string(count));
    // exec all the way: the process waited for is the Windows program itself.
    std::string command = "exec env LC_ALL=C.UTF-8 wine " + quoted(program.string());
    for (const auto& arg : args)
        command += " " + quoted(arg);
    command += " </dev/null >" + quoted(out.string()) + " 2>" + quoted(err.string());
    m_pid = fork();
    if (m_pid == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
}

Started::~Started() {
    kill();
}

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

void Started::kill() {
    if (m_pid > 0 && !waitFor(0)) {
        ::kill(m_pid, SIGKILL);
        waitFor(5000);
    }
}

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
    if (!mkdtemp(pattern.data()))
        return {};
    return pattern;
}

void copyWindowsProgram(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    for (const char* file : {"corvexa.exe", "corvexa.com"})
        std::filesystem::copy_file(windowsPrograms() / file, folder / file);
    std::filesystem::copy(windowsPrograms() / "resources", folder / "resources",
                          std::filesystem::copy_options::recursive);
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        result.push_back(line);
    }
    return result;
}

}  // namespace corvexa::wine
