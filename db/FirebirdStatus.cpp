#include "db/FirebirdStatus.h"

#include <optional>
#include <string>

#include "core/FailureText.h"

namespace corvexa::db {

bool statusHolds(const Firebird::FbException& error, ISC_STATUS code) {
    const ISC_STATUS* vector = error.getStatus()->getErrors();
    for (const ISC_STATUS* p = vector; p[0] != isc_arg_end;
         p += (p[0] == isc_arg_cstring ? 3 : 2)) {
        if (p[0] == isc_arg_gds && p[1] == code)
            return true;
    }
    return false;
}

namespace {

// The failures an operator can mend (settings, server, file) get the
// shared sentence; the rest (SQL errors and the like) keep Firebird's text.
std::optional<FailureKind> failureKindOf(const Firebird::FbException& error) {
    if (statusHolds(error, isc_login))
        return FailureKind::DatabaseLoginRefused;
    if (statusHolds(error, isc_io_error) &&
        (statusHolds(error, isc_io_open_err) || statusHolds(error, isc_io_access_err)))
        return FailureKind::DatabaseFileNotFound;
    if (statusHolds(error, isc_unavailable))
        return FailureKind::DatabaseUnavailable;
    if (statusHolds(error, isc_network_error) && statusHolds(error, isc_net_lookup_err))
        return FailureKind::DatabaseServerNotFound;
    if (statusHolds(error, isc_network_error) && statusHolds(error, isc_net_connect_err))
        return FailureKind::DatabaseServerUnreachable;
    if (isConnectionLost(error))
        return FailureKind::DatabaseConnectionLost;
    return std::nullopt;
}

}  // namespace

DbError toDbError(const Firebird::FbException& error, Firebird::IUtil* util) {
    char buffer[2048];
    util->formatStatus(buffer, sizeof buffer, error.getStatus());
    std::string text(buffer);
    // Firebird puts each part of a message on its own line; the log wants one.
    std::string line;
    line.reserve(text.size());
    for (char c : text) {
        if (c == '\n' || c == '\r') {
            if (!line.empty() && line.back() != ' ')
                line += ' ';
        } else {
            line += c;
        }
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    if (const auto kind = failureKindOf(error))
        return DbError(failureText(*kind, {}, line));
    return DbError(line);
}

bool isConnectionLost(const Firebird::FbException& error) {
    const ISC_STATUS* vector = error.getStatus()->getErrors();
    for (const ISC_STATUS* p = vector; p[0] != isc_arg_end;
         p += (p[0] == isc_arg_cstring ? 3 : 2)) {
        if (p[0] != isc_arg_gds)
            continue;
        switch (p[1]) {
            case isc_network_error:
            case isc_net_read_err:
            case isc_net_write_err:
            case isc_lost_db_connection:
            case isc_att_shutdown:
            case isc_shutdown:
            case isc_conn_lost:
                return true;
            default:
                break;
        }
    }
    return false;
}

}  // namespace corvexa::db
