#include "tools/api-standin/ApiStandin.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "tools/api-standin/DashboardPage.h"
#include "tools/api-standin/FormDecoding.h"
#include "tools/api-standin/StandinCertificates.h"

namespace corvexa::standin {
namespace {

constexpr const char* kLoopback = "127.0.0.1";

// Byte-wise comparison ignoring case; the cast to unsigned char keeps tolower's input valid for
// bytes above 127, and strings of different lengths never match.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Only the start of Content-Type is compared, so "application/x-www-form-urlencoded;
// charset=UTF-8" still counts. A shorter or empty type yields a shorter substr that fails the size
// check.
bool isFormPost(const RecordedRequest& request) {
    const std::string type = request.header("Content-Type");
    constexpr std::string_view kForm = "application/x-www-form-urlencoded";
    return request.method == "POST" && equalsIgnoringCase(type.substr(0, kForm.size()), kForm);
}

// Any Content-Type containing lowercase "json" counts, e.g. application/json.
bool isJsonBody(const RecordedRequest& request) {
    return request.header("Content-Type").find("json") != std::string::npos;
}

// Returns the first field with that name as a pointer into the request, valid only while the
// request lives; null when absent.
const std::string* formField(const RecordedRequest& request, std::string_view name) {
    for (const auto& [key, value] : request.formFields) {
        if (key == name) {
            return &value;
        }
    }
    return nullptr;
}

// The JSON document a request carries: a dashboard post's "json" field or
// a feed's body; null for anything else.
const std::string* carriedJson(const RecordedRequest& request) {
    if (const std::string* field = formField(request, "json")) {
        return field;
    }
    return isJsonBody(request) ? &request.body : nullptr;
}

bool isDashboardPage(const std::string& method, const std::string& path) {
    return method == "GET" && (path == "/" || path == "/painel" || path == "/painel/");
}

// Gives local time as day/month/year hours:minutes:seconds, e.g. 15/12/2026 09:05:00. localtime_r
// fills a local struct, so concurrent handler threads share no buffer.
std::string localTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%d/%m/%Y %H:%M:%S", &parts);
    return text;
}

void writeFile(const std::filesystem::path& file, const std::string& content) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << content;
}

// httplib puts the peer's and its own address among the headers.
bool isPseudoHeader(const std::string& name) {
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
           name == "LOCAL_PORT";
}

}  // namespace

Reply Reply::fixed(int status, std::string body, std::string contentType) {
    Reply reply;
    reply.kind = Kind::Fixed;
    reply.status = status;
    reply.body = std::move(body);
    reply.contentType = std::move(contentType);
    return reply;
}

Reply Reply::hang(std::chrono::milliseconds duration) {
    Reply reply;
    reply.kind = Kind::Hang;
    reply.hangFor = duration;
    return reply;
}

// announced is the length promised to the client, which answer() uses even when body is shorter.
Reply Reply::cutShort(std::string body, std::size_t announced, std::string contentType) {
    Reply reply;
    reply.kind = Kind::CutShort;
    reply.body = std::move(body);
    reply.announced = announced;
    reply.contentType = std::move(contentType);
    return reply;
}

Reply Reply::redirect(std::string location, int status, std::string body) {
    Reply reply;
    reply.kind = Kind::Redirect;
    reply.status = status;
    reply.location = std::move(location);
    reply.body = std::move(body);
    return reply;
}

// The first header matching the name regardless of case wins; a missing header gives an empty
// string, which every caller treats as no match.
std::string RecordedRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (equalsIgnoringCase(key, name)) {
            return value;
        }
    }
    return {};
}

struct ApiStandin::Impl {
    StandinOptions options;
    StandinCertificates certificates;
    std::unique_ptr<httplib::SSLServer> server;
    std::thread serving;
    // Set by the serving thread when listening returns, so the constructor's wait also ends when
    // the loop fails at once.
    std::atomic<bool> servingEnded{false};
    int port = 0;

    // Guards every field below it; mutable so that const members such as publishedFile can be
    // called while it is held.
    mutable std::mutex mutex;
    std::condition_variable stopping;  // wakes hanging replies
    bool stopRequested = false;
    Reply defaultReply;
    std::string filesDir;
    std::map<std::string, Reply> pathReplies;
    std::vector<RecordedRequest> recorded;
    std::vector<RecordedRequest> heads;
    // Counts every handled request even when forgetRequests keeps none, so saved file numbers stay
    // unique and increasing.
    int requestCount = 0;
    std::optional<DashboardReceipt> lastDashboard;

