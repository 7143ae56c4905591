/*
 * Gives tests Firebird databases on the server started for the run. TestServer::get reads that
 * server's address from the environment once, and testClient loads the client library once.
 * TestDatabase creates a uniquely named database, keeps its attachment for execute and
 * executeScript, and drops it on destruction. Each statement runs in its own committed
 * transaction; on failure it is rolled back and a runtime_error carries Firebird's formatted
 * status and the SQL. Firebird calls go through a ThrowStatusWrapper, so failures arrive as
 * FbException and each path releases its provider and status itself.
 */
#include "tests/support/TestDatabase.h"

#include <firebird/Interface.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "db/DbError.h"
#include "platform/Platform.h"

namespace corvexa::testing {

namespace {

// An unset variable reads as an empty string.
std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string formatError(Firebird::IMaster* master, const Firebird::FbException& e) {
    char buffer[2048];
    master->getUtilInterface()->formatStatus(buffer, sizeof buffer, e.getStatus());
    return buffer;
}

// Splits a script at lines that end in ';', dropping blank lines and lines starting with "--". For
// "create table t (a int);" followed by "insert into t values (1);" it yields two statements
// without their semicolons. A non-blank tail with no closing ';' is still returned as a last
// statement.
std::vector<std::string> splitScript(const std::string& text) {
    std::vector<std::string> statements;
    std::string current;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line.compare(first, 2, "--") == 0)
            continue;
        current += line + "\n";
        const auto last = line.find_last_not_of(" \t\r");
        if (line[last] == ';') {
            // The line ends in ';', so the last ';' in current is that one, and erasing from it
            // also drops the newline after it.
            current.erase(current.find_last_of(';'));
            statements.push_back(current);
            current.clear();
        }
    }
    if (current.find_first_not_of(" \t\r\n") != std::string::npos)
        statements.push_back(current);
    return statements;
}

// The tables clearErpTables empties, deleted in this order.
constexpr const char* kErpTables[] = {
    "vendas_master",  "vendas_detalhe",   "vendas_fpg",  "forma_pagamento",
    "nfe_master",     "nfe_detalhe",      "nfce_master", "produto",
    "produto_serial", "pessoa",           "usuarios",    "vendedores",
    "caixa",          "creceber",         "cpagar",      "compra",
    "contas",         "contas_movimento", "empresa",     "cidade"};

}  // namespace

const TestServer& TestServer::get() {
    // A function-local static is initialised once and thread-safely. If the lambda throws, the
    // next call tries again, since a failed initialisation does not count as done.
    static const TestServer server = [] {
        TestServer s{env("CORVEXA_TEST_FB_HOST"), env("CORVEXA_TEST_FB_PORT"),
                     env("CORVEXA_TEST_FB_PASSWORD"), env("CORVEXA_TEST_FB_DBDIR")};
        // Only host and folder are required; an empty port or password is passed on as is.
        if (s.host.empty() || s.databaseFolder.empty()) {
            throw std::runtime_error(
                "No test Firebird server: run the tests through scripts/test, which starts one");
        }
        return s;
    }();
    return server;
}

std::shared_ptr<db::ClientLibrary> testClient() {
    static std::shared_ptr<db::ClientLibrary> client =
        db::ClientLibrary::load(platform::programFolder());
    return client;
}

std::filesystem::path sourceFile(const std::string& relative) {
    return std::filesystem::path(CORVEXA_SOURCE_DIR) / relative;
}

TestDatabase::TestDatabase(const std::string& name, const std::string& charset, bool withErpSchema)
    : TestDatabase(TestServer::get(), name, charset, withErpSchema) {}

