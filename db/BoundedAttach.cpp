#include "db/BoundedAttach.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "db/FirebirdStatus.h"

namespace corvexa::db {

struct BoundedAttach::State {
    std::shared_ptr<ClientLibrary> client;
    std::mutex lock;
    std::condition_variable changed;
    bool finished = false;
    bool givenUp = false;
    // Nobody waits any more: the thread cleans up after itself.
    bool abandoned = false;
    Firebird::IAttachment* attachment = nullptr;
    std::optional<DbError> error;
};

namespace {

std::atomic<int> g_running{0};

void detachQuietly(Firebird::IMaster* master, Firebird::IAttachment* attachment) {
    QuietStatus status(master);
    attachment->detach(&status);
    if (status.failed())
        attachment->release();
}

}  // namespace

BoundedAttach::BoundedAttach(std::shared_ptr<ClientLibrary> client, std::string address,
                             std::vector<unsigned char> dpb)
    : m_state(std::make_shared<State>()) {
    m_state->client = std::move(client);
    ++g_running;
    // The thread owns copies of everything it uses, the library included,
    // so it may outlive the connection that started it.
    std::thread([state = m_state, address = std::move(address), dpb = std::move(dpb)] {
        Firebird::IMaster* master = state->client->master();
        Firebird::IAttachment* attachment = nullptr;
        std::optional<DbError> error;
        Firebird::IProvider* provider = master->getDispatcher();
        {
            Status status(master);
            try {
                attachment = provider->attachDatabase(
                    &status, address.c_str(), static_cast<unsigned>(dpb.size()), dpb.data());
            } catch (const DbError& e) {
                error = e;
            }
        }
        provider->release();
        --g_running;
        std::unique_lock lock(state->lock);
        if (state->abandoned) {
            lock.unlock();
            if (attachment)
                detachQuietly(master, attachment);
            return;
        }
        state->attachment = attachment;
        state->error = std::move(error);
        state->finished = true;
        state->changed.notify_all();
    }).detach();
}

BoundedAttach::~BoundedAttach() {
    const std::lock_guard lock(m_state->lock);
    if (!m_state->finished)
        m_state->abandoned = true;
}

BoundedAttach::End BoundedAttach::wait(std::chrono::milliseconds limit) {
    std::unique_lock lock(m_state->lock);
    const auto over = [this] { return m_state->finished || m_state->givenUp; };
    bool ended = true;
    if (limit.count() > 0) {
        ended = m_state->changed.wait_for(lock, limit, over);
    } else {
        m_state->changed.wait(lock, over);
    }
    if (m_state->finished)
        return m_state->attachment ? End::Attached : End::Failed;
    m_state->abandoned = true;
    return ended ? End::GivenUp : End::TimeUp;
}

Firebird::IAttachment* BoundedAttach::attachment() const {
    const std::lock_guard lock(m_state->lock);
    return m_state->attachment;
}

const DbError& BoundedAttach::error() const {
    return *m_state->error;
}

int BoundedAttach::stillRunning() {
    return g_running;
}

void BoundedAttach::giveUp() noexcept {
    const std::lock_guard lock(m_state->lock);
    m_state->givenUp = true;
    m_state->changed.notify_all();
}

}  // namespace corvexa::db
