/*
 * Runs queued jobs one at a time on its own thread: run() appends and signals, loop() takes the
 * front job, runs it outside the lock, posts its Done with any error to the interface queue, then
 * lowers the pending count that waitIdle() watches.
 */
#include "shell/desktop/SerialWorker.h"

#include <chrono>
#include <exception>

namespace corvexa::shell {

SerialWorker::SerialWorker(InterfaceQueue& queue)
    : m_interface(queue), m_thread([this] { loop(); }) {}

SerialWorker::~SerialWorker() {
    {
        const std::lock_guard lock(m_mutex);
        // Set under the mutex, so loop() cannot miss it between its predicate check and its wait.
        m_stopping = true;
        m_jobs.clear();
    }
    m_changed.notify_all();
    m_thread.join();
}

void SerialWorker::run(std::function<void()> work, Done done) {
    {
        const std::lock_guard lock(m_mutex);
        ++m_pending;
        m_jobs.push_back(Job{std::move(work), std::move(done)});
    }
    m_changed.notify_all();
}

bool SerialWorker::waitIdle(int ms) const {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(ms),
                              [this] { return m_pending.load() == 0; });
}

void SerialWorker::loop() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            // Stopping wins over waiting jobs: the loop returns without taking any.
            if (m_stopping)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        std::optional<std::string> error;
        try {
            job.work();
        } catch (const std::exception& e) {
            error = e.what();
        } catch (...) {
            error = "Erro desconhecido.";
        }
        if (job.done)
            m_interface.post([done = std::move(job.done), error] { done(error); });
        {
            const std::lock_guard lock(m_mutex);
            --m_pending;
        }
        m_changed.notify_all();
    }
}

}  // namespace corvexa::shell
