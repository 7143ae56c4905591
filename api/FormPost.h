#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "net/FormEncoding.h"
#include "net/HttpsClient.h"

namespace corvexa::api {

struct FormPostResult {
    bool accepted = false;
    // Set when the request failed (no connection, TLS, time-out, an error
    // status): the one-line text to log.
    std::optional<std::string> error;
    // Set when a reply came but is not the API's "yes": why, in one line
    // (the status line, or the start of the body).
    std::optional<std::string> refusal;
};

// The reporting API's "yes": the reply, without leading and trailing blanks
// and line breaks, is exactly "1".
bool isAcceptedReply(std::string_view body);

// Why a response that arrived is not the API's "yes"; nothing when it is.
// Only a whole 2xx reply counts: a redirect's body is not the answer, and a
// reply cut at kMaxReplyBytes may go on with anything.
std::optional<std::string> refusalOf(const net::HttpResponse& response);

// The form request as the reporting API expects it (content type, Accept,
// User-Agent, encoded body); time-outs and redirects keep their defaults.
net::HttpRequest formRequest(std::string url, const net::FormFields& fields);

FormPostResult postForm(const net::HttpsClient& client, const net::HttpRequest& request);

inline FormPostResult postForm(const net::HttpsClient& client, std::string url,
                               const net::FormFields& fields) {
    return postForm(client, formRequest(std::move(url), fields));
}

}  // namespace corvexa::api
