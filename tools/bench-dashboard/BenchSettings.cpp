/*
 * Turns a benchmark program's command line into BenchSettings and runs the program with uniform
 * error reporting. runBenchProgram drops the program name from argv and hands the rest to
 * parseBenchArguments. That function walks the arguments as name and value pairs, copies
 * connection fields directly and sends numbers and days through the local parsers, each of which
 * throws UsageError on bad text. A UsageError is printed with the usage text from benchUsage and
 * gives exit 2; any other std::exception thrown by the run gives exit 1.
 */
#include "tools/bench-dashboard/BenchSettings.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace corvexa::bench {

namespace {

// The whole text must be one decimal int. Leftover characters, overflow (reported through ec) or a
// value under minimum all throw, so "3x" and, with minimum 1, "0" are rejected.
int parseCount(const std::string& name, const std::string& text, int minimum) {
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || value < minimum) {
        throw UsageError(name + ": expected a whole number of at least " + std::to_string(minimum) +
                         ", got '" + text + "'");
    }
    return value;
}

// Same whole-text rule for a double, but only strictly positive values pass: "1.10" gives 1.1,
// while "0" and "-1" throw.
double parseRatio(const std::string& name, const std::string& text) {
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || value <= 0) {
        throw UsageError(name + ": expected a positive ratio, got '" + text + "'");
    }
    return value;
}

DateTime parseDay(const std::string& name, const std::string& text) {
    int y = 0, m = 0, d = 0;
    char tail = 0;
    // sscanf returns the count of conversions made, so any character after the day fills `tail`
    // and makes it 4, which is rejected. The month is checked before daysInMonth is called, so
    // that call only sees months 1 to 12; a thirtieth of February fails there.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3 || m < 1 || m > 12 ||
        d < 1 || d > daysInMonth(y, m)) {
        throw UsageError(name + ": expected YYYY-MM-DD, got '" + text + "'");
    }
    return DateTime::date(y, m, d);
}

}  // namespace

// The program's own usage lines are appended as they are, so they must bring their own indentation
// and trailing newline.
std::string benchUsage(const std::string& program, const BenchOptions& own) {
    return "usage: " + program +
           " --server HOST/PORT --database PATH --password PW\n"
           "         [--user SYSDBA] [--charset CS] [--today YYYY-MM-DD]\n"
           "         [--runs N] [--warmup W]   (W >= 2: the first run is recorded for\n"
           "         the floor, the others give the peak memory)\n"
           "         [--growth N]   (dashboard: resident memory after N builds against\n"
           "         after the first 10, instead of the timing)\n"
           "         [--via TEXT]   (how the server is reached, for the title)\n"
           "         [--goal R] [--naive-goal R]   (wall-time goals against the floor\n"
           "         and the naive way)\n" +
           own.usage;
}

BenchSettings parseBenchArguments(const std::vector<std::string>& arguments,
                                  const BenchSettings& defaults, const BenchOptions& own) {
    BenchSettings settings = defaults;
    // The user is forced to SYSDBA whatever defaults held; only a later --user replaces it.
    settings.connection.user = "SYSDBA";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        // Every name needs a following value; a name left last throws before the index moves past
        // the end.
        if (i + 1 >= arguments.size())
            throw UsageError(name + ": value missing");
        const std::string& value = arguments[++i];
        if (name == "--server") {
            // The value is split at the first slash: "host/3050" gives host "host" and port
            // "3050"; with no slash the whole value is the host and the port is left empty.
            const auto slash = value.find('/');
            settings.connection.host = value.substr(0, slash);
            settings.connection.port = slash == std::string::npos ? "" : value.substr(slash + 1);
        } else if (name == "--database") {
            settings.connection.path = value;
        } else if (name == "--password") {
            settings.connection.password = value;
        } else if (name == "--user") {
            settings.connection.user = value;
        } else if (name == "--charset") {
            settings.connection.charset = value;
        } else if (name == "--today") {
            settings.today = parseDay(name, value);
        } else if (name == "--runs") {
            settings.runs = parseCount(name, value, 1);
        } else if (name == "--warmup") {
            // At least 2, since the first warm-up build is the recorded one and the later ones
            // measure peak memory.
            settings.warmups = parseCount(name, value, 2);
        } else if (name == "--growth") {
            // At least 20, because the growth run takes its baseline after the first 10 builds.
            settings.growthBuilds = parseCount(name, value, 20);
        } else if (name == "--via") {
            settings.via = value;
        } else if (name == "--goal") {
            settings.goal = parseRatio(name, value);
        } else if (name == "--naive-goal") {
            settings.naiveGoal = parseRatio(name, value);
        } else if (std::find(own.names.begin(), own.names.end(), name) != own.names.end()) {
            settings.own[name] = value;
        } else {
            throw UsageError("unknown argument '" + name + "'");
        }
    }
    // Only the database path is required here; an empty password or server passes on to the
    // connection.
    if (settings.connection.path.empty())
        throw UsageError("--database is required");
    return settings;
}

int runBenchProgram(int argc, char** argv, const std::string& program,
                    const BenchSettings& defaults,
                    const std::function<int(const BenchSettings&)>& run, const BenchOptions& own) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    BenchSettings settings;
    try {
        settings = parseBenchArguments(arguments, defaults, own);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "%s: %s\n%s", program.c_str(), error.what(),
                     benchUsage(program, own).c_str());
        // Exit 2 marks a bad command line; the usage text follows the error line.
        return 2;
    }
    try {
        // Only std::exception is caught, so anything else thrown by the run leaves this function.
        return run(settings);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), error.what());
        return 1;
    }
}

}  // namespace corvexa::bench
