// corvexa-bench-dashboard: builds the dashboard document over a large
// database and sets its time beside the floor, the same statements run
// through Firebird's bare interfaces. Run without arguments for the usage.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/LogSink.h"
#include "db/ClientLibrary.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "document/GerarJSON.h"
#include "metrics/Consultas.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "tools/bench-dashboard/BareReplay.h"
#include "tools/bench-dashboard/BenchSettings.h"
#include "tools/bench-dashboard/Measurement.h"

namespace {

using namespace corvexa;

std::unique_ptr<Clock> benchClock(const bench::BenchSettings& settings) {
    // With --today the clock stands at noon on that day, so every build sees the same moment and
    // must give the same document; otherwise the system clock runs on.
    if (!settings.today)
        return std::make_unique<SystemClock>();
    DateTime noon = *settings.today;
    noon.hour = 12;
    return std::make_unique<FixedClock>(noon);
}

class DashboardBuild {
public:
    // One object serves every build in the process, so whatever its Consultas and query keep lasts
    // from one build into the next.
    DashboardBuild(db::Connection& connection, const Clock& clock)
        // Both sources on: every statement of the document runs.
        : m_consultas(connection, clock, metrics::MetricOptions{true, true, false}),
          m_qryAux(connection) {}

    std::string run() {
        MemoryLog log;
        // A fresh MemoryLog for each build; on failure its lines go into the exception, which
        // runBenchProgram prints before exiting with 1.
        std::optional<std::string> document = document::GerarJSON(m_consultas, m_qryAux, log);
        if (!document) {
            std::string why = "the dashboard document failed:";
            for (const auto& line : log.lines)
                why += " " + line;
            throw std::runtime_error(why);
        }
        return *document;
    }

private:
    metrics::Consultas m_consultas;
    db::Query m_qryAux;
};

// The statements that take the most of the floor's time, summed per text.
void printSlowest(const bench::BareReplay& floor, const std::vector<double>& stepTimes,
                  int warmups) {
    std::map<std::string, std::pair<double, int>> perText;
    for (std::size_t i = 0; i < stepTimes.size(); ++i) {
        // stepTimes holds each step's time summed over every warm-up replay, so dividing by
        // warmups gives one replay's share; the count is how often the text occurs in one replay.
        auto& [ms, count] = perText[floor.sqlOf(i)];
        ms += stepTimes[i] / warmups;
        ++count;
    }
    std::vector<std::pair<double, std::string>> order;
    double total = 0;
    for (const auto& [text, figures] : perText) {
        order.emplace_back(figures.first, text);
        total += figures.first;
    }
    // Reverse iterators sort in descending order of time; ties fall back to the text, also
    // descending.
    std::sort(order.rbegin(), order.rend());
    std::printf("  slowest statements on the floor (ms per build, share, runs per build):\n");
    for (std::size_t i = 0; i < order.size() && i < 5; ++i) {
        std::string text = order[i].second;
        for (char& c : text) {
            if (c == '\n')
                c = ' ';
        }
        // Long texts are cut to 90 characters: 87 of the text plus "...".
        if (text.size() > 90)
            text = text.substr(0, 87) + "...";
        // The share is taken against the time of all texts, not only the five printed.
        std::printf("  %10.1f %5.1f%% %3dx  %s\n", order[i].first, 100.0 * order[i].first / total,
                    perText[order[i].second].second, text.c_str());
    }
}

void printRow(const char* name, const bench::Summary& s) {
    std::printf("  %-28s %10.1f %10.1f %10.1f\n", name, s.median, s.min, s.max);
}

// A program that builds the dashboard every few minutes all day must not
// grow: resident memory after all the builds against after the first ten.
int runGrowth(DashboardBuild& build, int builds) {
    // Growth is measured from build 10 to the last, so --growth 20 compares builds 10 and 20.
    constexpr int kFirst = 10;
    const bench::LoadWatch load;
    bench::Stopwatch watch;
    for (int i = 0; i < kFirst; ++i)
        build.run();
    const std::int64_t afterFirst = bench::residentKiB();
    for (int i = kFirst; i < builds; ++i)
        build.run();
    const std::int64_t afterAll = bench::residentKiB();
    std::printf("Dashboard memory growth: %d builds in one process (%.1f s)\n", builds,
                watch.milliseconds() / 1000.0);
    std::printf(
        "  resident after %d builds %s, after %d builds %s: growth %s (%+.1f%%)\n", kFirst,
        bench::formatKiB(afterFirst).c_str(), builds, bench::formatKiB(afterAll).c_str(),
        bench::formatKiB(afterAll - afterFirst).c_str(),
        100.0 * static_cast<double>(afterAll - afterFirst) / static_cast<double>(afterFirst));
    std::printf("  %s\n", load.describe().c_str());
    return 0;
}

int runBenchmark(const bench::BenchSettings& settings) {
    const auto client = db::ClientLibrary::load(platform::programFolder());
    db::Connection connection(client, settings.connection);
    connection.open();
    const auto clock = benchClock(settings);
    DashboardBuild build(connection, *clock);
    // Growth mode skips recording, the floor and the timed rounds.
    if (settings.growthBuilds > 0)
        return runGrowth(build, settings.growthBuilds);

    // The first warm-up build is recorded: its statements are the floor's.
    std::vector<bench::RecordedStatement> recorded;
    std::size_t remembered = 0;
    std::string firstDocument;
    {
        bench::StatementRecorder recorder(connection);
        firstDocument = build.run();
        // The statements are copied out before the recorder goes.
        recorded = recorder.statements();
        remembered = recorder.remembered();
    }
    // Every distinct statement is prepared here, outside all timing.
    bench::BareReplay floor(client->master(), settings.connection, recorded);

    // The recorded build is the first warm-up. Peak memory of each side is
    // taken on its own over the remaining warm-up runs.
    const int warmups = settings.warmups;
    // If resetting fails, neither side has a peak of its own and only the whole process's peak is
    // printed.
    const bool separatePeaks = bench::resetPeakResident();
    // Starts at 1 because the recorded build was the first warm-up.
    for (int i = 1; i < warmups; ++i)
        build.run();
    const std::int64_t buildPeak = bench::peakResidentKiB();
    // Reset again so that the floor's peak leaves out the builds' memory.
    bench::resetPeakResident();
    bench::ReplayCount floorCount;
    std::vector<double> stepTimes;
    for (int i = 0; i < warmups; ++i)
        floorCount = floor.run(&stepTimes);
    const std::int64_t floorPeak = bench::peakResidentKiB();

    // The three sides take turns within each round, so each ratio compares
    // runs made under the same load.
    const bench::LoadWatch load;
    const std::vector<bench::SideTimes> sides = bench::measureRounds(
        settings.runs, {[&] {
                            const std::string document = build.run();
                            // The document is compared only under a fixed day, since with the
                            // system clock a build could rightly differ.
                            if (settings.today && document != firstDocument) {
                                throw std::runtime_error("a build gave a different document");
                            }
                        },
                        [&] { floor.run(); }, [&] { floor.runPreparingEachTime(); }});
    const bench::SideTimes& ours = sides[0];
    const bench::SideTimes& bare = sides[1];
    const bench::SideTimes& naive = sides[2];
    std::vector<double> floorRatios, naiveRatios, naiveFloorRatios;
    // Index i is the same round on every side, so each ratio compares runs under the same load.
    for (std::size_t i = 0; i < ours.wall.size(); ++i) {
        floorRatios.push_back(ours.wall[i] / bare.wall[i]);
        naiveRatios.push_back(ours.wall[i] / naive.wall[i]);
        naiveFloorRatios.push_back(naive.wall[i] / bare.wall[i]);
    }

    // The same work on both sides: a last build must open exactly what was
    // recorded, with the same values.
    {
        bench::StatementRecorder recorder(connection);
        build.run();
        // The defaulted comparison checks order, texts and every parameter value.
        if (recorder.statements() != recorded) {
            throw std::runtime_error("the builds did not all run the same statements");
        }
    }

    const bench::Summary buildSummary = bench::summarize(ours.wall);
    const bench::Summary floorSummary = bench::summarize(bare.wall);
    // A ratio of medians, printed beside the median of the paired ratios.
    const double ratio = buildSummary.median / floorSummary.median;
    std::printf("Dashboard document benchmark (%s): %s\n", settings.via.c_str(),
                connection.databaseAddress().c_str());
    std::printf("  %d measured builds after %d warm-up, both sources on, %u cores; %s\n",
                settings.runs, warmups, std::thread::hardware_concurrency(),
                load.describe().c_str());
    std::printf("  per build: %llu statements (%zu distinct), %llu rows fetched, document %s\n",
                static_cast<unsigned long long>(floorCount.statements), floor.distinctStatements(),
                static_cast<unsigned long long>(floorCount.rows),
                bench::formatBytes(firstDocument.size()).c_str());
    std::printf(
        "  Corvexa asks the server %llu of them: %zu ask again what the same document "
        "already asked (same text and values) and take the row kept then; the floor "
        "and the naive way run all\n",
        static_cast<unsigned long long>(floorCount.statements - remembered), remembered);
    std::printf("  floor set-up (not timed): %zu statements prepared in %.1f ms\n",
                floor.distinctStatements(), floor.prepareMilliseconds());
    std::printf("  %-28s %10s %10s %10s\n", "time of one build (ms)", "median", "min", "max");
    printRow("Corvexa (GerarJSON)", buildSummary);
    printRow("bare Firebird API (floor)", floorSummary);
    const bench::Summary naiveSummary = bench::summarize(naive.wall);
    printRow("prepared at every use (naive)", naiveSummary);
    printRow("  client CPU, Corvexa", bench::summarize(ours.cpu));
    printRow("  client CPU, floor", bench::summarize(bare.cpu));
    printRow("  client CPU, naive", bench::summarize(naive.cpu));
    std::printf("  %-28s %10.3f   (goal <= %.2f: %s; median of paired ratios %.3f)\n",
                "ratio Corvexa / floor", ratio, settings.goal,
                bench::goalVerdict(ratio <= settings.goal, load).c_str(),
                bench::summarize(floorRatios).median);
    const double naiveRatio = buildSummary.median / naiveSummary.median;
    std::printf("  %-28s %10.3f   (", "ratio Corvexa / naive", naiveRatio);
    // The naive goal is printed only when set; the floor goal is always judged, and main defaults
    // it to 1.10.
    if (settings.naiveGoal > 0) {
        std::printf("goal <= %.2f: %s; ", settings.naiveGoal,
                    bench::goalVerdict(naiveRatio <= settings.naiveGoal, load).c_str());
    }
    std::printf("median of paired ratios %.3f; naive / floor %.3f)\n",
                bench::summarize(naiveRatios).median, bench::summarize(naiveFloorRatios).median);
    if (separatePeaks) {
        std::printf("  %-28s %10s   (bare API floor: %s)\n", "peak memory (VmHWM)",
                    bench::formatKiB(buildPeak).c_str(), bench::formatKiB(floorPeak).c_str());
    } else {
        std::printf("  %-28s %10s   (whole process)\n", "peak memory",
                    bench::formatKiB(bench::peakResidentKiB()).c_str());
    }
    printSlowest(floor, stepTimes, warmups);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bench::BenchSettings defaults;
    // Defaults that any matching option on the command line replaces.
    defaults.runs = 15;
    defaults.warmups = 2;
    defaults.goal = 1.10;
    return bench::runBenchProgram(argc, argv, "corvexa-bench-dashboard", defaults, runBenchmark);
}
