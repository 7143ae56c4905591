#pragma once

// Internal to the data layer: Firebird's status vector turned into DbError
// in one place.

#include <firebird/Interface.h>

#include "db/DbError.h"

namespace corvexa::db {

// A status object that throws Firebird::FbException on any error.
class Status {
public:
    explicit Status(Firebird::IMaster* master) : m_raw(master->getStatus()), m_wrapper(m_raw) {}
    ~Status() { m_raw->dispose(); }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;

    Firebird::ThrowStatusWrapper* operator&() { return &m_wrapper; }

private:
    Firebird::IStatus* m_raw;
    Firebird::ThrowStatusWrapper m_wrapper;
};

// The server's message on one line ("Dynamic SQL Error -SQL error code = ...").
DbError toDbError(const Firebird::FbException& error, Firebird::IUtil* util);
// Whether the status vector holds the error code anywhere.
bool statusHolds(const Firebird::FbException& error, ISC_STATUS code);
// Network failures and shutdowns, after which the attachment is useless.
bool isConnectionLost(const Firebird::FbException& error);

}  // namespace corvexa::db
