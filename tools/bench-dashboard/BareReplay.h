#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "db/Connection.h"
#include "db/ConnectionSettings.h"
#include "core/DateTime.h"

namespace Firebird {
class IAttachment;
class IMaster;
class IMessageMetadata;
class IStatement;
class IStatus;
class ITransaction;
}  // namespace Firebird

namespace corvexa::bench {

// A statement as a query opened it: its text with named markers and the
// values of its distinct markers in order.
struct RecordedStatement {
    std::string sql;
    std::vector<DateTime> parameters;

    bool operator==(const RecordedStatement&) const = default;
};

// Records what the connection opens while it lives; the observer is taken
// off again when it goes.
class StatementRecorder {
public:
    explicit StatementRecorder(db::Connection& connection);
    ~StatementRecorder();
    StatementRecorder(const StatementRecorder&) = delete;
    StatementRecorder& operator=(const StatementRecorder&) = delete;

    // Every statement asked, also those the program answered with a row it
    // kept from earlier in the same document (counted apart).
    const std::vector<RecordedStatement>& statements() const { return m_statements; }
    std::size_t remembered() const { return m_remembered; }

private:
    db::Connection& m_connection;
    std::vector<RecordedStatement> m_statements;
    std::size_t m_remembered = 0;
};

struct ReplayCount {
    std::uint64_t statements = 0;
    std::uint64_t rows = 0;
};

// The floor: the recorded statements run back to back through Firebird's own
// interfaces with nothing in between. Each distinct text is prepared once and
// each input message laid out once, here; run() only executes and fetches
// every row into one row buffer, in the same kind of transaction the program
// uses (read only, read committed, record version, no wait). Throws
// std::runtime_error with the server's message.
class BareReplay {
public:
    BareReplay(Firebird::IMaster* master, const db::ConnectionSettings& settings,
               const std::vector<RecordedStatement>& statements);
    ~BareReplay();
    BareReplay(const BareReplay&) = delete;
    BareReplay& operator=(const BareReplay&) = delete;

    // With `stepTimes`, each statement's time (ms) is added at its place, in
    // the order recorded, to show where a run's time goes.
    ReplayCount run(std::vector<double>* stepTimes = nullptr);
    // The naive way: every statement prepared, executed and freed again at
    // each use, as a query object that is closed, given its text and opened
    // for every figure would do.
    ReplayCount runPreparingEachTime();
    const std::string& sqlOf(std::size_t step) const { return m_steps[step].sql; }
    std::size_t distinctStatements() const { return m_prepared.size(); }
    // What preparing every distinct statement took (outside run()).
    double prepareMilliseconds() const { return m_prepareMs; }

private:
    struct Prepared {
        Firebird::IStatement* statement = nullptr;
        Firebird::IMessageMetadata* input = nullptr;
        Firebird::IMessageMetadata* output = nullptr;
        std::vector<std::string> markers;
        std::string text;  // with positional markers, as the server takes it
    };
    struct Step {
        const Prepared* prepared = nullptr;
        std::vector<unsigned char> input;
        std::string sql;
    };

    void attach(const db::ConnectionSettings& settings);
    Prepared& prepare(const std::string& sql);
    std::vector<unsigned char> inputMessage(const Prepared& prepared,
                                            const std::vector<DateTime>& values);
    void release() noexcept;

    Firebird::IMaster* m_master;
    Firebird::IStatus* m_status;
    Firebird::IAttachment* m_attachment = nullptr;
    Firebird::ITransaction* m_transaction = nullptr;
    std::map<std::string, std::unique_ptr<Prepared>> m_prepared;
    std::vector<Step> m_steps;
    std::vector<unsigned char> m_row;
    double m_prepareMs = 0;
};

}  // namespace corvexa::bench
