/*
 * Creates the target Firebird database and carries the generator's inserts into it. The
 * constructor uses an embedded file when no server is given, or server:path otherwise. It drops an
 * existing database first when asked, then creates the new one. Rows go through prepare and
 * execute on one bulk transaction, which transaction() starts on demand and execute commits every
 * kRowsPerCommit rows. finish commits the rest, refreshes the index statistics and detaches; the
 * destructor rolls back and detaches whatever finish did not reach.
 */
#include "tools/erp-generator/DatabaseSession.h"

#include <filesystem>

#include "tools/erp-generator/GeneratorOptions.h"

namespace corvexa::erpgen {

namespace {

// SQL dialect 3 is used for every statement prepared or executed here.
constexpr unsigned kDialect = 3;

// Bulk loading: no undo log per statement, nothing else writes meanwhile.
const unsigned char kBulkTpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_concurrency,
                                  isc_tpb_wait, isc_tpb_no_auto_undo};

}  // namespace

DatabaseSession::DatabaseSession(Firebird::IMaster* master, const GeneratorOptions& options)
    : m_master(master), m_status(master->getStatus()), m_embedded(options.server.empty()) {
    // An embedded database is reached by its absolute file path; a server address puts the path,
    // with forward slashes, after server:.
    m_address = m_embedded ? std::filesystem::absolute(options.output).string()
                           : options.server + ":" + options.output.generic_string();
    m_provider = m_master->getDispatcher();
    // Dropping needs m_provider, so it comes after the dispatcher is fetched.
    if (options.replace)
        dropExisting(options);

    Firebird::IXpbBuilder* dpb = m_master->getUtilInterface()->getXpbBuilder(
        &m_status, Firebird::IXpbBuilder::DPB, nullptr, 0);
    try {
        dpb->insertString(&m_status, isc_dpb_user_name, options.user.c_str());
        if (!options.password.empty()) {
            dpb->insertString(&m_status, isc_dpb_password, options.password.c_str());
        }
        // The database's own charset comes from the options, while the connection itself talks
        // UTF8.
        dpb->insertString(&m_status, isc_dpb_set_db_charset, options.charset.c_str());
        dpb->insertString(&m_status, isc_dpb_lc_ctype, "UTF8");
        dpb->insertInt(&m_status, isc_dpb_sql_dialect, kDialect);
        dpb->insertInt(&m_status, isc_dpb_page_size, 8192);
        // A generated file can be generated again: durability is not worth
        // a disk flush per page.
        dpb->insertInt(&m_status, isc_dpb_force_write, 0);
        // Providers=Engine12 sends the attach to the in-process engine rather than to a server.
        if (m_embedded)
            dpb->insertString(&m_status, isc_dpb_config, "Providers=Engine12");
        m_attachment =
            m_provider->createDatabase(&m_status, m_address.c_str(),
                                       dpb->getBufferLength(&m_status), dpb->getBuffer(&m_status));
    } catch (...) {
        // The builder is disposed on the failure path too before the error is passed on.
        dpb->dispose();
        throw;
    }
    dpb->dispose();
}

DatabaseSession::~DatabaseSession() {
    // Only reached with the work unfinished (finish() clears the handles):
    // let go without committing.
    Firebird::CheckStatusWrapper quiet(m_master->getStatus());
    if (m_transaction) {
        m_transaction->rollback(&quiet);
        // A successful rollback or detach releases the interface itself; release is called by hand
        // only after a failure.
        if (quiet.getState() & Firebird::IStatus::STATE_ERRORS)
            m_transaction->release();
    }
    if (m_attachment) {
        quiet.init();
        m_attachment->detach(&quiet);
        if (quiet.getState() & Firebird::IStatus::STATE_ERRORS)
            m_attachment->release();
    }
    if (m_provider)
        m_provider->release();
    quiet.dispose();
    m_status.dispose();
}