TestDatabase::TestDatabase(const TestServer& server, const std::string& name,
                           const std::string& charset, bool withErpSchema)
    : m_client(testClient()), m_server(server) {
    static std::atomic<int> counter{0};
    std::random_device random;
    // The random part separates test processes and the counter separates databases within one, so
    // name "vendas" becomes "vendas_<random below 1000000>_0.fdb".
    m_path = server.databaseFolder / (name + "_" + std::to_string(random() % 1000000) + "_" +
                                      std::to_string(counter++) + ".fdb");
    Firebird::IMaster* master = m_client->master();
    Firebird::ThrowStatusWrapper status(master->getStatus());
    Firebird::IProvider* provider = master->getDispatcher();
    try {
        Firebird::IXpbBuilder* dpb = master->getUtilInterface()->getXpbBuilder(
            &status, Firebird::IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&status, isc_dpb_user_name, "SYSDBA");
        dpb->insertString(&status, isc_dpb_password, server.password.c_str());
        // set_db_charset sets the new database's default character set; lc_ctype makes this
        // connection talk UTF8 whatever that is.
        dpb->insertString(&status, isc_dpb_set_db_charset, charset.c_str());
        dpb->insertString(&status, isc_dpb_lc_ctype, "UTF8");
        dpb->insertInt(&status, isc_dpb_sql_dialect, 3);
        // No disk flush per commit: a test database need not outlive a power
        // cut, and laying out the ERP schema then takes a fraction of the time.
        dpb->insertInt(&status, isc_dpb_force_write, 0);
        const std::string address = server.host + "/" + server.port + ":" + m_path.string();
        m_attachment = provider->createDatabase(
            &status, address.c_str(), dpb->getBufferLength(&status), dpb->getBuffer(&status));
        dpb->dispose();
    } catch (const Firebird::FbException& e) {
        provider->release();
        status.dispose();
        throw std::runtime_error("Creating the test database failed: " + formatError(master, e));
    }
    // The provider is released once the attachment exists; the attachment stays usable on its own.
    provider->release();
    status.dispose();
    if (withErpSchema)
        executeScript(sourceFile("tests/fixtures/erp_schema.sql"));
}

TestDatabase::~TestDatabase() {
    if (!m_attachment)
        return;
    Firebird::ThrowStatusWrapper status(m_client->master()->getStatus());
    try {
        // Dropping fails while another attachment still uses the database, so it falls back to
        // detaching.
        m_attachment->dropDatabase(&status);
    } catch (const Firebird::FbException&) {
        // Another attachment still holds it; leave the file to the server's folder.
        try {
            m_attachment->detach(&status);
        } catch (const Firebird::FbException&) {
            // release frees the interface when even detach fails.
            m_attachment->release();
        }
    }
    status.dispose();
}

void TestDatabase::execute(std::string_view sql) {
    Firebird::IMaster* master = m_client->master();
    Firebird::ThrowStatusWrapper status(master->getStatus());
    Firebird::ITransaction* tra = nullptr;
    const std::string text(sql);
    try {
        tra = m_attachment->startTransaction(&status, 0, nullptr);
        // The 3 is the SQL dialect the database was created with.
        m_attachment->execute(&status, tra, 0, text.c_str(), 3, nullptr, nullptr, nullptr, nullptr);
        tra->commit(&status);
    } catch (const Firebird::FbException& e) {
        // The message is formatted before the rollback below, which reuses the same status and
        // would overwrite it.
        const std::string message = formatError(master, e);
        // tra is still null when startTransaction itself failed.
        if (tra) {
            try {
                tra->rollback(&status);
            } catch (const Firebird::FbException&) {
                tra->release();
            }
        }
        status.dispose();
        throw std::runtime_error("Test statement failed: " + message + "\n" + text);
    }
    status.dispose();
}

void TestDatabase::executeScript(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in)
        throw std::runtime_error("Cannot read " + file.string());
    std::stringstream text;
    text << in.rdbuf();
    // Each statement commits on its own, so a failure leaves the earlier ones in place.
    for (const auto& statement : splitScript(text.str()))
        execute(statement);
}

