#include "platform/SyncRunMark.h"

namespace corvexa::platform {

// The Linux program runs no installer, and its window checks for updates
// on the worker that runs its syncs: nothing to mark.
std::unique_ptr<SyncRunMark> SyncRunMark::hold() {
    return std::unique_ptr<SyncRunMark>(new SyncRunMark(0));
}

SyncRunMark::~SyncRunMark() = default;

bool syncRunInProgress(int) {
    return false;
}

}  // namespace corvexa::platform
