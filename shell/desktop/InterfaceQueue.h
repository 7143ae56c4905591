#pragma once

#include <deque>
#include <functional>
#include <mutex>

namespace corvexa::shell {

// Calls handed from any thread to the interface thread, run there in the
// order they were given. post() stores the call and wakes the interface
// thread, which then calls drain(). Calls still waiting when the queue goes
// are dropped.
class InterfaceQueue {
public:
    explicit InterfaceQueue(std::function<void()> wake) : m_wake(std::move(wake)) {}
    InterfaceQueue(const InterfaceQueue&) = delete;
    InterfaceQueue& operator=(const InterfaceQueue&) = delete;

    void post(std::function<void()> call);
    // The window closed: what waits is dropped, and so is what comes later.
    void close();
    // On the interface thread: runs what is waiting, oldest first. A call
    // that runs a nested event loop (a message box) may drain the rest.
    void drain();

private:
    std::function<void()> m_wake;
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_calls;
    bool m_closed = false;
};

}  // namespace corvexa::shell