void TestDatabase::clearErpTables() {
    // Each delete has no where clause, so every row of every listed table goes.
    for (const char* table : kErpTables)
        execute(std::string("delete from ") + table);
}

db::ConnectionSettings TestDatabase::settings() const {
    return db::ConnectionSettings{"SYSDBA",      m_server.password, m_server.port,
                                  m_server.host, m_path.string(),   ""};
}

void TestDatabase::writeBancoIni(const std::filesystem::path& folder,
                                 const std::optional<std::string>& password) const {
    const db::ConnectionSettings s = settings();
    // Unlike the free writeBancoIni, this writes no CHARSET key.
    std::ofstream(folder / "Banco.ini")
        << "[BD]\nUSER=" << s.user << "\nPASS=" << password.value_or(s.password)
        << "\nPORT=" << s.port << "\nIP=" << s.host << "\nPath=" << s.path << "\n";
}

// Only db::DbError is caught; any other exception passes through to the caller.
std::optional<db::DbError> dbFailureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const db::DbError& e) {
        return e;
    }
    return std::nullopt;
}

std::string dbErrorOf(const std::function<void()>& action) {
    const auto error = dbFailureOf(action);
    // Returns "(no error)" when the action completes without a DbError.
    return error ? error->what() : "(no error)";
}

TempFolder::TempFolder() {
    std::string base = env("CORVEXA_TEST_TMP");
    if (base.empty())
        base = std::filesystem::temp_directory_path().string();
    std::random_device random;
    // create_directories returns false when the random name already exists. A failure at attempt
    // 11 throws, so at most 12 names are tried.
    for (int attempt = 0;; ++attempt) {
        m_path = std::filesystem::path(base) / ("corvexa-" + std::to_string(random()));
        if (std::filesystem::create_directories(m_path))
            break;
        if (attempt > 10)
            throw std::runtime_error("Cannot create a temporary folder");
    }
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing.
    std::filesystem::remove_all(m_path, ec);
}

}  // namespace corvexa::testing

namespace corvexa::testing {

// Creates a database file directly, with no server: the file path has no host, and
// Providers=Engine12 selects the embedded engine, so no password is given. Each statement commits
// in its own transaction, and the attachment is detached before returning.
void createEmbeddedDatabase(const std::filesystem::path& file, const std::string& charset,
                            const std::vector<std::string>& statements) {
    Firebird::IMaster* master = testClient()->master();
    Firebird::ThrowStatusWrapper status(master->getStatus());
    Firebird::IProvider* provider = master->getDispatcher();
    Firebird::IAttachment* att = nullptr;
    try {
        Firebird::IXpbBuilder* dpb = master->getUtilInterface()->getXpbBuilder(
            &status, Firebird::IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&status, isc_dpb_user_name, "SYSDBA");
        dpb->insertString(&status, isc_dpb_set_db_charset, charset.c_str());
        dpb->insertString(&status, isc_dpb_lc_ctype, "UTF8");
        dpb->insertString(&status, isc_dpb_config, "Providers=Engine12");
        att = provider->createDatabase(&status, file.string().c_str(),
                                       dpb->getBufferLength(&status), dpb->getBuffer(&status));
        dpb->dispose();
        for (const auto& sql : statements) {
            Firebird::ITransaction* tra = att->startTransaction(&status, 0, nullptr);
            att->execute(&status, tra, 0, sql.c_str(), 3, nullptr, nullptr, nullptr, nullptr);
            tra->commit(&status);
        }
        att->detach(&status);
    } catch (const Firebird::FbException& e) {
        const std::string message = formatError(master, e);
        // On failure the attachment is released without detaching, and the provider and status are
        // freed before the error is rethrown.
        if (att)
            att->release();
        provider->release();
        status.dispose();
        throw std::runtime_error("Creating the embedded database failed: " + message);
    }
    provider->release();
    status.dispose();
}

}  // namespace corvexa::testing
