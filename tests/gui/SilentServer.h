#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace corvexa::shell::gui {

// A server on loopback that takes connections and never answers: a
// database server that hangs. It lets go (closes everything, so the client
// fails at once) when told to, after `timeLimit`, or when destroyed.
class SilentServer {
public:
    explicit SilentServer(std::chrono::milliseconds timeLimit) {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 16);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this, until = std::chrono::steady_clock::now() + timeLimit] {
            while (!m_released && std::chrono::steady_clock::now() < until) {
                pollfd p{m_listener, POLLIN, 0};
                if (::poll(&p, 1, 20) == 1) {
                    const int c = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
                    if (c >= 0) {
                        m_connections.push_back(c);
                        ++m_accepted;
                    }
                }
            }
            for (const int c : m_connections)
                ::close(c);
            ::close(m_listener);
        });
    }
    ~SilentServer() {
        release();
        m_thread.join();
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    int port() const { return m_port; }
    void release() { m_released = true; }
    int accepted() const { return m_accepted; }

private:
    int m_listener = -1;
    int m_port = 0;
    std::vector<int> m_connections;  // only the thread touches these
    std::atomic<bool> m_released{false};
    std::atomic<int> m_accepted{0};
    std::thread m_thread;
};

}  // namespace corvexa::shell::gui
