/*
 * Hands calls from any thread to the interface thread: post() appends under the mutex and then
 * wakes, drain() runs them, close() refuses new ones and discards those waiting.
 */
#include "shell/desktop/InterfaceQueue.h"

namespace corvexa::shell {

void InterfaceQueue::post(std::function<void()> call) {
    {
        const std::lock_guard lock(m_mutex);
        if (m_closed)
            return;
        m_calls.push_back(std::move(call));
    }
    // Called outside the lock, and never after close().
    m_wake();
}

void InterfaceQueue::close() {
    std::deque<std::function<void()>> dropped;
    {
        const std::lock_guard lock(m_mutex);
        m_closed = true;
        // Swapped out so the discarded calls are destroyed when `dropped` leaves scope, after the
        // mutex is released.
        dropped.swap(m_calls);
    }
}

void InterfaceQueue::drain() {
    for (;;) {
        std::function<void()> call;
        {
            const std::lock_guard lock(m_mutex);
            if (m_calls.empty())
                return;
            // Each call is taken under the lock but run without it, so it may post more calls,
            // which this same loop then runs.
            call = std::move(m_calls.front());
            m_calls.pop_front();
        }
        call();
    }
}

}  // namespace corvexa::shell
