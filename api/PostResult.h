#pragma once

#include <optional>
#include <string>

#include "net/HttpsClient.h"

namespace corvexa::api {

// What became of one post to the reporting API, whichever kind it was.
struct PostResult {
    enum class Outcome {
        Accepted,  // a whole 2xx reply that the post's kind takes as a yes
        Refused,   // a reply came, but not one that can be the answer
        Failed,    // no exchange, or the host answered with an error status
    };

    Outcome outcome = Outcome::Failed;
    // Refused: why, on one line (the status line, the start of the body,
    // "resposta vazia"). Failed: the error's one-line text (for an error
    // status, the status line).
    std::string why;
    // Failed: what failed. Status: the host answered with an error status.
    net::HttpError::Kind failure = net::HttpError::Kind::Other;
    // The final reply, whenever one came (its body for the log).
    std::optional<net::HttpResponse> reply;

    bool accepted() const { return outcome == Outcome::Accepted; }
    // The host answered with an error status.
    bool errorStatus() const {
        return outcome == Outcome::Failed && failure == net::HttpError::Kind::Status;
    }
};

}  // namespace corvexa::api
