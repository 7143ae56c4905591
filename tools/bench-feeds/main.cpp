// corvexa-bench-feeds: every feed over a large database, set beside its
// floor. Two parts: each feed's query and body (no post) against the same
// statements fetched through Firebird's bare interfaces; and the feed-mode
// run of each group, posting to an API stand-in, against those fetches plus
// the same bodies posted by a bare libcurl client. Run without arguments
// for the usage.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "db/ClientLibrary.h"
#include "db/Connection.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "tools/bench-dashboard/BenchSettings.h"
#include "tools/bench-dashboard/Measurement.h"
#include "tools/bench-feeds/FeedFloors.h"
#include "tools/bench-feeds/GroupRuns.h"
#include "tools/bench-feeds/ProgramFeeds.h"

namespace {

using namespace corvexa;

// The first list names the options this program reads through settings.ownValue; the text below is
// their part of the usage message. --api and --ca-file are required only when the part is groups.
const bench::BenchOptions kOwnOptions{
    {"--part", "--window", "--feeds", "--groups", "--api", "--ca-file"},
    "         [--part feeds|groups]   (each feed's query and body against its\n"
    "         floor, or the feed-mode run of each group against its feeds'\n"
    "         floors plus bare posts; default feeds)\n"
    "         [--window whole|month]   (the whole history, as a first\n"
    "         synchronisation sends it, or the current month; default whole)\n"
    "         [--feeds NAME,...]   (feeds part: these feeds only, e.g. TotalVendas)\n"
    "         [--groups CAPTION,...]   (groups part: these groups only, e.g.\n"
    "         \"Vendas APP\"; default all three)\n"
    "         --api URL --ca-file PEM   (groups part: the stand-in's feed base\n"
    "         address and the CA it was given)\n"};

// When settings.today is set, the clock stands still at hour 12 of that date, so every run sees
// the same day and the month window stays put; otherwise the system clock is used.
std::unique_ptr<Clock> benchClock(const bench::BenchSettings& settings) {
    if (!settings.today)
        return std::make_unique<SystemClock>();
    DateTime noon = *settings.today;
    noon.hour = 12;
    return std::make_unique<FixedClock>(noon);
}

// Splits on commas and drops empty items: "a,,b," gives a and b, and an empty text gives no items.
// The loop runs while start <= size so the item after the last comma is read. A missing comma
// counts as one at the end, which moves start past size and ends the loop.
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        if (comma > start)
            items.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return items;
}

// An empty list means every feed, in everyFeed's order. Otherwise the feeds come in the order
// named, a name given twice is measured twice, and an unknown name stops the run with a
// UsageError.
std::vector<feeds::Feed> chosenFeeds(const std::string& list) {
    if (list.empty())
        return {bench::everyFeed().begin(), bench::everyFeed().end()};
    std::vector<feeds::Feed> chosen;
    for (const std::string& name : splitList(list)) {
        const auto all = bench::everyFeed();
        const auto found = std::find_if(all.begin(), all.end(), [&](feeds::Feed feed) {
            return bench::feedName(feed) == name;
        });
        if (found == all.end())
            throw bench::UsageError("--feeds: no feed named '" + name + "'");
        chosen.push_back(*found);
    }
    return chosen;
}

// Captions are checked against groupCaptions but returned as typed, so order and repeats follow
// the command line; an empty list gives all captions.
std::vector<std::string> chosenGroups(const std::string& list) {
    const std::vector<std::string> all = bench::groupCaptions();
    if (list.empty())
        return all;
    const std::vector<std::string> chosen = splitList(list);
    for (const std::string& caption : chosen) {
        if (std::find(all.begin(), all.end(), caption) == all.end())
            throw bench::UsageError("--groups: no group captioned '" + caption + "'");
    }
    return chosen;
}