// An embedded database is only a file, so removing it is enough; std::filesystem::remove treats a
// missing file as no error.
void DatabaseSession::dropExisting(const GeneratorOptions& options) {
    if (m_embedded) {
        std::filesystem::remove(options.output);
        return;
    }
    Firebird::CheckStatusWrapper quiet(m_master->getStatus());
    Firebird::IXpbBuilder* dpb = m_master->getUtilInterface()->getXpbBuilder(
        &m_status, Firebird::IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&m_status, isc_dpb_user_name, options.user.c_str());
    if (!options.password.empty()) {
        dpb->insertString(&m_status, isc_dpb_password, options.password.c_str());
    }
    // The attach reports to quiet rather than m_status, so a failed attach is only recorded there
    // and checked below.
    Firebird::IAttachment* old = m_provider->attachDatabase(
        &quiet, m_address.c_str(), dpb->getBufferLength(&m_status), dpb->getBuffer(&m_status));
    dpb->dispose();
    // Nothing to attach to means nothing to drop; anything else shows up
    // again when the database is created.
    if (old && !(quiet.getState() & Firebird::IStatus::STATE_ERRORS)) {
        old->dropDatabase(&m_status);
    }
    quiet.dispose();
}

Firebird::ITransaction* DatabaseSession::transaction() {
    // Started at the first row, after the tables exist: a snapshot taken
    // before them would not see them.
    if (!m_transaction) {
        m_transaction = m_attachment->startTransaction(&m_status, sizeof kBulkTpb, kBulkTpb);
        // m_uncommitted restarts with each transaction, so the commit threshold counts rows per
        // transaction.
        m_uncommitted = 0;
    }
    return m_transaction;
}

void DatabaseSession::executeAlone(const std::string& sql) {
    // An empty parameter block gives the engine's default transaction, separate from the bulk one.
    Firebird::ITransaction* transaction = m_attachment->startTransaction(&m_status, 0, nullptr);
    try {
        m_attachment->execute(&m_status, transaction, 0, sql.c_str(), kDialect, nullptr, nullptr,
                              nullptr, nullptr);
    } catch (...) {
        // The rollback reports to its own status, so its trouble cannot replace the statement's
        // error being rethrown.
        Firebird::CheckStatusWrapper quiet(m_master->getStatus());
        transaction->rollback(&quiet);
        quiet.dispose();
        throw;
    }
    transaction->commit(&m_status);
}

Firebird::IStatement* DatabaseSession::prepare(const std::string& sql) {
    // Preparing goes through transaction(), so the first prepare is what starts the bulk
    // transaction.
    return m_attachment->prepare(&m_status, transaction(), 0, sql.c_str(), kDialect,
                                 Firebird::IStatement::PREPARE_PREFETCH_NONE);
}

void DatabaseSession::execute(Firebird::IStatement* statement, Firebird::IMessageMetadata* input,
                              void* buffer, std::size_t rows) {
    statement->execute(&m_status, transaction(), input, buffer, nullptr, nullptr);
    // rows is the count carried by this single execute, so a commit can take in more than
    // kRowsPerCommit rows when one execute crosses the limit.
    m_uncommitted += rows;
    if (m_uncommitted >= kRowsPerCommit) {
        m_transaction->commit(&m_status);
        // Clearing the handle makes the next execute or prepare start a fresh transaction.
        m_transaction = nullptr;
    }
}

void DatabaseSession::finish() {
    if (m_transaction) {
        m_transaction->commit(&m_status);
        m_transaction = nullptr;
    }
    // The indexes were made on empty tables; without fresh statistics the
    // optimizer would scan whole tables, which no ERP in use does.
    executeAlone(
        "execute block as declare variable name varchar(63); begin "
        "for select trim(rdb$index_name) from rdb$indices where coalesce(rdb$system_flag, 0) = 0 "
        "into :name do execute statement 'set statistics index \"' || :name || '\"'; end");
    // A successful detach releases the attachment; clearing the handle stops the destructor from
    // detaching again.
    m_attachment->detach(&m_status);
    m_attachment = nullptr;
}

}  // namespace corvexa::erpgen
