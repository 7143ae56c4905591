/*
 * Measures whole feed-mode runs of each selected group against a floor. For every feed of the
 * group, the floor replays its recorded statements through BareReplay and posts the program's own
 * body with BarePost. measureGroup builds the floor feed by feed, which also serves as the
 * program's first warm-up, then runs the remaining warm-ups of each side. It times both sides in
 * turns and prints one line, with the floor split into fetch and post medians.
 */
#include "tools/bench-feeds/GroupRuns.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "api/ReportingApi.h"
#include "feeds/CaixaFeed.h"
#include "feeds/FeedTable.h"
#include "tools/bench-dashboard/BareReplay.h"
#include "tools/bench-dashboard/Measurement.h"
#include "tools/bench-feeds/BarePost.h"

namespace corvexa::bench {

namespace {

using feeds::Feed;
using feeds::FeedContext;

constexpr double kCpuGoal = 1.3;

struct Group {
    std::string caption;
    std::span<const Feed> feeds;
    // Pointer to the FeedContext flag that turns this group on, so measureGroup can tick exactly
    // one group in its copy of the context.
    bool FeedContext::*ticked;
};

std::vector<Group> everyGroup() {
    return {{"Pagar e Receber", feeds::pagarReceberFeeds(), &FeedContext::pagarReceber},
            {"Qualidade", feeds::qualidadeFeeds(), &FeedContext::qualidade},
            {"Vendas APP", feeds::vendasAppFeeds(), &FeedContext::vendasApp}};
}

std::string_view endpointOf(Feed feed) {
    // The cash-register feed takes its endpoint from the CaixaFeed constant; every other feed
    // takes it from its definition.
    return feed == Feed::consultarMovimentacaoCaixa ? feeds::kCaixaEndpoint
                                                    : feeds::feedDefinition(feed).endpoint;
}

// One feed of the floor: its statements, and the body the program made,
// where the program keeps it (none when the feed found no row and posts
// nothing).
struct FloorFeed {
    std::unique_ptr<BareReplay> fetch;
    std::unique_ptr<feeds::FeedBody> body;
    std::string url;
    bool tls12Only = true;  // the standard profile's
};

FloorFeed floorOf(const BenchSettings& settings, Firebird::IMaster* master, ProgramFeeds& program,
                  Feed feed) {
    FloorFeed floor;
    std::vector<RecordedStatement> recorded;
    {
        StatementRecorder recorder(program.connection());
        // Making the body here is the recorded run. A null body means the feed found no row, so
        // the floor fetches for it but does not post.
        floor.body = program.body(feed).body;
        recorded = recorder.statements();
    }
    floor.fetch = std::make_unique<BareReplay>(master, settings.connection, recorded);
    const FeedContext& context = program.context();
    floor.url = api::feedAddress(context.baseAddress, context.cnpj, endpointOf(feed));
    // The floor offers only TLS 1.2 for the cash-register feed and for Standard-profile feeds;
    // other profiles let libcurl negotiate up to its default.
    floor.tls12Only = feed == Feed::consultarMovimentacaoCaixa ||
                      feeds::feedDefinition(feed).profile == api::FeedProfile::Standard;
    return floor;
}

double median(const std::vector<double>& samples) {
    return summarize(samples).median;
}

void measureGroup(const BenchSettings& settings, Firebird::IMaster* master, ProgramFeeds& program,
                  const Group& group, const BarePost& bare) {
    FeedContext context = program.context();
    // All three flags are cleared before one is set, so the program's run posts this group alone,
    // whatever the shared context had ticked.
    context.pagarReceber = context.qualidade = context.vendasApp = false;
    context.*group.ticked = true;

    std::vector<FloorFeed> floor;
    std::uint64_t bodyBytes = 0;
    int posted = 0;
    for (const Feed feed : group.feeds) {
        floor.push_back(floorOf(settings, master, program, feed));
        if (floor.back().body) {
            bodyBytes += floor.back().body->size();
            ++posted;
        }
    }
    std::vector<double> fetchTimes, postTimes;
    // One floor sample: each feed's fetch and, when it has a body, its post. Fetch times and post
    // times are each summed over the group into one entry.
    const auto runFloor = [&] {
        double fetchMs = 0, postMs = 0;
        for (const FloorFeed& feed : floor) {
            const Stopwatch fetching;
            feed.fetch->run();
            fetchMs += fetching.milliseconds();
            if (feed.body) {
                const Stopwatch posting;
                bare.post(feed.url, *feed.body, feed.tls12Only);
                postMs += posting.milliseconds();
            }
        }
        fetchTimes.push_back(fetchMs);
        postTimes.push_back(postMs);
    };
    const auto runProgram = [&] {
        // A failed feed stops the benchmark and reports the program's log lines, which cover only
        // this run because run clears the log first.
        if (const std::size_t failures = program.run(context); failures != 0) {
            std::string why = group.caption + ": " + std::to_string(failures) + " feeds failed:";
            for (const std::string& line : program.log().lines)
                why += "\n    " + line;
            throw std::runtime_error(why);
        }
    };

    // The bodies above were the recorded run; then warm-ups of each side,
    // the program's alone for its peak memory.
    for (int i = 1; i < settings.warmups; ++i)
        runFloor();
    const bool separatePeak = resetPeakResident();
    for (int i = 1; i < settings.warmups; ++i)
        runProgram();
    const std::int64_t peak = separatePeak ? peakResidentKiB() : -1;
    // The warm-ups also pushed fetch and post samples; clearing them keeps only the measured runs
    // in the split columns.
    fetchTimes.clear();
    postTimes.clear();

    const LoadWatch load;
    const PairedTimes times = measurePairs(settings.runs, runProgram, runFloor);
    const double wall = median(times.ours), floorWall = median(times.floor);
    const double cpu = median(times.oursCpu), floorCpu = median(times.floorCpu);
    std::string verdict;
    if (wall / floorWall > settings.goal)
        verdict += " WALL";
    if (cpu / floorCpu > kCpuGoal)
        verdict += " CPU";
    verdict = verdict.empty() ? "met" : "NOT met:" + verdict;
    if (!load.quiet())
        verdict += ", loaded";
    // The fetch and post columns are medians of their own samples, so they need not add up to the
    // floor's median. The posts column reads 2/3 when one of three feeds found no row.
    std::printf(
        "  %-16s %d/%zu %9s %9.1f %9.1f = %8.1f + %8.1f %6.3f %6.3f %8.1f %8.1f %6.3f "
        "%6.3f %8s %5.2f %5.2f  %s\n",
        group.caption.c_str(), posted, group.feeds.size(), formatBytes(bodyBytes).c_str(), wall,
        floorWall, median(fetchTimes), median(postTimes), wall / floorWall, median(times.ratios),
        cpu, floorCpu, cpu / floorCpu, median(times.cpuRatios),
        peak >= 0 ? formatKiB(peak).c_str() : "-", load.start(), LoadWatch::now(), verdict.c_str());
    std::fflush(stdout);
}

}  // namespace

std::vector<std::string> groupCaptions() {
    std::vector<std::string> captions;
    for (const Group& group : everyGroup())
        captions.push_back(group.caption);
    return captions;
}

void measureGroupRuns(const BenchSettings& settings, Firebird::IMaster* master,
                      ProgramFeeds& program, const std::vector<std::string>& groups) {
    const BarePost bare(program.context().caFile);
    std::printf(
        "  %d measured runs of each side after %d warm-up, taking turns; goals: wall <= "
        "%.2f x the floor, client CPU <= %.2f x\n",
        settings.runs, settings.warmups - 1, settings.goal, kCpuGoal);
    std::printf("  %-16s %5s %9s %9s %9s   %8s   %8s %6s %6s %8s %8s %6s %6s %8s %11s  %s\n",
                "group", "posts", "bodies", "wall ms", "floor", "fetch", "post", "ratio", "paired",
                "CPU ms", "floor", "ratio", "paired", "peak mem", "load", "goals");
    for (const Group& group : everyGroup()) {
        // Groups are measured in everyGroup's order, whatever order the names are given in, and
        // names that match no caption are ignored.
        if (std::find(groups.begin(), groups.end(), group.caption) != groups.end())
            measureGroup(settings, master, program, group, bare);
    }
}

}  // namespace corvexa::bench
