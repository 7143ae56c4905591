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
// fails at once) when told to, after `limite`, or when destroyed.
class ServidorMudo {
public:
    explicit ServidorMudo(std::chrono::milliseconds limite) {
        m_escuta = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in endereco{};
        endereco.sin_family = AF_INET;
        endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_escuta, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco);
        ::listen(m_escuta, 16);
        socklen_t tamanho = sizeof endereco;
        ::getsockname(m_escuta, reinterpret_cast<sockaddr*>(&endereco), &tamanho);
        m_porta = ntohs(endereco.sin_port);
        m_thread = std::thread([this, ate = std::chrono::steady_clock::now() + limite] {
            while (!m_soltar && std::chrono::steady_clock::now() < ate) {
                pollfd p{m_escuta, POLLIN, 0};
                if (::poll(&p, 1, 20) == 1) {
                    const int c = ::accept4(m_escuta, nullptr, nullptr, SOCK_CLOEXEC);
                    if (c >= 0) {
                        m_conexoes.push_back(c);
                        ++m_aceitas;
                    }
                }
            }
            for (const int c : m_conexoes)
                ::close(c);
            ::close(m_escuta);
        });
    }
    ~ServidorMudo() {
        soltar();
        m_thread.join();
    }
    ServidorMudo(const ServidorMudo&) = delete;
    ServidorMudo& operator=(const ServidorMudo&) = delete;

    int porta() const { return m_porta; }
    void soltar() { m_soltar = true; }
    int aceitas() const { return m_aceitas; }

private:
    int m_escuta = -1;
    int m_porta = 0;
    std::vector<int> m_conexoes;  // only the thread touches these
    std::atomic<bool> m_soltar{false};
    std::atomic<int> m_aceitas{0};
    std::thread m_thread;
};

}  // namespace corvexa::shell::gui
