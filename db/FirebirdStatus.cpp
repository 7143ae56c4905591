#include "db/FirebirdStatus.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/FailureText.h"

namespace corvexa::db {

namespace {

// The error codes of a status vector, in order; their arguments left out.
std::vector<std::intptr_t> errorCodes(const ISC_STATUS* vector) {
    std::vector<std::intptr_t> codes;
    for (const ISC_STATUS* p = vector; p[0] != isc_arg_end;
         p += (p[0] == isc_arg_cstring ? 3 : 2)) {
        if (p[0] == isc_arg_gds)
            codes.push_back(p[1]);
    }
    return codes;
}

DbError::Kind kindOf(const std::vector<std::intptr_t>& codes) {
    using Kind = DbError::Kind;
    const auto has = [&codes](std::intptr_t code) {
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    };
    if (has(isc_login))
        return Kind::LoginRefused;
    if (has(isc_io_error) && (has(isc_io_open_err) || has(isc_io_access_err)))
        return Kind::FileNotFound;
    if (has(isc_unavailable))
        return Kind::NoEngine;
    if (has(isc_network_error) && has(isc_net_lookup_err))
        return Kind::ServerNotFound;
    if (has(isc_network_error) && has(isc_net_connect_err))
        return Kind::ServerUnreachable;
    // Network failures and shutdowns, after which the attachment is useless.
    for (const std::intptr_t lost :
         {isc_network_error, isc_net_read_err, isc_net_write_err, isc_lost_db_connection,
          isc_att_shutdown, isc_shutdown, isc_conn_lost}) {
        if (has(lost))
            return Kind::ConnectionLost;
    }
    return Kind::Sql;
}

// The failures an operator can mend (settings, server, file) get the
// shared sentence; the rest (SQL errors and the like) keep Firebird's text.
constexpr std::pair<DbError::Kind, FailureKind> kSentences[] = {
    {DbError::Kind::LoginRefused, FailureKind::DatabaseLoginRefused},
    {DbError::Kind::FileNotFound, FailureKind::DatabaseFileNotFound},
    {DbError::Kind::NoEngine, FailureKind::DatabaseUnavailable},
    {DbError::Kind::ServerNotFound, FailureKind::DatabaseServerNotFound},
    {DbError::Kind::ServerUnreachable, FailureKind::DatabaseServerUnreachable},
    {DbError::Kind::ConnectionLost, FailureKind::DatabaseConnectionLost},
};

std::optional<FailureKind> sentenceOf(DbError::Kind kind, const std::vector<std::intptr_t>& codes) {
    for (const auto& [k, sentence] : kSentences) {
        if (k == kind)
            return sentence;
    }
    // "Data type unknown" alone, without the server's "Dynamic SQL Error"
    // before it, is the client library's own: the server described a column
    // of a type it does not know (a 3.0 client and a Firebird 4 or later
    // server that did not take the session's SET BIND). A statement error
    // still: the run goes on with the statements it can read.
    const auto has = [&codes](std::intptr_t code) {
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    };
    if (has(isc_dsql_datatype_err) && !has(isc_dsql_error))
        return FailureKind::DatabaseTypeUnknown;
    return std::nullopt;
}

// Firebird puts each part of a message on its own line; the log wants one.
std::string oneLine(const std::string& text) {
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
    return line;
}

}  // namespace

DbError dbErrorOf(Firebird::IStatus* status, Firebird::IUtil* util) {
    char buffer[2048];
    util->formatStatus(buffer, sizeof buffer, status);
    const std::string line = oneLine(buffer);
    std::vector<std::intptr_t> codes = errorCodes(status->getErrors());
    const DbError::Kind kind = kindOf(codes);
    const auto sentence = sentenceOf(kind, codes);
    return DbError(sentence ? failureText(*sentence, {}, line) : line, kind, std::move(codes));
}

DbError toDbError(const Firebird::FbException& error, Firebird::IUtil* util) {
    return dbErrorOf(error.getStatus(), util);
}

}  // namespace corvexa::db
