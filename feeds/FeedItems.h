#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "db/Query.h"
#include "feeds/FeedDefinition.h"
#include "feeds/JsonWriter.h"

namespace corvexa::feeds {

// Called with the body between batches of items, on the thread that writes
// them: may take the bytes written so far out of it (to a file) and clear it.
using BodyDrain = std::function<void(std::string& body)>;

// Writes one item per row of the open query, from the current row to the
// end, with the members in order. Columns are looked up once per statement
// and each value goes from the row message into the body: a whole history is
// hundreds of thousands of rows. Past the first batch of rows, the rows are
// copied out of the query and encoded on a second thread while the next
// ones are fetched; the body is the same either way.
void writeFeedItems(JsonWriter& json, std::string& body, db::Query& query,
                    const std::vector<Member>& members, std::string_view callMonthYear,
                    const BodyDrain& drain = {});

}  // namespace corvexa::feeds
