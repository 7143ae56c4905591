/*
 * Relays TCP traffic between loopback clients and a server port, one thread per connection, and
 * runs a freeze callback once after it is armed. The constructor binds a listener on a loopback
 * port the system picks and starts acceptLoop. acceptLoop hands each accepted client to a new
 * relay thread kept in m_relays. Each relay opens its own socket to the server port and moves
 * bytes both ways under poll. Every thread also polls the read end of the m_stop pipe: the
 * destructor closes the write end so they all wake, then joins the acceptor before the relays.
 */
#include "tests/support/FreezingDoor.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace corvexa::testing {

namespace {

// Loops because send may take only part of the buffer. MSG_NOSIGNAL turns a write to a closed peer
// into an error return instead of SIGPIPE, so a dropped connection ends the relay and not the test
// process.
bool sendAll(int fd, const char* data, ssize_t size) {
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, static_cast<std::size_t>(size), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= sent;
    }
    return true;
}

// Returns the connected descriptor, or -1 after closing the socket; relay treats -1 as a
// connection to drop at once.
int connectLoopback(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

FreezingDoor::FreezingDoor(std::string serverPort, std::function<void()> freeze)
    : m_serverPort(std::move(serverPort)), m_freeze(std::move(freeze)) {
    // The zeroed address has port 0, so bind picks a free port; getsockname then reads back which
    // one was given.
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listener < 0 ||
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 16) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe(m_stop) != 0) {
        throw std::runtime_error("FreezingDoor: no listening port");
    }
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { acceptLoop(); });
}

FreezingDoor::~FreezingDoor() {
    // Closing the write end wakes every poll below for good.
    ::close(m_stop[1]);
    // The acceptor is joined first so that no relay is added to m_relays while the loop below
    // walks it.
    m_acceptor.join();
    for (auto& relay : m_relays)
        relay.join();
    ::close(m_stop[0]);
    ::close(m_listener);
}

void FreezingDoor::acceptLoop() {
    for (;;) {
        pollfd fds[2] = {{m_listener, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        // Any event on the stop pipe, including the hangup from its closed write end, ends the
        // loop.
        if (::poll(fds, 2, -1) < 0 || fds[1].revents != 0)
            return;
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0)
            continue;
        const std::lock_guard lock(m_lock);
        // Each relay thread owns its client descriptor and closes it itself when it ends.
        m_relays.emplace_back([this, client] { relay(client); });
    }
}

void FreezingDoor::relay(int client) {
    const int server = connectLoopback(std::stoi(m_serverPort));
    bool answered = false;
    char buffer[16384];
    while (server >= 0) {
        pollfd fds[3] = {{client, POLLIN, 0}, {server, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        if (::poll(fds, 3, -1) < 0 || fds[2].revents != 0)
            break;
        if (fds[0].revents != 0) {
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0 || !sendAll(server, buffer, got))
                break;
        }
        if (fds[1].revents != 0) {
            const ssize_t got = ::recv(server, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            // Frozen before the client reads the answer, so its next
            // message meets a server that takes nothing in.
            if (!answered && m_armed.exchange(false))
                m_freeze();
            answered = true;
            if (!sendAll(client, buffer, got))
                break;
        }
    }
    if (server >= 0)
        ::close(server);
    ::close(client);
}

}  // namespace corvexa::testing
