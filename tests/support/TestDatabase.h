#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/ClientLibrary.h"
#include "db/ConnectionSettings.h"
#include "db/DbError.h"

namespace Firebird {
class IAttachment;
}

namespace corvexa::testing {

// The private test server that scripts/test starts (host, port, password
// and folder come from the environment).
struct TestServer {
    std::string host;
    std::string port;
    std::string password;
    std::filesystem::path databaseFolder;

    static const TestServer& get();  // throws when the environment lacks it
};

// The Firebird client library beside the test executables.
std::shared_ptr<db::ClientLibrary> testClient();

// A fresh database on the test server, created for one test suite and dropped
// at the end. Rows are written through a writable attachment of its own; the
// program under test reads it through its own read-only connection.
class TestDatabase {
public:
    explicit TestDatabase(const std::string& name, const std::string& charset = "WIN1252",
                          bool withErpSchema = true);
    // The same on another server (one a test controls).
    TestDatabase(const TestServer& server, const std::string& name,
                 const std::string& charset = "WIN1252", bool withErpSchema = true);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // Runs one statement and commits it. Text is sent as UTF-8.
    void execute(std::string_view sql);
    // Runs a script of statements separated by ";" at line ends.
    void executeScript(const std::filesystem::path& file);
    // Empties every table of the ERP schema.
    void clearErpTables();

    const std::filesystem::path& path() const { return m_path; }
    // Settings for the program's connection over TCP/IP.
    db::ConnectionSettings settings() const;
    // Banco.ini in `folder` pointing the program at this database (with
    // another password when given).
    void writeBancoIni(const std::filesystem::path& folder,
                       const std::optional<std::string>& password = std::nullopt) const;

private:
    std::shared_ptr<db::ClientLibrary> m_client;
    TestServer m_server;
    std::filesystem::path m_path;
    Firebird::IAttachment* m_attachment = nullptr;
};

// The db::DbError that `action` throws, if any.
std::optional<db::DbError> dbFailureOf(const std::function<void()>& action);
// Its text; "(no error)" when none.
std::string dbErrorOf(const std::function<void()>& action);

// A temporary folder removed at the end of the scope.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

std::filesystem::path sourceFile(const std::string& relative);

}  // namespace corvexa::testing

namespace corvexa::testing {

// A database file opened by the embedded engine (no server), made from the
// given statements; used where the program opens a local file.
void createEmbeddedDatabase(const std::filesystem::path& file, const std::string& charset,
                            const std::vector<std::string>& statements);

}  // namespace corvexa::testing
