#pragma once

#include <optional>
#include <string>
#include <utility>

#include "feeds/FeedOutcome.h"

namespace corvexa::feeds {

// Watches the feed host over one run and gives it up when sending more
// cannot help: at once when it cannot be reached at all, or after two
// requests in a row that it took without answering. A single slow endpoint
// is not enough: any answer starts the count again. With the longest request
// time-out at 120 s, a host that answers nothing costs a run at most 240 s.
class FeedHostWatch {
public:
    explicit FeedHostWatch(std::string host) : m_host(std::move(host)) {}

    void note(FeedOutcome outcome);

    // Why the remaining feeds are not tried; nothing while the host is.
    const std::optional<std::string>& givenUp() const { return m_givenUp; }

private:
    static constexpr int kSilentRequestsToGiveUp = 2;

    std::string m_host;
    int m_silentInARow = 0;
    std::optional<std::string> m_givenUp;
};

}  // namespace corvexa::feeds
