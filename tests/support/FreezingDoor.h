#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace corvexa::testing {

// A loopback port in front of a server port that passes every byte both
// ways, and once armed calls `freeze` (a PrivateServer's SIGSTOP) as soon as
// the server has answered the next connection's first message: the client
// is then past the connect phase, in the middle of its attach, facing a
// server that took the connection and went silent.
class FreezingDoor {
public:
    FreezingDoor(std::string serverPort, std::function<void()> freeze);
    ~FreezingDoor();
    FreezingDoor(const FreezingDoor&) = delete;
    FreezingDoor& operator=(const FreezingDoor&) = delete;

    std::string port() const { return std::to_string(m_port); }
    void arm() { m_armed = true; }

private:
    void acceptLoop();
    void relay(int client);

    std::string m_serverPort;
    std::function<void()> m_freeze;
    std::atomic<bool> m_armed{false};
    int m_listener = -1;
    int m_port = 0;
    int m_stop[2] = {-1, -1};
    std::mutex m_lock;
    std::vector<std::thread> m_relays;
    std::thread m_acceptor;
};

}  // namespace corvexa::testing
