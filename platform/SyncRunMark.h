#pragma once

#include <cstdint>
#include <memory>

namespace corvexa::platform {

// What a sync run holds while it works, so that the update task, run by the
// system account in a session of its own, never starts an installer (which
// closes the program) in the middle of one. On Windows a named mutex in
// the global namespace, "Global\CorvexaSincronizacao", created by the
// operator's program: the system account may open it, and a process that
// ends lets go of it however it ends. Linux runs no installer: nothing.
class SyncRunMark {
public:
    // Null when the mark cannot be taken (another session's run, say): the
    // run goes on all the same.
    static std::unique_ptr<SyncRunMark> hold();
    ~SyncRunMark();
    SyncRunMark(const SyncRunMark&) = delete;
    SyncRunMark& operator=(const SyncRunMark&) = delete;

private:
    explicit SyncRunMark(std::intptr_t handle) : m_handle(handle) {}
    std::intptr_t m_handle;
};

// Whether a run holds the mark, after waiting at most `waitMs` for it to be
// let go. Only opens the mark, never creates it: an object the system
// account created would shut the operator's program out of it.
bool syncRunInProgress(int waitMs = 0);

}  // namespace corvexa::platform
