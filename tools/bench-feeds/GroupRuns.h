#pragma once

#include <string>
#include <vector>

#include "tools/bench-dashboard/BenchSettings.h"
#include "tools/bench-feeds/ProgramFeeds.h"

namespace Firebird {
class IMaster;
}

namespace corvexa::bench {

// A feed group as the settings panel names it ("Vendas APP").
std::vector<std::string> groupCaptions();

// The feed-mode run of each named group, posting to the API stand-in at the
// context's base address, against its floor: for each of the group's feeds
// in turn, its statements fetched through the bare Firebird API and the body
// the program made for it posted by a bare libcurl client. The difference is
// the run's own cost: encoding, the body file, the program's client, the
// feed frame. One line a group with the floor's split into fetches and posts.
void measureGroupRuns(const BenchSettings& settings, Firebird::IMaster* master,
                      ProgramFeeds& program, const std::vector<std::string>& groups);

}  // namespace corvexa::bench
