#pragma once

#include <string_view>
#include <vector>

#include "db/Query.h"
#include "feeds/FeedDefinition.h"
#include "feeds/JsonWriter.h"

namespace corvexa::feeds {

// Writes one item per row of the open query, from the current row to the
// end, with the members in order. Columns are looked up once per statement
// and each value goes from the row buffer into the body: a whole history is
// hundreds of thousands of rows.
void writeFeedItems(JsonWriter& json, db::Query& query, const std::vector<Member>& members,
                    std::string_view callMonthYear);

}  // namespace corvexa::feeds
