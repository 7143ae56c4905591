#pragma once

#include <cstddef>
#include <string>

#include <firebird/Interface.h>

namespace corvexa::erpgen {

struct GeneratorOptions;

// The writable attachment to the database being generated. Rows go in
// through few long transactions, committed every kRowsPerCommit rows, so the
// server neither keeps a huge undo log nor pays for a commit per row.
// Firebird errors surface as Firebird::FbException; the caller turns them
// into text.
class DatabaseSession {
public:
    static constexpr std::size_t kRowsPerCommit = 50000;

    // Creates the database, with forced writes off.
    DatabaseSession(Firebird::IMaster* master, const GeneratorOptions& options);
    ~DatabaseSession();
    DatabaseSession(const DatabaseSession&) = delete;
    DatabaseSession& operator=(const DatabaseSession&) = delete;

    // Runs a statement without parameters in its own transaction.
    void executeAlone(const std::string& sql);
    Firebird::IStatement* prepare(const std::string& sql);
    void execute(Firebird::IStatement* statement, Firebird::IMessageMetadata* input, void* buffer,
                 std::size_t rows);
    // Commits the rows and detaches; the session is unusable afterwards.
    void finish();

    Firebird::IMaster* master() const { return m_master; }
    Firebird::ThrowStatusWrapper* status() { return &m_status; }
    const std::string& address() const { return m_address; }

private:
    void dropExisting(const GeneratorOptions& options);
    Firebird::ITransaction* transaction();

    Firebird::IMaster* m_master;
    Firebird::ThrowStatusWrapper m_status;
    Firebird::IProvider* m_provider = nullptr;
    Firebird::IAttachment* m_attachment = nullptr;
    Firebird::ITransaction* m_transaction = nullptr;
    std::string m_address;
    bool m_embedded = false;
    std::size_t m_uncommitted = 0;
};

}  // namespace corvexa::erpgen
