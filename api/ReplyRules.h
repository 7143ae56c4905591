#pragma once

#include <string_view>

#include "api/PostResult.h"
#include "net/HttpsClient.h"

namespace corvexa::api {

// What a whole 2xx reply must say to be taken as a yes.
enum class Yes {
    One,       // the form posts: the reply, trimmed, is exactly "1"
    AnyReply,  // the feeds: whatever it says (it is only logged)
};

// The form posts' "yes": the reply, without leading and trailing blanks and
// line breaks, is exactly "1".
bool isAcceptedReply(std::string_view body);

// The reporting API's rules for the reply to any of its posts. An error
// status (400 and up) fails. Only a whole 2xx reply can be the answer: a
// redirect's body is not, and a reply cut at net::kMaxReplyBytes may go on
// with anything; both are refused with their reason, and so is a 2xx reply
// that does not say `yes`.
PostResult judgeReply(net::HttpResponse reply, Yes yes);

}  // namespace corvexa::api
