#pragma once

#include <string>

#include "feeds/FeedBody.h"

namespace corvexa::bench {

// The floor of a feed's post: libcurl alone sends the body where the feed
// keeps it (from memory, or a file read with libcurl's own default reader)
// as the body of a POST over a fresh connection (one per post, as the
// program's feeds make), offering the TLS versions of the feed's profile,
// with the same content type, and drops the reply. Throws
// std::runtime_error when the post fails or is not answered with a success
// status.
class BarePost {
public:
    explicit BarePost(std::string caFile);
    void post(const std::string& url, const feeds::FeedBody& body, bool tls12Only) const;

private:
    std::string m_caFile;
};

}  // namespace corvexa::bench
