/*
 * Runs a throwaway Firebird server for one test. The constructor picks a free loopback port, makes
 * a temporary database folder, optionally copies another server tree, and starts the server. The
 * default server starts and stops through scripts/fb-server. A copied tree starts through the
 * start-server beside it and is stopped here with signals. Process control reads the pid the
 * server wrote into its folder and checks /proc so that a reused pid is not signalled, and
 * m_frozen records a SIGSTOP so that thaw only resumes a server this object stopped.
 */
#include "tests/support/PrivateServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

namespace corvexa::testing {

namespace {

constexpr const char* kPassword = "Fault#db1";

// Running, and not a zombie waiting to be reaped.
bool alive(int pid) {
    // In /proc/<pid>/stat the state letter follows the command name in parentheses. rfind(") ")
    // gets past a name that itself holds parentheses. A missing file leaves the line empty, which
    // counts as not alive.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto end = line.rfind(") ");
    return end != std::string::npos && line[end + 2] != 'Z';
}

void runScript(const std::string& arguments) {
    // The script path is single-quoted so that spaces in the source folder survive the shell.
    const std::string command = "'" + sourceFile("scripts/fb-server").string() + "' " + arguments;
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("scripts/fb-server failed: " + arguments);
}

}  // namespace

// Binding to port 0 makes the system choose a port, and getsockname reads which one it chose.
int freeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0)
            ::close(fd);
        throw std::runtime_error("no free port");
    }
    ::close(fd);
    return ntohs(address.sin_port);
}

PrivateServer::PrivateServer() : PrivateServer(std::filesystem::path()) {}

PrivateServer::PrivateServer(const std::filesystem::path& tree) : m_tree(tree) {
    m_server.host = "127.0.0.1";
    m_server.port = std::to_string(freeLoopbackPort());
    m_server.password = kPassword;
    m_server.databaseFolder = m_folder.path() / "data";
    std::filesystem::create_directories(m_server.databaseFolder);
    // The copy has to exist before start, which runs the server out of serverFolder.
    if (!m_tree.empty())
        copyTree();
    start();
}

void PrivateServer::copyTree() {
    // The tree as unpacked: what a running server left in it (its pid, log,
    // lock and temporary files) stays behind.
    namespace fs = std::filesystem;
    fs::create_directories(serverFolder());
    // Only top-level entries are filtered; everything kept is copied recursively, with symlinks
    // kept as links.
    for (const fs::directory_entry& entry : fs::directory_iterator(m_tree)) {
        const std::string name = entry.path().filename().string();
        if (name == "lock" || name == "tmp" || name == "server.pid" ||
            entry.path().extension() == ".log")
            continue;
        fs::copy(entry.path(), serverFolder() / name,
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    }
}

PrivateServer::~PrivateServer() {
    // Exceptions are swallowed because one leaving a destructor during unwinding would end the
    // process. thaw comes first: a stopped process leaves SIGTERM pending, so stop would wait out
    // its loop and fall back to kill.
    try {
        thaw();
        stop();
    } catch (...) {
    }
}

int PrivateServer::pid() const {
    std::ifstream in(serverFolder() / "server.pid");
    // A missing or unreadable pid file leaves the value at 0, and the comm check below then
    // returns 0 as well.
    int value = 0;
    in >> value;
    // A killed server's pid may have gone to another process since.
    std::string name;
    std::getline(std::ifstream("/proc/" + std::to_string(value) + "/comm"), name);
    return name == "firebird" || name == "fbserver" ? value : 0;
}

void PrivateServer::start() {
    const std::string arguments =
        "'" + serverFolder().string() + "' " + m_server.port + " '" + m_server.password + "'";
    if (m_tree.empty()) {
        runScript("start " + arguments);
        return;
    }
    // A killed server's lock files would be taken for a running one's.
    std::filesystem::remove_all(serverFolder() / "lock");
    const std::string command =
        "'" + (m_tree.parent_path() / "start-server").string() + "' " + arguments;
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("start-server failed: " + command);
}

void PrivateServer::stop() {
    if (m_tree.empty()) {
        runScript("stop '" + serverFolder().string() + "'");
        return;
    }
    const int p = pid();
    // With no live pid, or a SIGTERM that cannot be sent, there is nothing to wait for.
    if (p <= 0 || ::kill(p, SIGTERM) != 0)
        return;
    // Waits up to 200 × 50 ms, ten seconds, for a graceful exit before resorting to SIGKILL.
    for (int i = 0; i < 200 && alive(p); ++i)
        ::usleep(50'000);
    if (alive(p))
        kill();
}

void PrivateServer::kill() {
    // The wait after SIGKILL allows at most 100 × 50 ms, five seconds.
    if (const int p = pid(); p > 0) {
        ::kill(p, SIGKILL);
        // The script started it in the background; wait until it is gone.
        for (int i = 0; i < 100 && alive(p); ++i)
            ::usleep(50'000);
    }
}

void PrivateServer::freeze() {
    // m_frozen is set only when SIGSTOP was actually delivered.
    if (const int p = pid(); p > 0 && ::kill(p, SIGSTOP) == 0)
        m_frozen = true;
}

void PrivateServer::thaw() {
    if (!m_frozen)
        return;
    if (const int p = pid(); p > 0)
        ::kill(p, SIGCONT);
    // Cleared even when no pid is found, so a second thaw does nothing.
    m_frozen = false;
}

}  // namespace corvexa::testing
