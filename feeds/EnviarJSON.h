#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "feeds/FeedContext.h"

namespace corvexa::feeds {

// How a feed's request is made. Standard: TLS 1.2 exactly; top products:
// TLS 1.2 or later. Their time-outs are the context's (FeedTimeouts: by
// default connect 10 s, whole request 120 s and 30 s).
enum class Profile { Standard, TopProducts };

// base + "/" + CNPJ + "/" + endpoint; the CNPJ goes in as one path segment,
// percent-encoded (a CNPJ of digits alone is unchanged).
std::string feedAddress(std::string_view base, std::string_view cnpj, std::string_view endpoint);

// Posts the JSON body to the feed's address with a client of its own and
// returns the reply text. Throws net::HttpError: without a response when the
// exchange failed, with it (status line as the message, body inside) when
// the reply's status is not a success.
std::string EnviarJSON(const FeedContext& context, std::string_view endpoint, std::string body,
                       Profile profile);
// The same with the body in a file, sent from there (FeedBody).
std::string EnviarJSON(const FeedContext& context, std::string_view endpoint,
                       const std::filesystem::path& bodyFile, Profile profile);

}  // namespace corvexa::feeds
