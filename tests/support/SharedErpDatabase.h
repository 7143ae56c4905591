#pragma once

#include <filesystem>
#include <string>

#include "tests/support/TestDatabase.h"
#include "tools/erp-generator/ErpGenerator.h"

namespace corvexa::testing {

// The generator's settings for the small shop the cross-version and Wine
// checks read (three months up to today, accented names included, seed 20),
// made as `output` on `server`.
erpgen::GeneratorOptions smallShopOptions(const TestServer& server, const std::string& charset,
                                          const std::filesystem::path& output);

// The ERP database the generator makes for the cross-version checks (three
// months of a small shop up to today, accented names included, seed 20),
// made once per server, charset and day for every test process of the run
// and kept until the run's folder goes: the program only reads it, so the
// tests that compare servers share it. A caller that finds it being made
// waits for it (a lock file beside it). Throws when it cannot be made.
std::filesystem::path sharedErpDatabase(const TestServer& server, const std::string& charset);

// Banco.ini in `folder` for a database on `server`, with `charset` as its
// CHARSET key (empty: none) and another password when given.
void writeBancoIni(const std::filesystem::path& folder, const TestServer& server,
                   const std::filesystem::path& database, const std::string& charset = "",
                   const std::string& password = "");

}  // namespace corvexa::testing
