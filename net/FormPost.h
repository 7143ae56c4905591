#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "net/FormEncoding.h"
#include "net/HttpsClient.h"

namespace corvexa::net {

struct FormPostResult {
    bool accepted = false;
    // Set when the request failed (no connection, TLS, time-out, an error
    // status): the one-line text to log. A reply other than "1" is not an
    // error, only not accepted.
    std::optional<std::string> error;
};

// The reporting API's "yes": the reply, without leading and trailing blanks
// and line breaks, is exactly "1".
bool isAcceptedReply(std::string_view body);

// The form request as the reporting API expects it (content type, Accept,
// User-Agent, encoded body); time-outs and redirects keep their defaults.
HttpRequest formRequest(std::string url, const FormFields& fields);

FormPostResult postForm(const HttpsClient& client, const HttpRequest& request);

inline FormPostResult postForm(const HttpsClient& client, std::string url,
                               const FormFields& fields) {
    return postForm(client, formRequest(std::move(url), fields));
}

}  // namespace corvexa::net
