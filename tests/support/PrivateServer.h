#pragma once

#include <filesystem>
#include <string>

#include "tests/support/TestDatabase.h"

namespace corvexa::testing {

// A Firebird server of one test's own (scripts/fb-server on a free port in a
// temporary folder), so the test may kill, stop or freeze it. Its databases
// live outside the server's folder and survive a restart.
class PrivateServer {
public:
    PrivateServer();
    // A server of another version: a copy of its unpacked tree (see
    // VersionServer::tree), run by the start-server beside that tree.
    explicit PrivateServer(const std::filesystem::path& tree);
    ~PrivateServer();  // thaws and stops it
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    const TestServer& server() const { return m_server; }

    void start();   // (again) on the same port
    void stop();    // graceful shutdown
    void kill();    // SIGKILL
    void freeze();  // SIGSTOP: the port accepts but nothing answers
    void thaw();    // SIGCONT

private:
    int pid() const;
    std::filesystem::path serverFolder() const { return m_folder.path() / "fb"; }
    void copyTree();

    std::filesystem::path m_tree;  // empty: Debian's 3.0
    TempFolder m_folder;
    TestServer m_server;
    bool m_frozen = false;
};

// A free TCP port on loopback, as the system hands one out.
int freeLoopbackPort();

}  // namespace corvexa::testing
