#include "db/FirebirdStatus.h"

#include <string>

namespace corvexa::db {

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
