#include "api/FormPost.h"

#include "net/ReplyExcerpt.h"

namespace corvexa::net {

bool isAcceptedReply(std::string_view body) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const auto first = body.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return false;
    }
    const auto last = body.find_last_not_of(kBlanks);
    return body.substr(first, last - first + 1) == "1";
}

std::optional<std::string> refusalOf(const HttpResponse& response) {
    if (!isSuccess(response)) {
        return HttpError(response).what();
    }
    if (response.truncated) {
        return "resposta maior que 1 MiB: " + oneLineStart(response.body, kShownReplyCharacters);
    }
    if (isAcceptedReply(response.body)) {
        return std::nullopt;
    }
    if (response.body.find_first_not_of(" \t\r\n") == std::string::npos) {
        return "resposta vazia";
    }
    return oneLineStart(response.body, kShownReplyCharacters);
}

HttpRequest formRequest(std::string url, const FormFields& fields) {
    HttpRequest request;
    request.url = std::move(url);
    request.body = encodeForm(fields);
    request.headers = {
        {"Content-Type", "application/x-www-form-urlencoded"},
        {"Accept", "text/html, image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*"},
        {"User-Agent", "Mozilla/4.0"},
    };
    return request;
}

FormPostResult postForm(const HttpsClient& client, const HttpRequest& request) {
    try {
        const HttpResponse response = client.post(request);
        if (response.status >= 400) {
            return {false, HttpError(response).what(), std::nullopt};
        }
        std::optional<std::string> refusal = refusalOf(response);
        return {!refusal, std::nullopt, std::move(refusal)};
    } catch (const HttpError& error) {
        return {false, error.what(), std::nullopt};
    }
}

}  // namespace corvexa::net
