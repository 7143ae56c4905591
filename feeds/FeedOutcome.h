#pragma once

#include <exception>

#include "api/PostResult.h"
#include "db/DbError.h"

namespace corvexa::feeds {

// What became of one feed call.
enum class FeedOutcome {
    Sent,          // answered with a success status
    Empty,         // no rows: nothing to send
    Failed,        // failed without word from the host: query, document, address, redirect
    Rejected,      // the host answered with an error status
    Unreachable,   // the host could not be reached at all
    TimedOut,      // the host took the request and did not answer in time
    NotTried,      // the host was given up earlier in the run
    DatabaseGone,  // the database work failed and the database is out of reach for the
                   // rest of the run: link lost or not made, or the run's time up
};

inline bool failed(FeedOutcome outcome) {
    return outcome != FeedOutcome::Sent && outcome != FeedOutcome::Empty;
}

// A post's result as a feed's outcome: a refused reply is a failure with
// no word on whether the host answers.
inline FeedOutcome outcomeOf(const api::PostResult& result) {
    if (result.outcome == api::PostResult::Outcome::Accepted) {
        return FeedOutcome::Sent;
    }
    if (result.outcome == api::PostResult::Outcome::Refused) {
        return FeedOutcome::Failed;
    }
    switch (result.failure) {
        case net::HttpError::Kind::Status:
            return FeedOutcome::Rejected;
        case net::HttpError::Kind::Unreachable:
            return FeedOutcome::Unreachable;
        case net::HttpError::Kind::TimedOut:
            return FeedOutcome::TimedOut;
        case net::HttpError::Kind::Other:
            break;
    }
    return FeedOutcome::Failed;
}

// What a failure of the feed's database work (query, document) makes of it.
inline FeedOutcome outcomeOfDatabaseWork(const std::exception& error) {
    const auto* database = dynamic_cast<const db::DbError*>(&error);
    return database && database->interruptsRun() ? FeedOutcome::DatabaseGone : FeedOutcome::Failed;
}

}  // namespace corvexa::feeds
