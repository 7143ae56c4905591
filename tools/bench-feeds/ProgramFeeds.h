#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/LogSink.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "feeds/FeedBody.h"
#include "feeds/FeedContext.h"
#include "feeds/Feeds.h"
#include "metrics/Consultas.h"
#include "platform/Clock.h"

namespace corvexa::bench {

// The feed as the reporting API's side names it ("TotalVendas").
std::string_view feedName(feeds::Feed feed);
// Every feed in feed-mode order: the groups one after the other.
std::span<const feeds::Feed> everyFeed();

// What one feed's database work gave: the body as the feed made it (in
// memory or in its file); none when the feed found no row.
struct MadeBody {
    std::unique_ptr<feeds::FeedBody> body;

    bool empty() const { return !body; }
    std::uint64_t size() const { return body ? body->size() : 0; }
    // The whole body, for checks made outside the measured time.
    std::string content() const;
    // The items in it: each starts with its first member.
    std::uint64_t items(feeds::Feed feed) const;
};

// The feeds on the program's own objects: one connection, the shared query,
// the metrics and a log, over one date window, as a feed-mode run has them.
class ProgramFeeds {
public:
    ProgramFeeds(db::Connection& connection, const Clock& clock, const feeds::FeedContext& context);

    // The feed's query and body, without posting: what a feed call does
    // before its request (the cash-register feed's document is put in a
    // body too). Throws when the feed fails.
    MadeBody body(feeds::Feed feed);
    // The feed-mode run of the groups ticked in `context` (query, body and
    // post of each feed); returns how many feeds failed.
    std::size_t run(const feeds::FeedContext& context);

    db::Connection& connection() const { return m_connection; }
    const feeds::FeedContext& context() const { return m_context; }
    MemoryLog& log() { return m_log; }

private:
    db::Connection& m_connection;
    metrics::Consultas m_consultas;
    db::Query m_qryAux;
    MemoryLog m_log;
    feeds::FeedTools m_tools;
    feeds::FeedContext m_context;
};

}  // namespace corvexa::bench
