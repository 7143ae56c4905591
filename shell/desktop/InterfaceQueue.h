#pragma once

#include <deque>
#include <functional>
#include <mutex>

namespace corvexa::shell {

// Calls handed from any thread to the interface thread, run there in the
// order they were given. postar() stores the call and wakes the interface
// thread, which then calls drenar(). Calls still waiting when the queue goes
// are dropped.
class InterfaceQueue {
public:
    explicit InterfaceQueue(std::function<void()> acordar) : m_acordar(std::move(acordar)) {}
    InterfaceQueue(const InterfaceQueue&) = delete;
    InterfaceQueue& operator=(const InterfaceQueue&) = delete;

    void postar(std::function<void()> chamada);
    // The window closed: what waits is dropped, and so is what comes later.
    void fechar();
    // On the interface thread: runs what is waiting, oldest first. A call
    // that runs a nested event loop (a message box) may drain the rest.
    void drenar();

private:
    std::function<void()> m_acordar;
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_chamadas;
    bool m_fechada = false;
};

}  // namespace corvexa::shell
