#pragma once

#include "sync/Programa.h"
#include "sync/SyncRun.h"

namespace corvexa::sync {

// Feed mode of a sync run, sent with the program's shared query, metrics,
// log, clock and trusted certificates.
FeedMode feedModeOf(Programa& programa);

}  // namespace corvexa::sync
