/*
 * Compares each feed's query and body building in the program against a floor that replays the
 * same recorded statements through BareReplay, and prints one line a feed plus memory and total
 * summaries. measureOne records the feed's statements while making its first body, warms up the
 * floor and then the program with separate peak readings, and checks item counts. It then times
 * both sides in turns through measurePairs. printLine turns the medians into ratios and a verdict.
 * measureFeedFloors walks the given feeds in order and skips those with no rows.
 */
#include "tools/bench-feeds/FeedFloors.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include "tools/bench-dashboard/BareReplay.h"
#include "tools/bench-dashboard/Measurement.h"

namespace corvexa::bench {

namespace {

using feeds::Feed;

constexpr double kCpuGoal = 1.3;

struct FeedFigures {
    Feed feed = Feed::TotalVendas;
    std::uint64_t rows = 0;
    std::uint64_t statements = 0;
    std::uint64_t bodyBytes = 0;
    PairedTimes times;
    // -1 means no separate reading, when resetPeakResident reports that the peak cannot be reset;
    // printLine then shows '-'.
    std::int64_t peakKiB = -1, floorPeakKiB = -1;
    double loadStart = 0, loadEnd = 0;
    bool quiet = false;
};

double median(const std::vector<double>& samples) {
    return summarize(samples).median;
}

// The feed's figures, or none when it found no row (it then posts nothing).
std::optional<FeedFigures> measureOne(const BenchSettings& settings, Firebird::IMaster* master,
                                      ProgramFeeds& program, Feed feed) {
    // The recorded run is the first warm-up; only a fingerprint of its body
    // is kept, so that no side's peak memory holds a body from before.
    std::vector<RecordedStatement> recorded;
    std::size_t bodyHash = 0;
    FeedFigures figures;
    figures.feed = feed;
    {
        StatementRecorder recorder(program.connection());
        const MadeBody body = program.body(feed);
        if (body.empty())
            return std::nullopt;
        figures.bodyBytes = body.size();
        bodyHash = std::hash<std::string>{}(body.content());
        recorded = recorder.statements();
        // items scans the body's content, so the count is taken inside the block, before the body
        // is released.
        figures.rows = body.items(feed);
    }
    BareReplay floor(master, settings.connection, recorded);

    const bool separatePeaks = resetPeakResident();
    ReplayCount floorCount;
    // The floor warms up settings.warmups times and keeps the last run's count. The program warms
    // up one time fewer because the recorded run was its first: with warmups 3, the floor runs 3
    // times and the program 2 more.
    for (int i = 0; i < settings.warmups; ++i)
        floorCount = floor.run();
    if (separatePeaks)
        figures.floorPeakKiB = peakResidentKiB();
    // Resetting between the sides limits each peak to its own warm-ups, so the floor's usage does
    // not raise the program's reading.
    resetPeakResident();
    for (int i = 1; i < settings.warmups; ++i)
        program.body(feed);
    if (separatePeaks)
        figures.peakKiB = peakResidentKiB();
    figures.statements = floorCount.statements;
    // A table feed runs one statement and sends one item a row.
    if (floorCount.statements == 1 && figures.rows != floorCount.rows) {
        throw std::runtime_error(std::string(feedName(feed)) + ": the body holds " +
                                 std::to_string(figures.rows) + " items but the statement gave " +
                                 std::to_string(floorCount.rows) + " rows");
    }

    const LoadWatch load;
    MadeBody last;
    // measurePairs runs the program's body and a floor replay in turns for settings.runs pairs.
    // The third callback checks the last body and then drops it, so it does not stay alive into
    // the next run.
    figures.times = measurePairs(
        settings.runs, [&] { last = program.body(feed); }, [&] { floor.run(); },
        [&] {
            // With the machine's clock the profit feed's month may turn.
            if (settings.today && std::hash<std::string>{}(last.content()) != bodyHash) {
                throw std::runtime_error(std::string(feedName(feed)) +
                                         ": a run gave a different body");
            }
            last = {};
        });
    figures.loadStart = load.start();
    figures.loadEnd = LoadWatch::now();
    figures.quiet = load.quiet();
    return figures;
}

std::string megabytes(std::uint64_t bytes) {
    return formatBytes(bytes);
}

void printLine(const BenchSettings& settings, const FeedFigures& f) {
    const double wall = median(f.times.ours), floorWall = median(f.times.floor);
    const double cpu = median(f.times.oursCpu), floorCpu = median(f.times.floorCpu);
    // Ratios of medians: a wall of 130 ms against a floor of 100 ms gives 1.300. The paired
    // columns print the median of per-pair ratios instead, which can differ.
    const double wallRatio = wall / floorWall, cpuRatio = cpu / floorCpu;
    std::string verdict;
    if (wallRatio > settings.goal)
        verdict += " WALL";
    if (cpuRatio > kCpuGoal)
        verdict += " CPU";
    // Missing both goals reads 'NOT met: WALL CPU'. A load seen during measurement appends ',
    // loaded' in either case.
    verdict = verdict.empty() ? "met" : "NOT met:" + verdict;
    if (!f.quiet)
        verdict += ", loaded";
    std::string rows = std::to_string(f.rows);
    if (f.statements > 1)
        rows += " (" + std::to_string(f.statements) + " st.)";
    std::printf(
        "  %-27s %14s %9s %9.1f %9.1f %6.3f %6.3f %8.1f %8.1f %6.3f %6.3f %8s %8s %5.2f %5.2f  "
        "%s\n",
        std::string(feedName(f.feed)).c_str(), rows.c_str(), megabytes(f.bodyBytes).c_str(), wall,
        floorWall, wallRatio, median(f.times.ratios), cpu, floorCpu, cpuRatio,
        median(f.times.cpuRatios), f.peakKiB >= 0 ? formatKiB(f.peakKiB).c_str() : "-",
        f.floorPeakKiB >= 0 ? formatKiB(f.floorPeakKiB).c_str() : "-", f.loadStart, f.loadEnd,
        verdict.c_str());
    std::fflush(stdout);
}

}  // namespace

void measureFeedFloors(const BenchSettings& settings, Firebird::IMaster* master,
                       ProgramFeeds& program, std::span<const Feed> feeds) {
    std::printf(
        "  %d measured runs of each side after %d warm-up, taking turns; goals: wall <= "
        "%.2f x the floor, client CPU <= %.2f x; ratios of medians, then the median of "
        "paired ratios\n",
        settings.runs, settings.warmups, settings.goal, kCpuGoal);
    std::printf("  %-27s %14s %9s %9s %9s %6s %6s %8s %8s %6s %6s %8s %8s %11s  %s\n", "feed",
                "rows", "body", "wall ms", "floor", "ratio", "paired", "CPU ms", "floor", "ratio",
                "paired", "peak mem", "floor", "load", "goals");
    std::vector<FeedFigures> measured;
    for (const Feed feed : feeds) {
        const std::optional<FeedFigures> figures = measureOne(settings, master, program, feed);
        if (!figures) {
            std::printf(
                "  %-27s no rows in this window: the feed posts nothing, nothing to "
                "measure\n",
                std::string(feedName(feed)).c_str());
            continue;
        }
        printLine(settings, *figures);
        measured.push_back(*figures);
    }
    if (measured.empty())
        return;

    // Memory follows the body when the largest body's peak stands above its
    // floor's by much more than the smallest one's.
    const auto bySize = [](const FeedFigures& a, const FeedFigures& b) {
        return a.bodyBytes < b.bodyBytes;
    };
    // When several feeds share the same size, each search returns the first of them, so with all
    // sizes equal both name the same feed.
    const FeedFigures& largest = *std::max_element(measured.begin(), measured.end(), bySize);
    const FeedFigures& smallest = *std::min_element(measured.begin(), measured.end(), bySize);
    // Printed only when the largest feed has a separate peak reading. The last figure converts KiB
    // to bytes: a 20480 KiB peak against a 10485760-byte body gives 2.00.
    if (largest.peakKiB >= 0) {
        std::printf(
            "  memory: the largest body (%s, %s) peaks %s above its floor, the smallest "
            "(%s, %s) %s; peak %.2f x the largest body\n",
            std::string(feedName(largest.feed)).c_str(), megabytes(largest.bodyBytes).c_str(),
            formatKiB(largest.peakKiB - largest.floorPeakKiB).c_str(),
            std::string(feedName(smallest.feed)).c_str(), megabytes(smallest.bodyBytes).c_str(),
            formatKiB(smallest.peakKiB - smallest.floorPeakKiB).c_str(),
            static_cast<double>(largest.peakKiB) * 1024.0 / static_cast<double>(largest.bodyBytes));
    }
    // The totals add per-feed medians, so the printed ratios are ratios of sums and weigh the
    // longest feeds most. A single loaded feed marks the whole total as loaded.
    double wall = 0, floorWall = 0, cpu = 0, floorCpu = 0;
    bool quiet = true;
    for (const FeedFigures& f : measured) {
        wall += median(f.times.ours);
        floorWall += median(f.times.floor);
        cpu += median(f.times.oursCpu);
        floorCpu += median(f.times.floorCpu);
        quiet = quiet && f.quiet;
    }
    std::printf(
        "  all these feeds: wall %.1f ms against %.1f (%.3f), client CPU %.1f ms against "
        "%.1f (%.3f)%s\n",
        wall, floorWall, wall / floorWall, cpu, floorCpu, cpu / floorCpu,
        quiet ? "" : "; the machine was loaded: wall ratios do not count");
}

}  // namespace corvexa::bench
