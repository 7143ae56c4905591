#pragma once

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "tests/support/TestDatabase.h"

namespace corvexa::testing {

// The Firebird lines shops run, each tested against its own server:
// Debian's 3.0 (scripts/fb-server, the reference) and one server built from
// Firebird's sources for each other line, which scripts/test unpacks from
// the tarballs of shared/firebird-servers and starts beside it.
inline constexpr const char* kReferenceLine = "3.0";

// One running server of a line.
struct VersionServer {
    std::string line;     // "2.5", "3.0", "4.0", "5.0"
    std::string version;  // "2.5.9" from the tarball's name; "3.0" for Debian's
    TestServer server;
    // The unpacked tree it runs from, which a test copies to run a server
    // of its own (PrivateServer); empty for Debian's 3.0.
    std::filesystem::path tree;

    bool hasLegacyTypeBinds() const { return line >= "4.0"; }
};

// The running server of `line`, or why there is none (the reason scripts/test
// gave, or that the tests run without it), ready for GTEST_SKIP.
std::variant<VersionServer, std::string> versionServer(const std::string& line);

// Every server scripts/test started besides Debian's 3.0.
std::vector<VersionServer> otherVersionServers();

// "Firebird_2_5": the line as a test name part.
std::string lineTestName(const std::string& line);

}  // namespace corvexa::testing
