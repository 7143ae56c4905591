/*
 * Turns environment variables set by the test script into a description of the Firebird servers
 * running for each version line. otherVersionServers parses the "VERSION:PORT" list into servers
 * under one shared home. versionServer returns the reference line's server, another line's server,
 * or a reason to skip that line. lineTestName turns a line into a test name part.
 */
#include "tests/support/FirebirdVersions.h"

#include <cstdlib>
#include <sstream>

namespace corvexa::testing {

namespace {

// What scripts/test exports (see there):
//   CORVEXA_TEST_FB_VERSIONS          "2.5.9:PORT 4.0.7:PORT ..." of the running servers
//   CORVEXA_TEST_FB_VERSIONS_PASSWORD SYSDBA's password on each
//   CORVEXA_TEST_FB_VERSIONS_HOME     their trees (firebird-VERSION-linux-x64), their
//                                     databases (db/) and start-server
//   CORVEXA_TEST_FB_VERSIONS_SKIPPED  one line per line not running, as the summary says it
std::string env(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable reads as empty, which callers treat as "not given".
    return value ? value : "";
}

std::string lineOf(const std::string& version) {
    // Cuts before the second dot, e.g. "2.5.9" becomes "2.5". With fewer than two dots the whole
    // string is kept, so "3.0" stays "3.0".
    const auto first = version.find('.');
    const auto second = version.find('.', first + 1);
    return version.substr(0, second);
}

}  // namespace

std::vector<VersionServer> otherVersionServers() {
    std::vector<VersionServer> servers;
    const std::filesystem::path home = env("CORVEXA_TEST_FB_VERSIONS_HOME");
    std::istringstream entries(env("CORVEXA_TEST_FB_VERSIONS"));
    std::string entry;
    // Entries are separated by whitespace.
    while (entries >> entry) {
        const auto colon = entry.find(':');
        // An entry without a port, or any entry when no home is set, is skipped rather than
        // producing a half-built server.
        if (colon == std::string::npos || home.empty())
            continue;
        VersionServer s;
        s.version = entry.substr(0, colon);
        s.line = lineOf(s.version);
        // Every server listens on the loopback address at its own port, shares one SYSDBA password
        // and keeps its databases under home/db.
        s.server = TestServer{"127.0.0.1", entry.substr(colon + 1),
                              env("CORVEXA_TEST_FB_VERSIONS_PASSWORD"), home / "db"};
        s.tree = home / ("firebird-" + s.version + "-linux-x64");
        servers.push_back(std::move(s));
    }
    return servers;
}

std::variant<VersionServer, std::string> versionServer(const std::string& line) {
    // The reference line's server is the main test server, which exists only when
    // CORVEXA_TEST_FB_HOST is set.
    if (line == kReferenceLine) {
        if (env("CORVEXA_TEST_FB_HOST").empty())
            return std::string("no test Firebird server: run the tests through scripts/test");
        return VersionServer{line, line, TestServer::get(), {}};
    }
    // If two versions share a line, the first listed is used.
    for (const VersionServer& s : otherVersionServers()) {
        if (s.line == line)
            return s;
    }
    const std::string said = "Firebird " + line + ":";
    std::istringstream skipped(env("CORVEXA_TEST_FB_VERSIONS_SKIPPED"));
    for (std::string reason; std::getline(skipped, reason);) {
        // Checks that the reason line starts with the prefix. The colon in "Firebird 2.5:" keeps
        // line "2.5" from matching a "2.50" line.
        if (reason.rfind(said, 0) == 0)
            return reason;
    }
    // Reached when the script neither started nor reported a server of this line.
    return said +
           " skipped (no server of this line given in CORVEXA_TEST_FB_VERSIONS: "
           "scripts/test starts one from shared/firebird-servers)";
}

std::string lineTestName(const std::string& line) {
    std::string name = "Firebird_" + line;
    // Dots are replaced because test names do not allow them; for example "4.0" becomes
    // "Firebird_4_0".
    for (char& c : name) {
        if (c == '.')
            c = '_';
    }
    return name;
}

}  // namespace corvexa::testing
