#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvexa::standin {

// What the stand-in answers.
struct Reply {
    enum class Kind { Usual, Fixed, Hang, Redirect, CutShort };

    Kind kind = Kind::Usual;
    int status = 200;
    std::string body;
    std::string contentType = "text/html; charset=UTF-8";
    std::string location;                 // Redirect, with body when it is set
    std::chrono::milliseconds hangFor{};  // Hang
    std::size_t announced = 0;            // CutShort: the Content-Length promised

    // 200 with "1" to a form post (the reporting API's "accepted") and "OK"
    // to anything else, such as a JSON feed.
    static Reply usual() { return {}; }
    static Reply fixed(int status, std::string body,
                       std::string contentType = "text/html; charset=UTF-8");
    // Answers as usual only after this long, or at once when the stand-in
    // stops: longer than a client's time-out, it looks like a hung server.
    static Reply hang(std::chrono::milliseconds duration);
    static Reply redirect(std::string location, int status = 302, std::string body = {});
    // 200 announcing `announced` bytes, then `body` (shorter) and the
    // connection closed: a download cut short.
    static Reply cutShort(std::string body, std::size_t announced,
                          std::string contentType = "application/octet-stream");
};

using NameValues = std::vector<std::pair<std::string, std::string>>;

struct RecordedRequest {
    std::string method;
    std::string target;  // path and query as sent
    std::string path;
    NameValues headers;
    std::string body;        // the bytes as received
    NameValues formFields;   // decoded, for an application/x-www-form-urlencoded body
    std::string tlsVersion;  // as OpenSSL names it, e.g. "TLSv1.3"

    // Case-insensitive; empty when the request had no such header.
    std::string header(std::string_view name) const;
};

struct StandinOptions {
    int port = 0;  // 0: any free port
    // The name the server certificate is issued to; "localhost" also covers
    // 127.0.0.1, any other name makes clients of 127.0.0.1 see a mismatch.
    std::string certificateHost = "localhost";
    std::string caFile;  // the test CA is written here (PEM) when set
    // Every request is also saved here as request-NNNN.http; the JSON document
    // it carries (a form's "json" field, a JSON body) also as request-NNNN.json,
    // and the dashboard page of the last dashboard post as painel.html.
    std::string saveDir;
    std::function<void(const RecordedRequest&)> onRequest;  // called on a server thread
    // Keeps no request for requests() and requestHeads(): a benchmark posts
    // hundreds of MB a run, which would otherwise stay in memory.
    bool forgetRequests = false;
};

// A local HTTPS stand-in for the reporting API on 127.0.0.1: it records every
// request and answers what it is told to. A GET of "/" or "/painel" (paths
// given no reply of their own) shows the last dashboard document received as
// a page, and is not recorded. Serving once constructed; stops on
// stop() or destruction. Ignores SIGPIPE for the whole process, since clients
// that give up mid-reply must not kill it.
class ApiStandin {
public:
    explicit ApiStandin(StandinOptions options = {});
    ~ApiStandin();
    ApiStandin(const ApiStandin&) = delete;
    ApiStandin& operator=(const ApiStandin&) = delete;

    int port() const;
    std::string baseUrl() const;  // https://127.0.0.1:<port>
    const std::string& caPem() const;

    // The reply for every path that has none of its own.
    void setReply(Reply reply);
    // The reply for requests to this exact path (no query).
    void setReply(const std::string& path, Reply reply);
    // Set, a GET given the usual reply is answered as an update server does:
    // with the bytes of the file its path names in `folder` as they are
    // then, or 404 when there is none.
    void setFilesDir(std::string folder);

    std::vector<RecordedRequest> requests() const;
    // Every request whose line and headers arrived, whether or not a whole
    // body followed (body and form fields empty): what a client let out
    // before it gave up. Page views are not among them.
    std::vector<RecordedRequest> requestHeads() const;
    // Clears both lists.
    void clearRequests();

    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace corvexa::standin
