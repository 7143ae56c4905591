#pragma once

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace corvexa::db {

// Any failure of the data-access layer. what() is the server's or the
// client library's own message, on one line, as the log lines show it;
// kind() says what went wrong, for callers that act on it.
class DbError : public std::runtime_error {
public:
    enum class Kind {
        Sql,                // a statement failed on the server, or asked for what it does not
                            // give (a column, a parameter's value, a type); the default
        NoClientLibrary,    // the Firebird client library is missing or unusable
        LoginRefused,       // the server refused user or password
        FileNotFound,       // the database file is missing or cannot be read
        NoEngine,           // neither a server nor an embedded engine could open the file
        ServerNotFound,     // the server's name could not be resolved
        ServerUnreachable,  // the server refused the connection or cannot be reached
        ConnectionLost,     // the link broke, or the server or the attachment was shut down
        NoAnswer,           // the server took the connection and did not attach in time
        TimeUp,             // the run's time ran out: the statement was cancelled or never ran
    };

    // `codes`: Firebird's error codes (isc_...) in the order of its status.
    explicit DbError(const std::string& message, Kind kind = Kind::Sql,
                     std::vector<std::intptr_t> codes = {})
        : std::runtime_error(message), m_kind(kind), m_codes(std::move(codes)) {}

    Kind kind() const { return m_kind; }
    // The server said the link is gone or could not be made: an attachment
    // it leaves is useless.
    bool linkLost() const {
        return m_kind == Kind::ServerNotFound || m_kind == Kind::ServerUnreachable ||
               m_kind == Kind::ConnectionLost;
    }
    // The link is lost, the server did not answer the attach, or the run's
    // time is up: nothing more can be asked of the database in this run.
    bool interruptsRun() const {
        return linkLost() || m_kind == Kind::NoAnswer || m_kind == Kind::TimeUp;
    }
    // Whether Firebird's status held the error code anywhere.
    bool holds(std::intptr_t code) const {
        return std::find(m_codes.begin(), m_codes.end(), code) != m_codes.end();
    }

private:
    Kind m_kind;
    std::vector<std::intptr_t> m_codes;
};

}  // namespace corvexa::db
