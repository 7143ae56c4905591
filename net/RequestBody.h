#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string_view>

#include "net/HttpsClient.h"

namespace corvexa::net {

// A request's body as the clients send it: from memory, or read in pieces
// from its file (HttpRequest::bodyFile).
class RequestBody {
public:
    // Throws HttpError when the file cannot be opened.
    explicit RequestBody(const HttpRequest& request);

    std::uint64_t size() const { return m_size; }
    // Up to `room` bytes of what is left into `into`; 0 at the end. Throws
    // HttpError when the file cannot be read.
    std::size_t read(char* into, std::size_t room);
    // Back to the first byte, for a request sent again (a 307 or 308).
    void rewind();
    // Nothing more to send: a redirect that goes on with a GET.
    void drop();

private:
    std::string_view m_memory;
    std::ifstream m_file;
    bool m_fromFile = false;
    std::uint64_t m_size = 0;
    std::uint64_t m_sent = 0;
};

}  // namespace corvexa::net
