#pragma once

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/DateTime.h"
#include "db/ConnectionSettings.h"

namespace corvexa::bench {

// What a benchmark run connects to and how often it measures.
struct BenchSettings {
    db::ConnectionSettings connection;
    // The day the database was generated for; the run's clock stands on it
    // (at noon), so every run of the same database does the same work.
    // Without it the machine's clock is used.
    std::optional<DateTime> today;
    int runs = 0;
    int warmups = 0;  // at least 2: the first run is recorded for the floor
    // Builds of the memory-growth run (dashboard only); 0: the timed comparison.
    int growthBuilds = 0;
    // How the server is reached, for the title ("loopback", "through a relay
    // adding 0.5 ms each way").
    std::string via = "loopback";
    // The wall-time goals against the floor and (dashboard) the naive way;
    // 0 where the benchmark has none.
    double goal = 0;
    double naiveGoal = 0;
    // Values of the options a benchmark program takes besides these (see
    // BenchOptions), by name with its dashes.
    std::map<std::string, std::string> own;

    // The value of an own option, or `otherwise` when it was not given.
    std::string ownValue(const std::string& name, const std::string& otherwise = {}) const {
        const auto found = own.find(name);
        return found == own.end() ? otherwise : found->second;
    }
};

// The options of one benchmark program besides the shared ones: their names
// (each takes a value) and their lines of the usage text.
struct BenchOptions {
    std::vector<std::string> names;
    std::string usage;
};

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// --server HOST/PORT --database PATH --password PW [--user NAME] [--charset CS]
// [--today YYYY-MM-DD] [--runs N] [--warmup W] [--growth N] [--via TEXT] [--goal R]
// [--naive-goal R] and the program's own options; `defaults` gives runs, warm-ups and goals.
// Throws UsageError naming the faulty argument.
BenchSettings parseBenchArguments(const std::vector<std::string>& arguments,
                                  const BenchSettings& defaults, const BenchOptions& own = {});
std::string benchUsage(const std::string& program, const BenchOptions& own = {});

// The entry of a benchmark program: arguments, usage on a bad one (exit 2),
// the error's text when the run fails (exit 1).
int runBenchProgram(int argc, char** argv, const std::string& program,
                    const BenchSettings& defaults,
                    const std::function<int(const BenchSettings&)>& run,
                    const BenchOptions& own = {});

}  // namespace corvexa::bench