    explicit Impl(StandinOptions givenOptions);
    void handle(const httplib::Request& req, std::string body, httplib::Response& res);
    void answer(const Reply& reply, const RecordedRequest& request, httplib::Response& res);
    void save(const RecordedRequest& request, int number) const;
    std::optional<Reply> publishedFile(const RecordedRequest& request) const;
    bool servePage(const httplib::Request& req, httplib::Response& res);
};

ApiStandin::Impl::Impl(StandinOptions givenOptions)
    : options(std::move(givenOptions)),
      certificates(makeStandinCertificates(options.certificateHost)) {
    // Ignoring SIGPIPE keeps the process alive when a client closes its connection mid-reply, as
    // cut-short replies and timed-out clients cause.
    std::signal(SIGPIPE, SIG_IGN);

    // The CA is written before the server starts, so a client can load it as soon as the
    // constructor returns; a failed write throws.
    if (!options.caFile.empty()) {
        std::ofstream out(options.caFile, std::ios::binary | std::ios::trunc);
        out << certificates.caPem;
        if (!out.flush()) {
            throw std::runtime_error("cannot write the test CA to " + options.caFile);
        }
    }
    if (!options.saveDir.empty()) {
        std::filesystem::create_directories(options.saveDir);
    }

    server = std::make_unique<httplib::SSLServer>(certificates.serverCertificate.get(),
                                                  certificates.serverKey.get());
    if (!server->is_valid()) {
        throw std::runtime_error("cannot set up the TLS server");
    }
    auto plain = [this](const httplib::Request& req, httplib::Response& res) {
        handle(req, {}, res);
    };
    auto withBody = [this](const httplib::Request& req, httplib::Response& res,
                           const httplib::ContentReader& read) {
        // Reading the body here rather than letting httplib do it also
        // lifts httplib's 8 KiB cap on form bodies.
        std::string body;
        // read returns false when the connection ended before the whole body arrived.
        const bool whole = read([&](const char* data, size_t size) {
            body.append(data, size);
            return true;
        });
        if (!whole) {
            // A body cut short is never passed on as if it were the request.
            std::fprintf(stderr, "api-standin: %s %s: body not read in full (%zu bytes)\n",
                         req.method.c_str(), req.path.c_str(), body.size());
            res.status = 400;
            return;
        }
        handle(req, std::move(body), res);
    };
    // Before any body is read: a request cut after its headers is seen too.
    server->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
        // Page views are skipped here as in handle. heads also keeps requests whose body never
        // came, which recorded never sees. Returning Unhandled lets routing go on to the handlers.
        if (!options.forgetRequests && !isDashboardPage(req.method, req.path)) {
            RecordedRequest head;
            head.method = req.method;
            head.target = req.target;
            head.path = req.path;
            for (const auto& [name, value] : req.headers) {
                if (!isPseudoHeader(name)) {
                    head.headers.emplace_back(name, value);
                }
            }
            std::lock_guard lock(mutex);
            heads.push_back(std::move(head));
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // A loaded machine (Wine, sanitizers, parallel tests) can be slow to send a body.
    server->set_read_timeout(30, 0);
    // Every path matches ".*". GET and OPTIONS go through plain with an empty body, and the other
    // methods through withBody.
    server->Get(".*", plain);
    server->Options(".*", plain);
    server->Post(".*", withBody);
    server->Put(".*", withBody);
    server->Patch(".*", withBody);
    server->Delete(".*", withBody);

    // Port 0 asks for any free port. A failure of either bind leaves port at or below zero, so one
    // check throws.
    if (options.port == 0) {
        port = server->bind_to_any_port(kLoopback);
    } else if (server->bind_to_port(kLoopback, options.port)) {
        port = options.port;
    } else {
        port = -1;
    }
    if (port <= 0) {
        throw std::runtime_error("cannot listen on " + std::string(kLoopback) + " port " +
                                 std::to_string(options.port));
    }
    // The thread runs the accept loop until stop(). servingEnded lets the wait below end even if
    // the loop returns without ever running.
    serving = std::thread([this] {
        server->listen_after_bind();
        servingEnded = true;
    });
    // stop() only takes effect once the loop runs; the socket already
    // queues connections meanwhile.
    while (!server->is_running() && !servingEnded) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void ApiStandin::Impl::handle(const httplib::Request& req, std::string body,
                              httplib::Response& res) {
    // Dashboard page GETs are answered before anything is counted, recorded or saved.
    if (servePage(req, res)) {
        return;
    }
    RecordedRequest request;
    request.method = req.method;
    request.target = req.target;
    request.path = req.path;
    for (const auto& [name, value] : req.headers) {
        if (!isPseudoHeader(name)) {
            request.headers.emplace_back(name, value);
        }
    }
    request.body = std::move(body);
    // The negotiated protocol name comes from the connection's OpenSSL session, so tests can see
    // what the client chose.
    if (req.ssl != nullptr) {
        request.tlsVersion = SSL_get_version(req.ssl);
    }
    if (isFormPost(request)) {
        request.formFields = decodeForm(request.body);
    }

    // The reply is copied under the lock, so a test that changes replies meanwhile affects only
    // later requests.
    Reply reply;
    int number = 0;
    {
        std::lock_guard lock(mutex);
        number = ++requestCount;
        if (!options.forgetRequests) {
            recorded.push_back(request);
        }
        // A reply set for the exact path (the query is not part of path) beats the default. Only a
        // reply of the Usual kind is replaced by a published file.
        const auto own = pathReplies.find(request.path);
        reply = own != pathReplies.end() ? own->second : defaultReply;
        if (reply.kind == Reply::Kind::Usual)
            if (const auto file = publishedFile(request))
                reply = *file;
        // Any request with a "json" form field becomes the dashboard's latest receipt; the email
        // is empty when that field is absent.
        if (const std::string* document = formField(request, "json")) {
            const std::string* email = formField(request, "email");
            lastDashboard = DashboardReceipt{*document, email ? *email : "", localTimeNow()};
            if (!options.saveDir.empty()) {
                // A copy of the page to open once the stand-in has stopped.
                writeFile(std::filesystem::path(options.saveDir) / "painel.html",
                          renderDashboardPage(lastDashboard));
            }
        }
    }
    // Saving, the callback and answering all run after the lock is released, so a slow callback or
    // a hanging reply does not hold up other requests or the test's accessors.
    save(request, number);
    if (options.onRequest) {
        options.onRequest(request);
    }
    answer(reply, request, res);
}

void ApiStandin::Impl::answer(const Reply& reply, const RecordedRequest& request,
                              httplib::Response& res) {
    switch (reply.kind) {
        case Reply::Kind::Fixed:
            res.status = reply.status;
            res.set_content(reply.body, reply.contentType.c_str());
            return;
        case Reply::Kind::Redirect:
            res.status = reply.status;
            res.set_header("Location", reply.location);
            if (!reply.body.empty()) {
                res.set_content(reply.body, reply.contentType.c_str());
            }
            return;
        // The body is copied into the provider, which runs after answer() returns. With body "abc"
        // and announced 10, three bytes are sent, then false ends the connection seven bytes
        // short.
        case Reply::Kind::CutShort: {
            res.status = 200;
            const std::string body = reply.body;
            // Returning false after the bytes ends the connection short of
            // the promised length.
            res.set_content_provider(reply.announced, reply.contentType,
                                     [body](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset < body.size())
                                             sink.write(body.data() + offset, body.size() - offset);
                                         return false;
                                     });
            return;
        }
        // Waits at most hangFor, ended early once stop() sets stopRequested; wait_for releases the
        // mutex while waiting. Afterwards it falls through to the usual answer.
        case Reply::Kind::Hang: {
            std::unique_lock lock(mutex);
            stopping.wait_for(lock, reply.hangFor, [this] { return stopRequested; });
            break;
        }
        case Reply::Kind::Usual:
            break;
    }
    // The usual answer, also sent after a hang, is 200 with "1" for form posts and "OK" otherwise.
    res.status = 200;
    res.set_content(isFormPost(request) ? "1" : "OK", reply.contentType.c_str());
}

// Writes the request as request-NNNN.http: the request line always says HTTP/1.1, and the headers
// follow in the order received. A carried JSON document also goes to request-NNNN.json with the
// same number.
void ApiStandin::Impl::save(const RecordedRequest& request, int number) const {
    if (options.saveDir.empty()) {
        return;
    }
    char name[32];
    // %04d pads the number, so request 7 becomes request-0007.http.
    std::snprintf(name, sizeof name, "request-%04d.http", number);
    std::ofstream out(std::filesystem::path(options.saveDir) / name, std::ios::binary);
    out << request.method << ' ' << request.target << " HTTP/1.1\r\n";
    for (const auto& [key, value] : request.headers) {
        out << key << ": " << value << "\r\n";
    }
    out << "\r\n" << request.body;
    if (const std::string* document = carriedJson(request)) {
        std::snprintf(name, sizeof name, "request-%04d.json", number);
        writeFile(std::filesystem::path(options.saveDir) / name, *document);
    }
}

// Serves only GETs whose path is longer than "/" and holds no "..". The leading slash is dropped
// so the path joins below filesDir: "/a/b.exe" reads filesDir/a/b.exe. With a folder set, a GET
// for a missing file gets 404 instead of the usual OK. This runs under the mutex, so the whole
// file is read while it is held.
std::optional<Reply> ApiStandin::Impl::publishedFile(const RecordedRequest& request) const {
    if (filesDir.empty() || request.method != "GET" || request.path.size() < 2 ||
        request.path.find("..") != std::string::npos)
        return std::nullopt;
    const std::filesystem::path file =
        std::filesystem::path(filesDir) / std::filesystem::path(request.path.substr(1));
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return Reply::fixed(404, "Not Found", "text/plain");
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Reply::fixed(200, std::move(bytes), "application/octet-stream");
}

// The dashboard page answers GETs of its own paths unless a test gave those
// paths a reply; page views are the viewer's, not the program's, so they are
// neither recorded nor saved.
bool ApiStandin::Impl::servePage(const httplib::Request& req, httplib::Response& res) {
    if (!isDashboardPage(req.method, req.path)) {
        return false;
    }
    std::optional<DashboardReceipt> receipt;
    {
        std::lock_guard lock(mutex);
        // A reply set for one of the page's own paths sends the request through the usual handling
        // instead.
        if (pathReplies.count(req.path) != 0) {
            return false;
        }
        // The receipt is copied under the lock and rendered after it is released.
        receipt = lastDashboard;
    }
    res.status = 200;
    res.set_content(renderDashboardPage(receipt), "text/html; charset=UTF-8");
    return true;
}

ApiStandin::ApiStandin(StandinOptions options)
    : m_impl(std::make_unique<Impl>(std::move(options))) {}

ApiStandin::~ApiStandin() {
    // Stopping here joins the serving thread before Impl and the server it uses are destroyed.
    stop();
}

int ApiStandin::port() const {
    return m_impl->port;
}

std::string ApiStandin::baseUrl() const {
    return "https://" + std::string(kLoopback) + ":" + std::to_string(m_impl->port);
}

const std::string& ApiStandin::caPem() const {
    return m_impl->certificates.caPem;
}

// The reply for every path without one of its own, used by requests handled after this call.
void ApiStandin::setReply(Reply reply) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->defaultReply = std::move(reply);
}

void ApiStandin::setFilesDir(std::string folder) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->filesDir = std::move(folder);
}

void ApiStandin::setReply(const std::string& path, Reply reply) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->pathReplies[path] = std::move(reply);
}

std::vector<RecordedRequest> ApiStandin::requests() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->recorded;
}

std::vector<RecordedRequest> ApiStandin::requestHeads() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->heads;
}

void ApiStandin::clearRequests() {
    std::lock_guard lock(m_impl->mutex);
    m_impl->recorded.clear();
    m_impl->heads.clear();
}

// stopRequested is set under the lock before notify_all, so a hang that checks its predicate
// cannot miss the wake-up. server->stop() then ends the accept loop, and join waits for the thread
// to finish.
void ApiStandin::stop() {
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->stopRequested = true;
    }
    m_impl->stopping.notify_all();
    m_impl->server->stop();
    if (m_impl->serving.joinable()) {
        m_impl->serving.join();
    }
}

}  // namespace corvexa::standin
