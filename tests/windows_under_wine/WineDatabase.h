#pragma once

#include <filesystem>
#include <string>

#include "tests/support/TestDatabase.h"

namespace corvexa::wine {

// An ERP database filled by the generator (a few months of a small shop,
// accented names included) on a Linux Firebird server on loopback, for the
// Windows program under Wine and the Linux program to read alike. Dropped
// at the end.
class WineDatabase {
public:
    WineDatabase(const testing::TestServer& server, const std::string& name,
                 const std::string& charset);
    ~WineDatabase();
    WineDatabase(const WineDatabase&) = delete;
    WineDatabase& operator=(const WineDatabase&) = delete;

    // Banco.ini in `folder` for this database, reached as `host`; `charset`
    // is its CHARSET key (empty: none).
    void writeBancoIni(const std::filesystem::path& folder, const std::string& host,
                       const std::string& charset = "") const;

    const std::filesystem::path& path() const { return m_path; }

private:
    testing::TestServer m_server;
    std::filesystem::path m_path;
};

// The private server of scripts/test, or null when the tests run without it.
const testing::TestServer* testServer();

}  // namespace corvexa::wine
