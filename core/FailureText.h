#pragma once

#include <string>
#include <utility>

// The one table of what the operator reads when something outside the
// program fails: the HTTPS clients, the database layer and the settings
// save all word their failures through it. Each kind is one Portuguese
// sentence that says what happened and what to check; the library's own
// text follows in parentheses, for support.
namespace corvexa {

enum class FailureKind {
    NoAddress,                  // no address configured
    NotHttps,                   // an address that is not https://
    NameNotFound,               // the server's name could not be resolved
    RefusedOrUnreachable,       // connection refused, or no route to the server
    NoAnswer,                   // nothing (or not everything) within the time-out
    ConnectionDropped,          // the connection was closed or reset mid-exchange
    CertificateNotTrusted,      // the chain does not reach a trusted authority
    CertificateOtherName,       // the certificate does not carry the host's name
    CertificateInvalid,         // expired, not yet valid, revoked, not for a web server
    TlsHandshakeFailed,         // refused without a reason: one of the above, or no TLS 1.2+
    CaFileUnreadable,           // the cafile cannot be read or holds no certificate
    InvalidReply,               // the server's reply is not HTTP
    RequestFailed,              // any other HTTPS failure
    DatabaseLoginRefused,       // the database server refused user or password
    DatabaseFileNotFound,       // the database file is missing or cannot be read
    DatabaseServerNotFound,     // the database server's name could not be resolved
    DatabaseServerUnreachable,  // the database server refused or cannot be reached
    DatabaseConnectionLost,     // the connection to the database server broke
    DatabaseUnavailable,        // no server nor embedded engine could open it
    DatabaseTypeUnknown,        // the server sent a type the client library cannot read
    SettingsReadOnly,           // the settings file is read-only
    SettingsNotSaved,           // the settings file could not be written (keep last)
};

// What the sentences name; each kind uses the parts it needs.
struct FailureDetail {
    std::string host;   // a server's name or address
    unsigned port = 0;  // with the host, when not 0
    long seconds = 0;   // NoAnswer's time-out
    std::string file;   // a file's path, or NotHttps's address
};

inline FailureDetail atHost(std::string host, unsigned port = 0, long seconds = 0) {
    FailureDetail detail;
    detail.host = std::move(host);
    detail.port = port;
    detail.seconds = seconds;
    return detail;
}

inline FailureDetail aboutFile(std::string file) {
    FailureDetail detail;
    detail.file = std::move(file);
    return detail;
}

// The kind's sentence, then " (original)" when original is not empty.
std::string failureText(FailureKind kind, const FailureDetail& detail,
                        const std::string& original = {});

}  // namespace corvexa
