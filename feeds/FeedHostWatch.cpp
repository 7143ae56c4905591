/*
 * Tallies each feed's outcome against the host. An unreachable host, or a second time-out in a
 * row, sets the reason for giving up, and no later outcome clears it.
 */
#include "feeds/FeedHostWatch.h"

namespace corvexa::feeds {

void FeedHostWatch::note(FeedOutcome outcome) {
    switch (outcome) {
        case FeedOutcome::Sent:
        case FeedOutcome::Rejected:
            m_silentInARow = 0;
            break;
        case FeedOutcome::Unreachable:
            m_givenUp =
                "não enviado: o servidor " + m_host + " não foi alcançado nesta sincronização";
            break;
        case FeedOutcome::TimedOut:
            // A time-out, then an answer, then a time-out leaves the count at 1: it gives up only
            // after two time-outs with no Sent or Rejected between them.
            if (++m_silentInARow >= kSilentRequestsToGiveUp) {
                m_givenUp = "não enviado: o servidor " + m_host + " não respondeu a " +
                            std::to_string(m_silentInARow) + " envios seguidos";
            }
            break;
        case FeedOutcome::Empty:
        case FeedOutcome::Failed:
        case FeedOutcome::NotTried:
        case FeedOutcome::DatabaseGone:
            // No word on whether the host answers.
            break;
    }
}

}  // namespace corvexa::feeds
