#pragma once

#include <string>

#include "feeds/FeedBody.h"
#include "feeds/FeedContext.h"
#include "feeds/FeedDefinition.h"
#include "feeds/FeedOutcome.h"

namespace corvexa::feeds {

// Runs the feed's statement on the shared query over the run's window and
// writes the document into the body, closed at the end; false when there is
// no row (nothing written).
bool writeFeedBody(const FeedDefinition& feed, const FeedContext& context, const FeedTools& tools,
                   FeedBody& body);

// One feed call: query, document, post, and exactly one log line. Lets no
// error out.
FeedOutcome runTableFeed(const FeedDefinition& feed, const FeedContext& context,
                         const FeedTools& tools);

}  // namespace corvexa::feeds
