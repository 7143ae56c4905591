/*
 * Builds the generator settings for a small test shop, makes one shared copy of that database per
 * server, charset and day across test processes, and writes Banco.ini files that point the program
 * at a database. Sharing rests on a lock file held with flock while a ".ready" marker is checked
 * and, when the marker is absent, the database is generated. The marker is written only after
 * generation returns.
 */
#include "tests/support/SharedErpDatabase.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

#include "tools/erp-generator/ErpGenerator.h"

namespace corvexa::testing {

namespace {

// Holds an exclusive lock on a file while it lives.
class FileLock {
public:
    // O_CREAT lets the first caller make the lock file. LOCK_EX blocks until another holder closes
    // its descriptor, and the close in the destructor releases the lock.
    explicit FileLock(const std::filesystem::path& file)
        : m_fd(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (m_fd < 0 || ::flock(m_fd, LOCK_EX) != 0)
            throw std::runtime_error("cannot lock " + file.string());
    }
    ~FileLock() { ::close(m_fd); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int m_fd;
};

}  // namespace

erpgen::GeneratorOptions smallShopOptions(const TestServer& server, const std::string& charset,
                                          const std::filesystem::path& output) {
    erpgen::GeneratorOptions options;
    options.output = output;
    options.server = server.host + "/" + server.port;
    options.password = server.password;
    options.charset = charset;
    options.sales = 300;
    options.months = 3;
    options.receivables = 40;
    options.seed = 20;
    options.replace = true;
    return options;
}

std::filesystem::path sharedErpDatabase(const TestServer& server, const std::string& charset) {
    // The day comes from the generator's default options, so the file name and the generated data
    // use the same day, written as eight digits of year, month and day.
    const auto today = erpgen::GeneratorOptions().today;
    char day[16];
    std::snprintf(day, sizeof day, "%04d%02d%02d", today.year, today.month, today.day);
    // Servers of several versions may share the folder: each its own file.
    const std::filesystem::path file =
        server.databaseFolder / ("shared_erp_" + server.port + "_" + charset + "_" + day + ".fdb");
    std::filesystem::path ready = file;
    ready += ".ready";
    std::filesystem::path lock = file;
    lock += ".lock";
    const FileLock held(lock);
    // A generator failure throws before the marker is written, so the next caller generates again.
    // The replace option lets it overwrite a partly made file.
    if (std::filesystem::exists(ready))
        return file;
    erpgen::generateErpDatabase(testClient()->master(), smallShopOptions(server, charset, file));
    std::ofstream(ready) << "made by the generator\n";
    return file;
}

void writeBancoIni(const std::filesystem::path& folder, const TestServer& server,
                   const std::filesystem::path& database, const std::string& charset,
                   const std::string& password) {
    std::ofstream ini(folder / "Banco.ini");
    // An empty password falls back to the server's own password.
    ini << "[BD]\nUSER=SYSDBA\nPASS=" << (password.empty() ? server.password : password)
        << "\nPORT=" << server.port << "\nIP=" << server.host << "\nPath=" << database.string()
        << "\n";
    if (!charset.empty())
        ini << "CHARSET=" << charset << "\n";
}

}  // namespace corvexa::testing
