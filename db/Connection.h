#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/DateTime.h"
#include "db/ClientLibrary.h"
#include "db/ConnectionSettings.h"
#include "db/DbError.h"
#include "db/TextDecoding.h"

namespace Firebird {
class IAttachment;
class IMaster;
class IMessageMetadata;
class IStatement;
class ITransaction;
class IUtil;
}  // namespace Firebird

namespace corvexa::db {

class BoundedAttach;
struct ColumnInfo;

// A statement prepared once and kept while the same text runs again.
struct PreparedStatement {
    std::string text;
    std::vector<std::string> markers;
    Firebird::IStatement* statement = nullptr;
    Firebird::IMessageMetadata* input = nullptr;
    Firebird::IMessageMetadata* output = nullptr;
    bool inUse = false;
    // Its cursor could not be closed: the server may still count it open, so
    // the statement is freed when given back instead of run again.
    bool spoiled = false;
    std::uint64_t lastUse = 0;
};

// What holds an open cursor of the connection: told to let go of it, without
// calling the server, when the connection is lost.
class CursorHolder {
public:
    virtual void dropCursor() noexcept = 0;

protected:
    ~CursorHolder() = default;
};

// The one connection to the ERP database. Everything it runs is inside a
// read-only, read-committed transaction: the program cannot change the data.
class Connection {
public:
    Connection(std::shared_ptr<ClientLibrary> client, ConnectionSettings settings);
    // The client library is loaded from `clientFolder` when the connection
    // first opens, so a missing library is reported like any other failure.
    Connection(std::filesystem::path clientFolder, ConnectionSettings settings);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Throws DbError with the server's own message.
    void open();
    void close() noexcept;
    bool isOpen() const { return m_attachment != nullptr; }
    const ConnectionSettings& settings() const { return m_settings; }

    // The attach string: "host/port:path", "host:path", or the bare path for
    // the embedded engine.
    std::string databaseAddress() const;
    // The server's version text, e.g. "3.0.11"; opens the connection on demand.
    std::string engineVersion();

    // For the query object.
    PreparedStatement& acquire(const std::string& sql);
    void release(PreparedStatement& prepared) noexcept;
    // Open cursors are known so that a lost connection can drop them first.
    void cursorOpened(CursorHolder& holder);
    void cursorClosed(CursorHolder& holder) noexcept;
    Firebird::ITransaction* transaction();
    Firebird::IUtil* util() const;
    Firebird::IMaster* master() const { return m_client->master(); }
    const ClientLibrary* client() const { return m_client.get(); }
    Firebird::IAttachment* attachment() const { return m_attachment; }
    SourceCharset noneCharset() const { return m_noneCharset; }
    // Told about every statement a query opens, with its date parameters in
    // order, and whether the answer was one kept from earlier (see
    // RememberedAnswers); used to measure and replay what a build runs.
    using StatementObserver = std::function<void(
        const std::string& sql, const std::vector<DateTime>& parameters, bool remembered)>;
    void setStatementObserver(StatementObserver observer) { m_observer = std::move(observer); }
    const StatementObserver& statementObserver() const { return m_observer; }

    // An attachment left open since the last run may have been cut
    // meanwhile (a server restart): asks the server and drops it without a
    // word when it is gone, so that a run starts on a fresh one.
    void dropIfGone() noexcept;
    // A failed call: drops a lost connection, so that the next statement
    // reconnects, and gives the error to throw (saying so when it failed
    // because the run's time was up).
    DbError failure(const DbError& error);

    // How long an attach may take (past it the attach is abandoned, also
    // when the server froze after taking the connection), and how long one statement may run on a
    // server that has a statement time-out of its own (Firebird 4 and later);
    // both apply from the next attach. 0 = no limit. An attach abandoned
    // so is not tried again within the same limit: until then open() fails
    // at once with the same text, so a start-up that waited the full limit
    // is not followed by a run that waits it again.
    void setTimeLimits(unsigned connectSeconds, unsigned statementSeconds);

    // Called from another thread when a run's time is up: from then on every
    // new statement fails at once, and the running one is cancelled
    // (`abort` also cuts the link to the server, for one that does not
    // answer even the cancel).
    void expire(bool abort) noexcept;
    bool expired() const { return m_expired; }
    // The run is over: an expired connection is dropped without asking the
    // server, and the next statement starts on a fresh one.
    void endRun() noexcept;

    // One-row answers by statement text and parameter bytes, kept while a
    // RememberedAnswers lives (nullptr otherwise); no row is kept as none.
    using Answers = std::map<std::string, std::optional<std::vector<unsigned char>>>;
    Answers* rememberedAnswers() { return m_remembering ? &m_answers : nullptr; }

private:
    friend class RememberedAnswers;

    void attach(std::vector<unsigned char> parameters);
    void noteFailure(const DbError& error) noexcept;
    void bindLegacyTypes();
    void limitStatementTime();
    void dropAttachment() noexcept;
    void throwIfExpired() const;
    void freeHandles(PreparedStatement& prepared, bool tellServer) noexcept;
    void retireStatements(bool tellServer) noexcept;
    void dropCursors() noexcept;
    void evictIfFull();

    std::shared_ptr<ClientLibrary> m_client;
    std::filesystem::path m_clientFolder;
    ConnectionSettings m_settings;
    SourceCharset m_noneCharset;
    Firebird::IAttachment* m_attachment = nullptr;
    Firebird::ITransaction* m_transaction = nullptr;
    std::unordered_map<std::string, std::unique_ptr<PreparedStatement>> m_statements;
    std::vector<std::unique_ptr<PreparedStatement>> m_oneOff;
    std::uint64_t m_useCounter = 0;
    std::vector<CursorHolder*> m_cursors;
    unsigned m_connectSeconds = 15;
    // The last attach abandoned for want of an answer: its text, and until
    // when the server is not asked again.
    std::string m_unanswered;
    std::chrono::steady_clock::time_point m_unansweredUntil{};
    unsigned m_statementSeconds = 0;
    std::atomic<bool> m_expired{false};
    BoundedAttach* m_pendingAttach = nullptr;
    // Guards the attachment pointer against a cancel from another thread.
    std::mutex m_attachmentLock;
    StatementObserver m_observer;
    Answers m_answers;
    bool m_remembering = false;
};

// While one lives, a one-row statement (Query::openOneRow) asked again on
// the connection with the same text and parameters gets the row it gave the
// first time, without asking the server. A dashboard document asks a few
// questions twice (this month's profit, cash and bills in a series and again
// as figures of the moment); one is among its slowest statements. It lives
// for one document, so every document reads the database afresh, and the
// two places show the same figure.
class RememberedAnswers {
public:
    explicit RememberedAnswers(Connection& connection);
    ~RememberedAnswers();
    RememberedAnswers(const RememberedAnswers&) = delete;
    RememberedAnswers& operator=(const RememberedAnswers&) = delete;

private:
    Connection& m_connection;
    bool m_wasRemembering;
};

}  // namespace corvexa::db
