#pragma once

// Internal to the data layer: Firebird's status turned into DbError in one
// place (dbErrorOf), which the status of every call that may fail throws.

#include <firebird/Interface.h>

#include "db/DbError.h"

namespace corvexa::db {

// The error a failed call's status holds: its kind from Firebird's error
// codes, its text on one line, after the operator's sentence for the kinds
// an operator can mend (core/FailureText).
DbError dbErrorOf(Firebird::IStatus* status, Firebird::IUtil* util);
// The same for code that calls through Firebird's own throwing status.
DbError toDbError(const Firebird::FbException& error, Firebird::IUtil* util);

// The status wrapper of Status: a failed call throws its DbError.
class ThrowingStatus : public Firebird::BaseStatusWrapper<ThrowingStatus> {
public:
    ThrowingStatus(Firebird::IStatus* status, Firebird::IUtil* util)
        : BaseStatusWrapper(status), m_util(util) {}

    // Called by every interface method after the call.
    static void checkException(ThrowingStatus* wrapper) {
        if (wrapper->dirty && (wrapper->getState() & Firebird::IStatus::STATE_ERRORS))
            throw dbErrorOf(wrapper->status, wrapper->m_util);
    }

private:
    Firebird::IUtil* m_util;
};

// The status of calls whose failure the caller acts on: each failed call
// throws DbError.
class Status {
public:
    explicit Status(Firebird::IMaster* master)
        : m_raw(master->getStatus()), m_wrapper(m_raw, master->getUtilInterface()) {}
    ~Status() { m_raw->dispose(); }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;

    ThrowingStatus* operator&() { return &m_wrapper; }

private:
    Firebird::IStatus* m_raw;
    ThrowingStatus m_wrapper;
};

// The status of calls whose failure needs no message (letting go of a
// handle, a setting an older server does not know): nothing is thrown, the
// caller asks failed() after each call.
class QuietStatus {
public:
    explicit QuietStatus(Firebird::IMaster* master)
        : m_raw(master->getStatus()), m_wrapper(m_raw) {}
    ~QuietStatus() { m_raw->dispose(); }
    QuietStatus(const QuietStatus&) = delete;
    QuietStatus& operator=(const QuietStatus&) = delete;

    Firebird::CheckStatusWrapper* operator&() { return &m_wrapper; }
    // Whether the last call failed.
    bool failed() const { return m_wrapper.hasData(); }

private:
    Firebird::IStatus* m_raw;
    Firebird::CheckStatusWrapper m_wrapper;
};

}  // namespace corvexa::db
