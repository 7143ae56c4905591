#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "shell/desktop/InterfaceQueue.h"

namespace corvexa::shell {

// One worker thread for everything that talks to the database or the
// network, so the window never freezes. Jobs run one at a time in the order
// given, which also keeps the engine's shared query to one thread at a time.
class SerialWorker {
public:
    // Handed to the interface thread after everything the job posted there
    // (log lines, balloons); `error` holds the text of an escaped exception.
    using Done = std::function<void(const std::optional<std::string>& error)>;

    // `queue`: where Done goes; it must outlive the worker.
    explicit SerialWorker(InterfaceQueue& queue);
    // Waits for the job in progress; jobs not started yet are dropped.
    ~SerialWorker();
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    void run(std::function<void()> work, Done done = {});

    // Waits at most `ms` for the jobs to finish; false when some still run.
    bool waitIdle(int ms) const;

private:
    struct Job {
        std::function<void()> work;
        Done done;
    };
    void loop();

    InterfaceQueue& m_interface;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::deque<Job> m_jobs;
    std::atomic<int> m_pending{0};
    bool m_stopping = false;
    std::thread m_thread;  // last: starts once the rest exists
};

}  // namespace corvexa::shell
