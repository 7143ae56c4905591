#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "db/ClientLibrary.h"
#include "db/DbError.h"

namespace Firebird {
class IAttachment;
}

namespace corvexa::db {

// An attach run on a thread of its own, so that the caller can stop waiting
// for it. The client library honours its connect time-out only until the
// server's first answer: a server that freezes later in the handshake would
// hold the call for good. An attach given up on is left to finish on its
// thread, which detaches what it brings back; should the process end first,
// however it ends, it ends at once (std::_Exit, with its exit status)
// instead of running exit handlers under the thread's feet.
class BoundedAttach {
public:
    BoundedAttach(std::shared_ptr<ClientLibrary> client, std::string address,
                  std::vector<unsigned char> dpb);
    ~BoundedAttach();
    BoundedAttach(const BoundedAttach&) = delete;
    BoundedAttach& operator=(const BoundedAttach&) = delete;

    enum class End { Attached, Failed, TimeUp, GivenUp };

    // Waits until the attach returns, `limit` has passed (zero: no limit)
    // or giveUp() was called. Attached: the attachment is the caller's;
    // Failed: error() is what the client library said.
    End wait(std::chrono::milliseconds limit);
    Firebird::IAttachment* attachment() const;
    const DbError& error() const;

    // From any thread: the waiting call returns at once.
    void giveUp() noexcept;

    // Attaches still under way on their threads. The client library's exit
    // handler waits for every one of them, so a process that gave one up
    // on a frozen server ends without running it (std::_Exit).
    static int stillRunning();

private:
    struct State;
    std::shared_ptr<State> m_state;
};

}  // namespace corvexa::db
