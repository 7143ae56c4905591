/*
 * Posts an HTML form through a given HttpsClient and sorts the outcome into accepted, error or
 * refusal. formRequest builds the request with its form headers, and postForm sends it. postForm
 * turns a 4xx/5xx status or a thrown HttpError into error text; any other reply goes to refusalOf.
 * refusalOf accepts only a whole success reply whose trimmed body is exactly "1", and otherwise
 * gives one line saying why not.
 */
#include "api/FormPost.h"

#include "net/ReplyExcerpt.h"

namespace corvexa::api {

bool isAcceptedReply(std::string_view body) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const auto first = body.find_first_not_of(kBlanks);
    // An empty or all-blank body has no first position, so it is rejected here before any length
    // is worked out from npos.
    if (first == std::string_view::npos) {
        return false;
    }
    const auto last = body.find_last_not_of(kBlanks);
    // Example: " 1\r\n" gives first = 1 and last = 1, so substr(1, 1) is "1" and the reply is
    // accepted; "10" or "1 1" are not.
    return body.substr(first, last - first + 1) == "1";
}

std::optional<std::string> refusalOf(const net::HttpResponse& response) {
    if (!net::isSuccess(response)) {
        return net::HttpError(response).what();
    }
    // Checked before the body, because a cut reply that reads "1" so far may go on with anything.
    if (response.truncated) {
        return "resposta maior que 1 MiB: " +
               net::oneLineStart(response.body, net::kShownReplyCharacters);
    }
    if (isAcceptedReply(response.body)) {
        return std::nullopt;
    }
    // A body of blanks only gets a fixed reason, since its excerpt would show nothing.
    if (response.body.find_first_not_of(" \t\r\n") == std::string::npos) {
        return "resposta vazia";
    }
    return net::oneLineStart(response.body, net::kShownReplyCharacters);
}

net::HttpRequest formRequest(std::string url, const net::FormFields& fields) {
    net::HttpRequest request;
    request.url = std::move(url);
    request.body = net::encodeForm(fields);
    request.headers = {
        {"Content-Type", "application/x-www-form-urlencoded"},
        {"Accept", "text/html, image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*"},
        {"User-Agent", "Mozilla/4.0"},
    };
    return request;
}

FormPostResult postForm(const net::HttpsClient& client, const net::HttpRequest& request) {
    try {
        const net::HttpResponse response = client.post(request);
        // Error statuses count as a failed request, not a refusal; redirects and other non-2xx
        // statuses still reach refusalOf.
        if (response.status >= 400) {
            return {false, net::HttpError(response).what(), std::nullopt};
        }
        std::optional<std::string> refusal = refusalOf(response);
        // Accepted exactly when there is no refusal; error stays empty on this path.
        return {!refusal, std::nullopt, std::move(refusal)};
    } catch (const net::HttpError& error) {
        return {false, error.what(), std::nullopt};
    }
}

}  // namespace corvexa::api
