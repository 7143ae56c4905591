// corvexa-bench-sales-feed: the sales feed (TotalVendas) over the whole
// history of a large database: query and JSON body, without posting, set
// beside the floor, the same statement fetched through Firebird's bare
// interfaces. Run without arguments for the usage.
#include <cstdio>
#include <exception>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/LogSink.h"
#include "db/ClientLibrary.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "feeds/BodyFile.h"
#include "feeds/FeedFrame.h"
#include "feeds/FeedTable.h"
#include "metrics/Consultas.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "tools/bench-dashboard/BareReplay.h"
#include "tools/bench-dashboard/BenchSettings.h"
#include "tools/bench-dashboard/Measurement.h"

namespace {

using namespace corvexa;

// Below this the figures say little about a large shop's history.
constexpr std::uint64_t kWantedRows = 500000;
constexpr double kCpuGoal = 1.3;

std::unique_ptr<Clock> benchClock(const bench::BenchSettings& settings) {
    if (!settings.today)
        return std::make_unique<SystemClock>();
    DateTime noon = *settings.today;
    noon.hour = 12;
    return std::make_unique<FixedClock>(noon);
}

// Items in the body: each sale is one object starting with its code.
std::uint64_t countItems(const std::string& body) {
    constexpr std::string_view kItem = "{\"codigo\":";
    std::uint64_t count = 0;
    for (auto at = body.find(kItem); at != std::string::npos; at = body.find(kItem, at + 1)) {
        ++count;
    }
    return count;
}

// The whole body file, for the checks made outside the measured runs.
std::string contentOf(const feeds::BodyFile& body) {
    std::ifstream in(body.path(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SalesFeedBody {
public:
    SalesFeedBody(db::Connection& connection, const Clock& clock)
        : m_consultas(connection, clock),
          m_qryAux(connection),
          m_tools{m_qryAux, m_consultas, m_log, clock},
          m_definition(feeds::feedDefinition(feeds::Feed::TotalVendas)) {
        // The whole history, as a first synchronisation sends it.
        m_context.dataInicio = DateTime::date(1900, 1, 1);
        m_context.dataFim = DateTime::date(9999, 12, 1);
    }

    // A fresh body file each time, as every feed call starts with one.
    std::unique_ptr<feeds::BodyFile> run() {
        auto body = std::make_unique<feeds::BodyFile>();
        if (!feeds::writeFeedBody(m_definition, m_context, m_tools, *body)) {
            throw std::runtime_error("the sales feed found no sale");
        }
        m_qryAux.close();
        return body;
    }

private:
    metrics::Consultas m_consultas;
    db::Query m_qryAux;
    MemoryLog m_log;
    feeds::FeedTools m_tools;
    feeds::FeedContext m_context;
    const feeds::FeedDefinition& m_definition;
};

void printRow(const char* name, const bench::Summary& s, std::uint64_t rows) {
    std::printf("  %-30s %10.1f %10.1f %10.1f %12.0f\n", name, s.median, s.min, s.max,
                static_cast<double>(rows) / (s.median / 1000.0));
}

int runBenchmark(const bench::BenchSettings& settings) {
    const auto client = db::ClientLibrary::load(platform::programFolder());
    db::Connection connection(client, settings.connection);
    connection.open();
    const auto clock = benchClock(settings);
    SalesFeedBody feed(connection, *clock);

    // Only a fingerprint of the first body is kept, so that the peak memory
    // of a run does not include a body held from before.
    std::vector<bench::RecordedStatement> recorded;
    std::size_t bodySize = 0, bodyHash = 0;
    {
        bench::StatementRecorder recorder(connection);
        const std::string body = contentOf(*feed.run());
        bodySize = body.size();
        bodyHash = std::hash<std::string>{}(body);
        recorded = recorder.statements();
    }
    bench::BareReplay floor(client->master(), settings.connection, recorded);

    // The recorded run is the first warm-up. Peak memory of each side is
    // taken on its own over the remaining warm-up runs.
    const int warmups = settings.warmups;
    const bool separatePeaks = bench::resetPeakResident();
    bench::ReplayCount floorCount;
    for (int i = 0; i < warmups; ++i)
        floorCount = floor.run();
    const std::int64_t floorPeak = bench::peakResidentKiB();
    const std::int64_t baseline = floorPeak;
    bench::resetPeakResident();
    for (int i = 2; i < warmups; ++i)
        feed.run();
    const auto lastWarmup = feed.run();
    const std::int64_t feedPeak = bench::peakResidentKiB();
    const std::uint64_t items = countItems(contentOf(*lastWarmup));
    if (items != floorCount.rows) {
        throw std::runtime_error("the body holds " + std::to_string(items) +
                                 " sales but the statement gave " +
                                 std::to_string(floorCount.rows) + " rows");
    }

    const bench::LoadWatch load;
    // The fingerprint is taken outside the measured time.
    std::unique_ptr<feeds::BodyFile> lastBody;
    const bench::PairedTimes times = bench::measurePairs(
        settings.runs, [&] { lastBody = feed.run(); }, [&] { floor.run(); },
        [&] {
            if (settings.today && std::hash<std::string>{}(contentOf(*lastBody)) != bodyHash) {
                throw std::runtime_error("a run gave a different body");
            }
            lastBody.reset();
        });

    const std::uint64_t rows = floorCount.rows;
    const bench::Summary feedSummary = bench::summarize(times.ours);
    const bench::Summary floorSummary = bench::summarize(times.floor);
    const double ratio = feedSummary.median / floorSummary.median;
    std::printf("Sales feed benchmark (TotalVendas, 1900-01-01 .. 9999-12-01, %s): %s\n",
                settings.via.c_str(), connection.databaseAddress().c_str());
    std::printf("  %d measured runs after %d warm-up, %u cores; %s\n", settings.runs, warmups,
                std::thread::hardware_concurrency(), load.describe().c_str());
    std::printf("  rows: %llu%s; body %s (%.0f bytes a row)\n",
                static_cast<unsigned long long>(rows),
                rows < kWantedRows ? " (FEWER than 500000: generate more sales)" : "",
                bench::formatBytes(bodySize).c_str(),
                static_cast<double>(bodySize) / static_cast<double>(rows));
    std::printf("  %-30s %10s %10s %10s %12s\n", "one run (ms)", "median", "min", "max", "rows/s");
    printRow("Corvexa query + JSON body", feedSummary, rows);
    printRow("bare Firebird API fetch (floor)", floorSummary, rows);
    printRow("  client CPU, Corvexa", bench::summarize(times.oursCpu), rows);
    printRow("  client CPU, floor", bench::summarize(times.floorCpu), rows);
    std::printf("  %-30s %10.3f   (goal <= %.2f: %s; median of paired ratios %.3f)\n",
                "ratio Corvexa / floor", ratio, settings.goal,
                bench::goalVerdict(ratio <= settings.goal, load).c_str(),
                bench::summarize(times.ratios).median);
    const double cpuRatio =
        bench::summarize(times.oursCpu).median / bench::summarize(times.floorCpu).median;
    // CPU time is the client's own: it holds under load, so no verdict on the load.
    std::printf("  %-30s %10.3f   (goal <= %.2f: %s; median of paired ratios %.3f)\n",
                "client CPU Corvexa / floor", cpuRatio, kCpuGoal,
                cpuRatio <= kCpuGoal ? "met" : "NOT met", bench::summarize(times.cpuRatios).median);
    std::printf("  %-30s %10.0f ns a row (median time over the floor's)\n", "encoding cost",
                (feedSummary.median - floorSummary.median) * 1e6 / static_cast<double>(rows));
    if (separatePeaks) {
        std::printf(
            "  %-30s %10s   (bare API floor: %s; %s above it; body in a file: %.2f x the body)\n",
            "peak memory (VmHWM)", bench::formatKiB(feedPeak).c_str(),
            bench::formatKiB(floorPeak).c_str(), bench::formatKiB(feedPeak - baseline).c_str(),
            static_cast<double>(feedPeak) * 1024.0 / static_cast<double>(bodySize));
    } else {
        std::printf("  %-30s %10s   (whole process)\n", "peak memory",
                    bench::formatKiB(bench::peakResidentKiB()).c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bench::BenchSettings defaults;
    defaults.runs = 5;
    defaults.warmups = 2;
    defaults.goal = 1.10;
    return bench::runBenchProgram(argc, argv, "corvexa-bench-sales-feed", defaults, runBenchmark);
}
