#pragma once

#include <span>
#include <string>

#include "feeds/Feeds.h"
#include "tools/bench-dashboard/BenchSettings.h"
#include "tools/bench-feeds/ProgramFeeds.h"

namespace Firebird {
class IMaster;
}

namespace corvexa::bench {

// Each feed's query and body (no post) against its floor, the statements it
// ran fetched through Firebird's bare interfaces with the same values,
// prepared once, rows read and nothing encoded: one line a feed with rows,
// body size, wall and client CPU times and ratios (of medians and paired),
// peak memory of each side and the load, then the goals' verdict.
void measureFeedFloors(const BenchSettings& settings, Firebird::IMaster* master,
                       ProgramFeeds& program, std::span<const feeds::Feed> feeds);

}  // namespace corvexa::bench
