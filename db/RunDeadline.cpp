#include "db/RunDeadline.h"

#include <algorithm>

namespace corvexa::db {

namespace {

// How long a cancelled statement is given to return before the link is cut.
constexpr std::chrono::milliseconds kCancelGrace{10'000};

}  // namespace

RunDeadline::RunDeadline(Connection& connection, std::chrono::milliseconds limit, Report report,
                         Start start)
    : m_connection(connection),
      m_limit(limit),
      m_report(std::move(report)),
      m_counting(start == Start::Counting) {
    m_watcher = std::thread([this] { watch(); });
}

RunDeadline::~RunDeadline() {
    {
        const std::lock_guard lock(m_lock);
        m_done = true;
    }
    m_wake.notify_all();
    m_watcher.join();
    if (m_connection.expired() && m_report) {
        try {
            m_report("O banco de dados não respondeu em " + std::to_string(m_limit.count() / 1000) +
                     " s: a execução foi interrompida.");
            if (m_abandoned)
                m_report("A conexão com o banco de dados foi abandonada; a próxima usa uma nova.");
        } catch (...) {
            // A report must not end the program.
        }
    }
    m_connection.endRun();
}

void RunDeadline::pause() {
    {
        const std::lock_guard lock(m_lock);
        m_counting = false;
    }
    m_wake.notify_all();
}

void RunDeadline::resume() {
    {
        const std::lock_guard lock(m_lock);
        m_counting = true;
    }
    m_wake.notify_all();
}

void RunDeadline::watch() {
    using Clock = std::chrono::steady_clock;
    std::unique_lock lock(m_lock);
    auto left = std::chrono::duration_cast<Clock::duration>(m_limit);
    for (;;) {
        m_wake.wait(lock, [this] { return m_done || m_counting; });
        if (m_done)
            return;
        const auto since = Clock::now();
        if (!m_wake.wait_for(lock, left, [this] { return m_done || !m_counting; }))
            break;
        if (m_done)
            return;
        left -= Clock::now() - since;
        if (left <= Clock::duration::zero())
            break;
    }
    lock.unlock();
    m_connection.expire(false);
    lock.lock();
    // The cancelled work returning (the run pauses or ends) is the answer.
    const auto grace = std::min(kCancelGrace, std::max(m_limit, std::chrono::milliseconds(1000)));
    if (m_wake.wait_for(lock, grace, [this] { return m_done || !m_counting; }))
        return;
    // No answer even to the cancel (a frozen server): cut the link so the
    // waiting call returns with a network error.
    m_abandoned = true;
    lock.unlock();
    m_connection.expire(true);
}

}  // namespace corvexa::db