// Every option is checked, and both lists resolved, before the client library is loaded or the
// database opened, so a usage mistake fails without touching the database. Both lists are resolved
// whichever part runs, so a bad --groups name stops a feeds run too.
int runBenchmark(const bench::BenchSettings& settings) {
    const std::string part = settings.ownValue("--part", "feeds");
    const std::string window = settings.ownValue("--window", "whole");
    if (part != "feeds" && part != "groups")
        throw bench::UsageError("--part: feeds or groups, not '" + part + "'");
    if (window != "whole" && window != "month")
        throw bench::UsageError("--window: whole or month, not '" + window + "'");
    if (part == "groups" &&
        (settings.ownValue("--api").empty() || settings.ownValue("--ca-file").empty()))
        throw bench::UsageError("--part groups needs --api and --ca-file");
    const std::vector<feeds::Feed> feedList = chosenFeeds(settings.ownValue("--feeds"));
    const std::vector<std::string> groupList = chosenGroups(settings.ownValue("--groups"));

    // The client library is loaded from the program's own folder; its master interface is what the
    // floor measurements use for their bare statements.
    const auto client = db::ClientLibrary::load(platform::programFolder());
    db::Connection connection(client, settings.connection);
    connection.open();
    const auto clock = benchClock(settings);

    // The run's window as the sync run sets it.
    feeds::FeedContext context;
    const DateTime today = clock->now().dateOnly();
    if (window == "whole") {
        // The whole window runs from 1900-01-01 to 9999-12-01, the same bounds the header printed
        // below shows.
        context.dataInicio = DateTime::date(1900, 1, 1);
        context.dataFim = DateTime::date(9999, 12, 1);
    } else {
        // The month window runs from the first of today's month to today: on the 17th it covers
        // the 1st to the 17th.
        context.dataInicio = DateTime::date(today.year, today.month, 1);
        context.dataFim = today;
    }
    context.cnpj = "12345678000199";
    // In the feeds part --api and --ca-file may be absent, which leaves baseAddress and caFile
    // empty.
    context.baseAddress = settings.ownValue("--api");
    context.caFile = settings.ownValue("--ca-file");
    // One ProgramFeeds over the shared connection, clock and window serves either part; each
    // measurer receives it together with the client's master.
    bench::ProgramFeeds program(connection, *clock, context);

    // Dates are shown as the first ten characters of their ISO form, the YYYY-MM-DD part.
    const std::string windowText =
        window == "whole"
            ? "whole history, 1900-01-01 .. 9999-12-01"
            : "current month, " + formatIsoDateTime(context.dataInicio).substr(0, 10) + " .. " +
                  formatIsoDateTime(context.dataFim).substr(0, 10);
    if (part == "feeds") {
        std::printf("Feeds against their floors (%s; %s): %s\n", windowText.c_str(),
                    settings.via.c_str(), connection.databaseAddress().c_str());
        std::printf(
            "  query and body of each feed, no post; floor: the same statements through "
            "the bare Firebird API; %u cores\n",
            std::thread::hardware_concurrency());
        // groupList goes unused in this part, just as feedList does in the other.
        bench::measureFeedFloors(settings, client->master(), program, feedList);
    } else {
        std::printf("Feed-mode runs against their floors (%s; %s): %s, posting to %s\n",
                    windowText.c_str(), settings.via.c_str(), connection.databaseAddress().c_str(),
                    context.baseAddress.c_str());
        std::printf(
            "  floor: each feed's statements through the bare Firebird API, then its "
            "body posted by bare libcurl; %u cores\n",
            std::thread::hardware_concurrency());
        bench::measureGroupRuns(settings, client->master(), program, groupList);
    }
    // Failures, including the UsageError checks above, leave as exceptions to runBenchProgram,
    // which called this function.
    return 0;
}

}  // namespace

// This program's default runs, warmups and goal are set here and passed, with runBenchmark and the
// option list, to runBenchProgram, whose result is the exit code.
int main(int argc, char** argv) {
    bench::BenchSettings defaults;
    defaults.runs = 5;
    defaults.warmups = 2;
    defaults.goal = 1.10;
    return bench::runBenchProgram(argc, argv, "corvexa-bench-feeds", defaults, runBenchmark,
                                  kOwnOptions);
}
