#include "db/Connection.h"

#include <algorithm>

#include "db/BoundedAttach.h"
#include "db/FirebirdStatus.h"
#include "db/SqlMarkers.h"

namespace corvexa::db {

namespace {

constexpr std::size_t kMaxCachedStatements = 256;
constexpr unsigned kDialect = 3;
constexpr const char* kExpiredText =
    "O banco de dados não respondeu no tempo limite: operação cancelada";
// "Statement level timeout expired" (isc_req_stmt_timeout), the end of a
// statement that ran past SET STATEMENT TIMEOUT on Firebird 4 and later. The
// 3.0 client library has neither the code nor its message ("unknown ISC
// error"), so it is named here.
constexpr std::intptr_t kStatementTimedOut = 335545128;

}  // namespace

Connection::Connection(std::shared_ptr<ClientLibrary> client, ConnectionSettings settings)
    : m_client(std::move(client)),
      m_settings(std::move(settings)),
      m_noneCharset(charsetFromName(m_settings.charset)) {}

Connection::Connection(std::filesystem::path clientFolder, ConnectionSettings settings)
    : m_clientFolder(std::move(clientFolder)),
      m_settings(std::move(settings)),
      m_noneCharset(charsetFromName(m_settings.charset)) {}

Connection::~Connection() {
    close();
}

Firebird::IUtil* Connection::util() const {
    return m_client->master()->getUtilInterface();
}

std::string Connection::databaseAddress() const {
    if (m_settings.host.empty())
        return m_settings.path;
    std::string address = m_settings.host;
    if (!m_settings.port.empty())
        address += "/" + m_settings.port;
    return address + ":" + m_settings.path;
}

void Connection::setTimeLimits(unsigned connectSeconds, unsigned statementSeconds) {
    m_connectSeconds = connectSeconds;
    m_statementSeconds = statementSeconds;
}

void Connection::throwIfExpired() const {
    if (m_expired)
        throw DbError(kExpiredText, DbError::Kind::TimeUp);
}

void Connection::open() {
    throwIfExpired();
    if (isOpen())
        return;
    if (!m_unanswered.empty() && std::chrono::steady_clock::now() < m_unansweredUntil)
        throw DbError(m_unanswered, DbError::Kind::NoAnswer);
    if (!m_client)
        m_client = ClientLibrary::load(m_clientFolder);
    Firebird::IMaster* master = m_client->master();
    Status status(master);
    Firebird::IXpbBuilder* dpb = nullptr;
    std::vector<unsigned char> parameters;
    try {
        dpb = util()->getXpbBuilder(&status, Firebird::IXpbBuilder::DPB, nullptr, 0);
        if (!m_settings.user.empty()) {
            dpb->insertString(&status, isc_dpb_user_name, m_settings.user.c_str());
        }
        if (!m_settings.password.empty()) {
            dpb->insertString(&status, isc_dpb_password, m_settings.password.c_str());
        }
        dpb->insertString(&status, isc_dpb_lc_ctype, "UTF8");
        // No AuthClient is named: the client library's own list ends in
        // Legacy_Auth, the only login a Firebird 2.5 server knows (3.0 and
        // later take Srp first). Wire encryption likewise stays the client's
        // default, "Enabled", which 2.5 (without any) accepts too.
        if (m_connectSeconds > 0) {
            // A host that accepts the connection but never answers would
            // otherwise hold the attach for minutes.
            dpb->insertInt(&status, isc_dpb_connect_timeout, static_cast<int>(m_connectSeconds));
        }
        if (m_settings.host.empty()) {
            // No server named: the file is opened by the embedded engine.
            dpb->insertString(&status, isc_dpb_config, "Providers=Engine12");
        }
        const auto* buffer = dpb->getBuffer(&status);
        parameters.assign(buffer, buffer + dpb->getBufferLength(&status));
        dpb->dispose();
        dpb = nullptr;
    } catch (const DbError&) {
        if (dpb)
            dpb->dispose();
        throw;
    }
    attach(std::move(parameters));
    bindLegacyTypes();
    limitStatementTime();
}

void Connection::attach(std::vector<unsigned char> parameters) {
    BoundedAttach pending(m_client, databaseAddress(), std::move(parameters));
    {
        // A deadline that passed before the wait began gives it up at once.
        const std::lock_guard lock(m_attachmentLock);
        m_pendingAttach = &pending;
        if (m_expired)
            pending.giveUp();
    }
    const BoundedAttach::End end = pending.wait(std::chrono::seconds(m_connectSeconds));
    const std::lock_guard lock(m_attachmentLock);
    m_pendingAttach = nullptr;
    switch (end) {
        case BoundedAttach::End::Attached:
            m_attachment = pending.attachment();
            m_unanswered.clear();
            return;
        case BoundedAttach::End::Failed:
            throw pending.error();
        case BoundedAttach::End::TimeUp:
            m_unanswered = "O servidor do banco de dados " + databaseAddress() +
                           " não respondeu à conexão em " + std::to_string(m_connectSeconds) +
                           " s: tentativa abandonada";
            m_unansweredUntil =
                std::chrono::steady_clock::now() + std::chrono::seconds(m_connectSeconds);
            throw DbError(m_unanswered, DbError::Kind::NoAnswer);
        case BoundedAttach::End::GivenUp:
            break;
    }
    throw DbError(kExpiredText, DbError::Kind::TimeUp);
}

void Connection::limitStatementTime() {
    // Firebird 4 and later end a statement that runs too long themselves,
    // also one whose client is gone (a link the run's deadline cut); 2.5 and
    // 3.0 refuse the statement ("Token unknown"), and there the run's
    // deadline alone cancels from outside.
    if (m_statementSeconds == 0)
        return;
    const std::string sql =
        "SET STATEMENT TIMEOUT " + std::to_string(m_statementSeconds) + " SECOND";
    QuietStatus status(m_client->master());
    m_attachment->execute(&status, nullptr, 0, sql.c_str(), kDialect, nullptr, nullptr, nullptr,
                          nullptr);
}

void Connection::bindLegacyTypes() {
    // Firebird 4 and later hand out types the 3.0 client library cannot
    // read: a sum (or product) over NUMERIC(18,x) is a 128-bit integer; a
    // DECFLOAT, and CURRENT_TIMESTAMP with its time zone, come where a
    // statement asks for them (none of ours does today). Asked for the older
    // forms, the server sends 64-bit scaled integers, exact as before. 2.5
    // and 3.0 refuse these statements ("Token unknown"), which is fine: they
    // have no such types. Should a 4.0+ server refuse them, a statement that
    // yields such a column fails as a whole ("Data type unknown", see
    // FirebirdStatus.cpp): no figure comes out wrong.
    static const char* const kBinds[] = {"SET BIND OF INT128 TO LEGACY",
                                         "SET BIND OF DECFLOAT TO LEGACY",
                                         "SET BIND OF TIME ZONE TO LEGACY"};
    QuietStatus status(m_client->master());
    for (const char* sql : kBinds) {
        m_attachment->execute(&status, nullptr, 0, sql, kDialect, nullptr, nullptr, nullptr,
                              nullptr);
        if (status.failed())
            return;
    }
}

void Connection::close() noexcept {
    if (!m_client)
        return;
    dropCursors();
    retireStatements(true);
    QuietStatus status(m_client->master());
    if (m_transaction) {
        m_transaction->commit(&status);
        if (status.failed())
            m_transaction->release();
        m_transaction = nullptr;
    }
    if (m_attachment) {
        const std::lock_guard lock(m_attachmentLock);
        m_attachment->detach(&status);
        if (status.failed())
            m_attachment->release();
        m_attachment = nullptr;
    }
}

void Connection::dropIfGone() noexcept {
    if (!m_attachment || m_expired)
        return;
    Status status(m_client->master());
    try {
        // Any round trip to the server will do. Not IAttachment::ping: the
        // 3.0 client refuses it on a Firebird 2.5 server (its older protocol
        // lacks the call: "feature is not supported") and closes the
        // attachment as it refuses, which left every later statement with an
        // invalid handle. An information request reaches every version.
        const unsigned char items[] = {isc_info_ods_version, isc_info_end};
        unsigned char answer[16];
        m_attachment->getInfo(&status, sizeof items, items, sizeof answer, answer);
    } catch (const DbError& e) {
        if (e.linkLost() && !m_expired) {
            dropCursors();
            retireStatements(false);
            dropAttachment();
        }
    }
}

void Connection::noteFailure(const DbError& error) noexcept {
    if (!error.linkLost() || !m_attachment)
        return;
    // The attachment is gone on the server side: release the handles without
    // talking to it, children before their attachment (a call on a cursor of
    // a released attachment can hang the client library), and reconnect on
    // the next statement.
    dropCursors();
    retireStatements(false);
    dropAttachment();
}

void Connection::dropAttachment() noexcept {
    if (m_transaction)
        m_transaction->release();
    m_transaction = nullptr;
    const std::lock_guard lock(m_attachmentLock);
    if (m_attachment)
        m_attachment->release();
    m_attachment = nullptr;
}

DbError Connection::failure(const DbError& error) {
    noteFailure(error);
    if (m_expired)
        return DbError(kExpiredText, DbError::Kind::TimeUp);
    if (error.holds(kStatementTimedOut)) {
        // The server's own limit (Firebird 4 and later): the run's time is
        // up as well, it only came first.
        return DbError(kExpiredText, DbError::Kind::TimeUp);
    }
    return error;
}

void Connection::expire(bool abort) noexcept {
    m_expired = true;
    const std::lock_guard lock(m_attachmentLock);
    if (m_pendingAttach)
        m_pendingAttach->giveUp();
    if (!m_attachment)
        return;
    // Fails when nothing runs, or when the link is already gone. Servers from
    // 2.5 on take the cancel (it came with their protocol).
    QuietStatus status(m_client->master());
    m_attachment->cancelOperation(&status, abort ? fb_cancel_abort : fb_cancel_raise);
}

void Connection::endRun() noexcept {
    if (!m_expired)
        return;
    // The server may still be busy or frozen: let go of everything without
    // a call to it.
    dropCursors();
    retireStatements(false);
    dropAttachment();
    m_expired = false;
}

void Connection::cursorOpened(CursorHolder& holder) {
    m_cursors.push_back(&holder);
}

void Connection::cursorClosed(CursorHolder& holder) noexcept {
    std::erase(m_cursors, &holder);
}

void Connection::dropCursors() noexcept {
    // Each holder takes itself off the list.
    while (!m_cursors.empty())
        m_cursors.back()->dropCursor();
}

void Connection::freeHandles(PreparedStatement& p, bool tellServer) noexcept {
    if (p.input)
        p.input->release();
    if (p.output)
        p.output->release();
    if (p.statement) {
        if (tellServer) {
            QuietStatus status(m_client->master());
            p.statement->free(&status);
            if (status.failed())
                p.statement->release();
        } else {
            p.statement->release();
        }
    }
    p.input = p.output = nullptr;
    p.statement = nullptr;
}

void Connection::retireStatements(bool tellServer) noexcept {
    // A statement a query still holds stays alive (without its handles)
    // until the query gives it back.
    for (auto& [text, prepared] : m_statements) {
        freeHandles(*prepared, tellServer);
        if (prepared->inUse)
            m_oneOff.push_back(std::move(prepared));
    }
    m_statements.clear();
    for (auto& prepared : m_oneOff)
        freeHandles(*prepared, tellServer);
    std::erase_if(m_oneOff, [](const auto& p) { return !p->inUse; });
}

Firebird::ITransaction* Connection::transaction() {
    throwIfExpired();
    open();
    if (m_transaction)
        return m_transaction;
    Status status(m_client->master());
    Firebird::IXpbBuilder* tpb = nullptr;
    try {
        tpb = util()->getXpbBuilder(&status, Firebird::IXpbBuilder::TPB, nullptr, 0);
        tpb->insertTag(&status, isc_tpb_read);
        tpb->insertTag(&status, isc_tpb_read_committed);
        tpb->insertTag(&status, isc_tpb_rec_version);
        tpb->insertTag(&status, isc_tpb_nowait);
        m_transaction = m_attachment->startTransaction(&status, tpb->getBufferLength(&status),
                                                       tpb->getBuffer(&status));
        tpb->dispose();
    } catch (const DbError& e) {
        if (tpb)
            tpb->dispose();
        throw failure(e);
    }
    return m_transaction;
}

void Connection::evictIfFull() {
    if (m_statements.size() < kMaxCachedStatements)
        return;
    auto oldest = m_statements.end();
    for (auto it = m_statements.begin(); it != m_statements.end(); ++it) {
        if (it->second->inUse)
            continue;
        if (oldest == m_statements.end() || it->second->lastUse < oldest->second->lastUse) {
            oldest = it;
        }
    }
    if (oldest == m_statements.end())
        return;
    freeHandles(*oldest->second, true);
    m_statements.erase(oldest);
}

PreparedStatement& Connection::acquire(const std::string& sql) {
    Firebird::ITransaction* tra = transaction();
    auto found = m_statements.find(sql);
    if (found != m_statements.end() && !found->second->inUse) {
        found->second->inUse = true;
        found->second->lastUse = ++m_useCounter;
        return *found->second;
    }
    auto prepared = std::make_unique<PreparedStatement>();
    MarkedStatement marked = replaceNamedMarkers(sql);
    prepared->text = sql;
    prepared->markers = std::move(marked.markers);
    Status status(m_client->master());
    try {
        prepared->statement =
            m_attachment->prepare(&status, tra, 0, marked.text.c_str(), kDialect,
                                  Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        prepared->input = prepared->statement->getInputMetadata(&status);
        prepared->output = prepared->statement->getOutputMetadata(&status);
    } catch (const DbError& e) {
        if (prepared->input)
            prepared->input->release();
        if (prepared->statement)
            prepared->statement->release();
        throw failure(e);
    }
    prepared->inUse = true;
    prepared->lastUse = ++m_useCounter;
    if (found != m_statements.end()) {
        // The cached one is busy (a nested query runs the same text).
        m_oneOff.push_back(std::move(prepared));
        return *m_oneOff.back();
    }
    evictIfFull();
    auto& slot = m_statements[sql];
    slot = std::move(prepared);
    return *slot;
}

void Connection::release(PreparedStatement& prepared) noexcept {
    prepared.inUse = false;
    if (prepared.spoiled) {
        const auto cached = m_statements.find(prepared.text);
        if (cached != m_statements.end() && cached->second.get() == &prepared) {
            freeHandles(prepared, true);
            m_statements.erase(cached);
            return;
        }
    }
    auto it = std::find_if(m_oneOff.begin(), m_oneOff.end(),
                           [&](const auto& p) { return p.get() == &prepared; });
    if (it == m_oneOff.end())
        return;
    freeHandles(prepared, true);
    m_oneOff.erase(it);
}

std::string Connection::engineVersion() {
    Firebird::ITransaction* tra = transaction();
    Status status(m_client->master());
    // One short row, read through a message laid out here by hand.
    try {
        Firebird::IMetadataBuilder* builder = m_client->master()->getMetadataBuilder(&status, 1);
        builder->setType(&status, 0, SQL_VARYING + 1);
        builder->setLength(&status, 0, 60);
        builder->setCharSet(&status, 0, 0);
        Firebird::IMessageMetadata* meta = builder->getMetadata(&status);
        builder->release();
        alignas(8) unsigned char buffer[256] = {};
        Firebird::IResultSet* rs = m_attachment->openCursor(
            &status, tra, 0,
            "select cast(rdb$get_context('SYSTEM', 'ENGINE_VERSION') as varchar(60)) "
            "from rdb$database",
            kDialect, nullptr, nullptr, meta, nullptr, 0);
        std::string version;
        if (rs->fetchNext(&status, buffer) == Firebird::IStatus::RESULT_OK) {
            const unsigned offset = meta->getOffset(&status, 0);
            const unsigned nullOffset = meta->getNullOffset(&status, 0);
            if (*reinterpret_cast<short*>(buffer + nullOffset) == 0) {
                const auto length = *reinterpret_cast<unsigned short*>(buffer + offset);
                version.assign(reinterpret_cast<char*>(buffer + offset + 2), length);
            }
        }
        rs->close(&status);
        meta->release();
        return version;
    } catch (const DbError& e) {
        throw failure(e);
    }
}

RememberedAnswers::RememberedAnswers(Connection& connection)
    : m_connection(connection), m_wasRemembering(connection.m_remembering) {
    m_connection.m_remembering = true;
}

RememberedAnswers::~RememberedAnswers() {
    // An inner one leaves the outer one's answers in place.
    if (!m_wasRemembering) {
        m_connection.m_remembering = false;
        m_connection.m_answers.clear();
    }
}

}  // namespace corvexa::db
