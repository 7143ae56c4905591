#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "db/Connection.h"

namespace corvexa::db {

// The time a run may spend on the database. Past it the running statement is
// cancelled from a watcher thread, and every later statement of the run fails
// at once; when even the cancel brings no answer within a grace period, the
// link to the server is cut and the attachment abandoned. When the run ends
// an expired connection is dropped, so the next run starts on a fresh one.
// A run that also waits on other things (the feed posts) counts only its
// database work: paused, the deadline stands still.
class RunDeadline {
public:
    using Report = std::function<void(const std::string& line)>;

    enum class Start { Counting, Paused };

    // `report` gets the lines about an abandoned attachment, on the run's
    // own thread when the run ends.
    RunDeadline(Connection& connection, std::chrono::milliseconds limit, Report report = {},
                Start start = Start::Counting);
    ~RunDeadline();
    RunDeadline(const RunDeadline&) = delete;
    RunDeadline& operator=(const RunDeadline&) = delete;

    bool expired() const { return m_connection.expired(); }

    // Stops and restarts the count, from the run's own thread.
    void pause();
    void resume();

private:
    void watch();

    Connection& m_connection;
    std::chrono::milliseconds m_limit;
    Report m_report;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_done = false;
    bool m_counting = true;
    bool m_abandoned = false;
    std::thread m_watcher;
};

}  // namespace corvexa::db
