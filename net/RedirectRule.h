#pragma once

#include <string>

namespace corvexa::net {

// A redirect answering a POST may be followed only when the POST is repeated
// as it was: 307 and 308, to the same scheme, host and port. 301, 302 and
// 303 would turn it into a GET without the body, and another server was
// never meant to get it: both are refused (HttpError naming the status and
// the address). Other statuses are not redirects to follow.
//
// `from` is the address the POST went to, `target` the absolute address of
// the answer's Location (empty when it had none). True: post again to
// `target`; false: the answer is final.
bool followRedirect(const std::string& from, long status, const std::string& target);

}  // namespace corvexa::net
