// corvexa-delay-relay: listens on a loopback port and relays every
// connection to a target, each direction held back by a set time, so that a
// benchmark can run against a private server as if it were another PC on
// the shop's LAN. Runs until killed.
//   corvexa-delay-relay LISTEN_PORT TARGET_HOST TARGET_PORT DELAY_MICROSECONDS
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "tools/delay-relay/DelayedPipe.h"

namespace {

using corvexa::relay::DelayedPipe;

void noDelay(int fd) {
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

int connectTo(const std::string& host, const std::string& port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0)
        return -1;
    int fd = -1;
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (fd >= 0 && ::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    return fd;
}

// Both directions of one connection; ends when both streams have ended.
void relay(int client, const std::string& host, const std::string& port,
           std::chrono::microseconds delay) {
    const int server = connectTo(host, port);
    if (server < 0) {
        std::fprintf(stderr, "corvexa-delay-relay: cannot reach %s:%s\n", host.c_str(),
                     port.c_str());
        ::close(client);
        return;
    }
    noDelay(client);
    noDelay(server);
    {
        DelayedPipe up(client, server, delay);
        DelayedPipe down(server, client, delay);
    }
    ::close(client);
    ::close(server);
}

int listenOn(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 16) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: corvexa-delay-relay LISTEN_PORT TARGET_HOST TARGET_PORT "
                     "DELAY_MICROSECONDS\n");
        return 2;
    }
    const int listenPort = std::atoi(argv[1]);
    const std::string host = argv[2];
    const std::string port = argv[3];
    const std::chrono::microseconds delay(std::atol(argv[4]));
    // The default timer slack (50 µs) would add a tenth to a 0.5 ms delay.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
    const int listener = listenOn(listenPort);
    if (listener < 0) {
        std::fprintf(stderr, "corvexa-delay-relay: cannot listen on 127.0.0.1:%d (%s)\n",
                     listenPort, std::strerror(errno));
        return 1;
    }
    for (;;) {
        const int client = ::accept(listener, nullptr, nullptr);
        if (client < 0)
            continue;
        std::thread(relay, client, host, port, delay).detach();
    }
}
