/*
 * Judges the reply to any post of the reporting API and turns it into a PostResult. judgeReply
 * asks notTheAnswer, which checks in this order: an error status (Failed with Kind::Status), a
 * non-success status, a cut body, and then the `yes` rule. The first match is returned, and no
 * match means Accepted. The reply is kept on the result in every case.
 */
#include "api/ReplyRules.h"

#include <utility>

#include "net/ReplyExcerpt.h"

namespace corvexa::api {

namespace {

constexpr std::string_view kBlanks = " \t\r\n";

PostResult refused(std::string why) {
    PostResult result;
    result.outcome = PostResult::Outcome::Refused;
    result.why = std::move(why);
    return result;
}

// Why a reply that arrived is not the answer; nothing when it is.
std::optional<PostResult> notTheAnswer(const net::HttpResponse& reply, Yes yes) {
    if (reply.status >= 400) {
        // outcome keeps PostResult's default, Failed, so an error status is a failure and not a
        // refusal.
        PostResult result;
        result.failure = net::HttpError::Kind::Status;
        result.why = net::HttpError(reply).what();
        return result;
    }
    if (!net::isSuccess(reply)) {
        return refused(net::HttpError(reply).what());
    }
    if (reply.truncated) {
        return refused("resposta maior que 1 MiB: " +
                       net::oneLineStart(reply.body, net::kShownReplyCharacters));
    }
    // AnyReply takes any whole 2xx body, even an empty one, so the empty-body refusal below
    // applies only to Yes::One.
    if (yes == Yes::AnyReply || isAcceptedReply(reply.body)) {
        return std::nullopt;
    }
    if (reply.body.find_first_not_of(kBlanks) == std::string::npos) {
        return refused("resposta vazia");
    }
    return refused(net::oneLineStart(reply.body, net::kShownReplyCharacters));
}

}  // namespace

bool isAcceptedReply(std::string_view body) {
    const auto first = body.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return false;
    }
    const auto last = body.find_last_not_of(kBlanks);
    return body.substr(first, last - first + 1) == "1";
}

PostResult judgeReply(net::HttpResponse reply, Yes yes) {
    std::optional<PostResult> judged = notTheAnswer(reply, yes);
    // The reply is judged before it is moved into the result; notTheAnswer only reads it.
    PostResult result = judged ? std::move(*judged) : PostResult{};
    if (!judged) {
        result.outcome = PostResult::Outcome::Accepted;
    }
    result.reply = std::move(reply);
    return result;
}

}  // namespace corvexa::api
