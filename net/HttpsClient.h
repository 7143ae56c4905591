#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace corvexa::net {

struct HttpRequest {
    std::string url;  // must start with https://
    std::string body;
    // Set instead of body for a body kept in a file (a whole history can be
    // hundreds of MB): sent from there in pieces, with its size as the
    // Content-Length.
    std::filesystem::path bodyFile;
    std::vector<std::pair<std::string, std::string>> headers;
    bool followRedirects = false;  // at most 5, and only to https:// addresses
    bool tls12Only = false;        // offer TLS 1.2 alone instead of 1.2 or later
    long connectTimeoutSeconds = 10;
    long totalTimeoutSeconds = 60;
};

// The final response of an exchange: with redirects not followed, a 3xx
// itself. Every client on every platform fills all of it.
struct HttpResponse {
    long status = 0;
    std::string statusLine;  // e.g. "HTTP/1.1 500 Internal Server Error"
    std::string body;        // decoded from the declared charset into UTF-8
    std::string contentType;
    // The reply was longer than kMaxReplyBytes: body holds its start only,
    // so it can never be taken as a whole answer.
    bool truncated = false;
};

// Replies are kept up to this many bytes; the rest is not read.
inline constexpr std::size_t kMaxReplyBytes = 1024 * 1024;

// 200 to 299.
bool isSuccess(const HttpResponse& response);

// One-line message of a failed exchange. For an error status the message is
// the status line and the response (with its body) comes along.
class HttpError : public std::runtime_error {
public:
    enum class Kind {
        Status,       // a response came, with a status the caller refuses
        Unreachable,  // no exchange with the host at all: name, refused or timed-out
                      // connection, TLS handshake or certificate
        TimedOut,     // connected, but no whole reply within the time-out
        Other,        // anything else: the address, a redirect not allowed, a broken reply
    };

    explicit HttpError(const std::string& message, Kind kind = Kind::Other)
        : std::runtime_error(message), m_kind(kind) {}
    explicit HttpError(HttpResponse response);

    Kind kind() const { return m_kind; }
    const std::optional<HttpResponse>& response() const { return m_response; }

private:
    Kind m_kind;
    std::optional<HttpResponse> m_response;
};

// POSTs over HTTPS: libcurl on Linux (net/curl), WinHTTP on Windows
// (net/win, with the system's proxy settings). The server's certificate and
// host name are always verified, against the system's roots or against
// caFile (PEM) when one is given: the chain must then end in one of the
// file's certificates. Each post uses a fresh connection: nothing (cookies,
// kept connections) carries over from one post to the next.
class HttpsClient {
public:
    explicit HttpsClient(std::string caFile = {});

    // Returns the final response whatever its status; callers decide what an
    // error status means (isSuccess, HttpError(response)). Throws HttpError
    // when there is no response: an address that is not https://, no
    // connection, a TLS failure, a time-out, a redirect that is not allowed.
    HttpResponse post(const HttpRequest& request) const;
    // Connects and completes the TLS handshake with the same checks as a
    // request, without sending one. Throws HttpError with the reason.
    void probe(const std::string& url, long timeoutSeconds = 10) const;

    // GETs of files the program fetches (the update's manifest, signature
    // and installer), with the same checks as a post. Only request's url,
    // headers, tls12Only and time-outs are used; redirects are never
    // followed (a 3xx comes back as the response). The body is kept as it
    // came, bytes not decoded.
    //
    // A small reply, in memory. One longer than `maxBytes`, or cut short
    // before its announced length, is a failure (HttpError).
    HttpResponse get(const HttpRequest& request, std::size_t maxBytes) const;
    // A 2xx reply streamed into `file`, which is created new: an existing
    // file (or link) of that name is never opened. One longer than
    // `maxBytes`, or cut short, is a failure (HttpError), as is any other
    // failure, and the file is removed. Another status returns the response
    // with the start of its body in memory (up to kMaxReplyBytes) and no file.
    HttpResponse getToFile(const HttpRequest& request, const std::filesystem::path& file,
                           std::uint64_t maxBytes) const;

private:
    static void checkAddress(const std::string& url);

    std::string m_caFile;
};

}  // namespace corvexa::net
