#include "db/BoundedAttach.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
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

// Counts an attach's thread from its start until it has let go of
// everything, the client library included.
struct Running {
    Running() { ++g_running; }
    ~Running() { --g_running; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
};

#ifdef __GLIBC__
void endAtOnceWhileAttaching(int status, void*) {
    if (g_running > 0) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
}
#endif

// A process that ends, however it ends, while an attach it gave up still
// runs must not run its exit handlers: the client library's own waits on
// the frozen server for good, and the others destroy what the attach's
// thread is still using inside the library. Registered again at a give-up,
// so it runs before the handlers and destructors of everything made until
// then. A program left running against a frozen server stops adding entries
// after a few: the objects the guard must outrun are made in its first runs.
// (Windows: every way out of the program takes std::_Exit itself.)
void guardTheProcessExit() {
#ifdef __GLIBC__
    constexpr int kMostRegistrations = 16;
    static std::atomic<int> registered{0};
    if (registered.fetch_add(1) < kMostRegistrations)
        on_exit(endAtOnceWhileAttaching, nullptr);
#endif
}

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
    auto running = std::make_unique<Running>();
    // The thread owns copies of everything it uses, the library included,
    // so it may outlive the connection that started it.
    std::thread([running = std::move(running), state = m_state, address = std::move(address),
                 dpb = std::move(dpb)]() mutable {
        // Declared in this order, the state (and the library with it) goes
        // before the count drops.
        const std::unique_ptr<Running> counted = std::move(running);
        const std::shared_ptr<State> own = std::move(state);
        Firebird::IMaster* master = own->client->master();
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
        std::unique_lock lock(own->lock);
        if (own->abandoned) {
            lock.unlock();
            if (attachment)
                detachQuietly(master, attachment);
            return;
        }
        own->attachment = attachment;
        own->error = std::move(error);
        own->finished = true;
        own->changed.notify_all();
    }).detach();
}

BoundedAttach::~BoundedAttach() {
    std::unique_lock lock(m_state->lock);
    if (m_state->finished || m_state->abandoned)
        return;
    m_state->abandoned = true;
    lock.unlock();
    guardTheProcessExit();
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
    lock.unlock();
    guardTheProcessExit();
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
