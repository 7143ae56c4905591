#pragma once

#include "feeds/FeedDefinition.h"
#include "feeds/Feeds.h"

namespace corvexa::feeds {

// The definition of a feed built from its rows; every feed but the cash
// register's has one (std::out_of_range for that one).
const FeedDefinition& feedDefinition(Feed feed);

}  // namespace corvexa::feeds
