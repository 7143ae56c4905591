#include "net/HttpsClient.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "core/FailureText.h"
#include "net/CharsetDecoding.h"
#include "net/RedirectRule.h"
#include "net/ReplyLimit.h"
#include "net/RequestBody.h"
#include "net/Url.h"

namespace corvexa::net {
namespace {

constexpr long kMaxRedirects = 5;

// libcurl must be initialised once per process before any handle exists,
// and its initialisation is not thread-safe: a function-local static is.
void initialiseCurlOnce() {
    static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (result != CURLE_OK) {
        throw HttpError(std::string("a biblioteca libcurl não iniciou (") +
                        curl_easy_strerror(result) + ")");
    }
}

std::string oneLine(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

struct Transfer {
    std::string raw;
    bool truncated = false;
    std::string statusLine;
};

size_t onBodyData(char* data, size_t, size_t size, void* userdata) {
    auto& transfer = *static_cast<Transfer*>(userdata);
    const size_t room = kMaxReplyBytes - transfer.raw.size();
    if (size > room) {
        transfer.raw.append(data, room);
        transfer.truncated = true;
        return 0;  // ends the transfer; post() tells this apart from a real failure
    }
    transfer.raw.append(data, size);
    return size;
}

size_t onHeaderLine(char* data, size_t, size_t size, void* userdata) {
    auto& transfer = *static_cast<Transfer*>(userdata);
    const std::string_view line(data, size);
    // Every response of a redirect chain starts with its own status line;
    // the last one belongs to the response that is returned.
    if (line.starts_with("HTTP/")) {
        transfer.statusLine = oneLine(std::string(line));
    }
    return size;
}

// A body from its file: libcurl asks for it in pieces, and from the start
// again when a 307 or 308 sends it once more.
size_t onBodyRead(char* into, size_t size, size_t count, void* userdata) {
    try {
        return static_cast<RequestBody*>(userdata)->read(into, size * count);
    } catch (const HttpError&) {
        return CURL_READFUNC_ABORT;
    }
}

int onBodySeek(void* userdata, curl_off_t offset, int origin) {
    if (offset != 0 || origin != SEEK_SET)
        return CURL_SEEKFUNC_CANTSEEK;
    static_cast<RequestBody*>(userdata)->rewind();
    return CURL_SEEKFUNC_OK;
}

using CurlHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

HeaderList makeHeaderList(const HttpRequest& request) {
    HeaderList list(nullptr, &curl_slist_free_all);
    auto append = [&](const std::string& line) {
        curl_slist* grown = curl_slist_append(list.get(), line.c_str());
        if (grown == nullptr) {
            throw HttpError("sem memória para montar os cabeçalhos da requisição");
        }
        list.release();
        list.reset(grown);
    };
    for (const auto& [name, value] : request.headers) {
        // "Name;" is libcurl's way of sending a header with an empty value.
        append(value.empty() ? name + ";" : name + ": " + value);
    }
    // No "Expect: 100-continue" round trip before large bodies.
    append("Expect:");
    return list;
}

// Tells a host that cannot be reached from one that took the request and
// then kept silent: callers give the first up at once.
HttpError::Kind failureKind(CURL* h, CURLcode result) {
    switch (result) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
            return HttpError::Kind::Unreachable;
        case CURLE_OPERATION_TIMEDOUT: {
            // Zero until the TLS handshake is done.
            curl_off_t handshakeDone = 0;
            curl_easy_getinfo(h, CURLINFO_APPCONNECT_TIME_T, &handshakeDone);
            return handshakeDone > 0 ? HttpError::Kind::TimedOut : HttpError::Kind::Unreachable;
        }
        default:
            return HttpError::Kind::Other;
    }
}

// The operator's sentence for a failed transfer; libcurl's own text follows
// in parentheses.
FailureKind failureSentence(CURLcode result, std::string_view text) {
    switch (result) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return FailureKind::NameNotFound;
        case CURLE_COULDNT_CONNECT:
            return FailureKind::RefusedOrUnreachable;
        case CURLE_OPERATION_TIMEDOUT:
            return FailureKind::NoAnswer;
        case CURLE_PEER_FAILED_VERIFICATION:
            if (text.find("subject name") != std::string_view::npos ||
                text.find("does not match") != std::string_view::npos) {
                return FailureKind::CertificateOtherName;
            }
            if (text.find("expired") != std::string_view::npos ||
                text.find("not yet valid") != std::string_view::npos ||
                text.find("revoked") != std::string_view::npos) {
                return FailureKind::CertificateInvalid;
            }
            return FailureKind::CertificateNotTrusted;
        case CURLE_SSL_CACERT_BADFILE:
            return FailureKind::CaFileUnreadable;
        case CURLE_SSL_CONNECT_ERROR:
            return FailureKind::TlsHandshakeFailed;
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
            return FailureKind::ConnectionDropped;
        case CURLE_WEIRD_SERVER_REPLY:
            return FailureKind::InvalidReply;
        default:
            return FailureKind::RequestFailed;
    }
}

struct Limits {
    std::string url;
    std::string caFile;
    long connectSeconds;
    long totalSeconds;
};

HttpError failureOf(CURL* h, CURLcode result, const char* errorText, const Limits& limits) {
    const std::string original =
        oneLine(errorText[0] != '\0' ? errorText : curl_easy_strerror(result));
    const HttpError::Kind kind = failureKind(h, result);
    FailureDetail detail;
    detail.host = hostOf(limits.url);
    long port = 0;
    curl_easy_getinfo(h, CURLINFO_PRIMARY_PORT, &port);
    detail.port = static_cast<unsigned>(port);
    // Before the handshake ended, the connect time-out was the one that ran out.
    detail.seconds = kind == HttpError::Kind::TimedOut
                         ? limits.totalSeconds
                         : std::min(limits.connectSeconds, limits.totalSeconds);
    detail.file = limits.caFile;
    return HttpError(failureText(failureSentence(result, original), detail, original), kind);
}

// A handle as every request makes it: https only, the server's certificate
// and host name verified (against `caFile` when given), TLS 1.2 or later
// (1.2 alone when asked), HTTP/1.1 (whose reason phrase the error lines
// show), no redirect followed (the caller judges each), the connect limit,
// libcurl's error text into `errorText`.
CurlHandle secureHandle(const std::string& url, const std::string& caFile, bool tls12Only,
                        long connectTimeoutSeconds, char* errorText) {
    CurlHandle curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        throw HttpError("a biblioteca libcurl não criou a requisição (sem memória?)");
    }
    CURL* h = curl.get();
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
    // libcurl would repeat a POST answered with 301 to 303 as a GET without
    // the body.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    long tlsVersions = CURL_SSLVERSION_TLSv1_2;
    if (tls12Only) {
        tlsVersions |= CURL_SSLVERSION_MAX_TLSv1_2;
    }
    curl_easy_setopt(h, CURLOPT_SSLVERSION, tlsVersions);
    if (!caFile.empty()) {
        curl_easy_setopt(h, CURLOPT_CAINFO, caFile.c_str());
    }
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, connectTimeoutSeconds);
    return curl;
}

}  // namespace

HttpsClient::HttpsClient(std::string caFile) : m_caFile(std::move(caFile)) {}

void HttpsClient::checkAddress(const std::string& url) {
    if (url.empty()) {
        throw HttpError(failureText(FailureKind::NoAddress, {}));
    }
    if (!isHttpsAddress(url)) {
        throw HttpError(failureText(FailureKind::NotHttps, aboutFile(url)));
    }
    initialiseCurlOnce();
}

void HttpsClient::probe(const std::string& url, long timeoutSeconds) const {
    checkAddress(url);
    char errorText[CURL_ERROR_SIZE] = {};
    const CurlHandle curl = secureHandle(url, m_caFile, false, timeoutSeconds, errorText);
    CURL* h = curl.get();
    curl_easy_setopt(h, CURLOPT_TIMEOUT, timeoutSeconds);
    // Connection and TLS handshake only: nothing is sent to the API.
    curl_easy_setopt(h, CURLOPT_CONNECT_ONLY, 1L);
    const CURLcode result = curl_easy_perform(h);
    if (result != CURLE_OK) {
        throw failureOf(h, result, errorText, {url, m_caFile, timeoutSeconds, timeoutSeconds});
    }
}

namespace {

// One POST of the request's body to `url`, within `timeoutMs`; a redirect's
// absolute target goes to `redirectTarget`.
HttpResponse postOnce(const HttpRequest& request, const std::string& url, long timeoutMs,
                      const std::string& caFile, std::string& redirectTarget) {
    char errorText[CURL_ERROR_SIZE] = {};
    const CurlHandle curl =
        secureHandle(url, caFile, request.tls12Only, request.connectTimeoutSeconds, errorText);
    CURL* h = curl.get();
    const HeaderList headers = makeHeaderList(request);
    Transfer transfer;
    // Every redirect is judged in post().
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, timeoutMs);

    curl_easy_setopt(h, CURLOPT_POST, 1L);
    RequestBody body(request);
    if (request.bodyFile.empty()) {
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
    } else {
        curl_easy_setopt(h, CURLOPT_READFUNCTION, &onBodyRead);
        curl_easy_setopt(h, CURLOPT_READDATA, &body);
        curl_easy_setopt(h, CURLOPT_SEEKFUNCTION, &onBodySeek);
        curl_easy_setopt(h, CURLOPT_SEEKDATA, &body);
    }
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());

    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &onBodyData);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &onHeaderLine);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);

    const CURLcode result = curl_easy_perform(h);
    const bool cutShort = result == CURLE_WRITE_ERROR && transfer.truncated;
    if (result != CURLE_OK && !cutShort) {
        throw failureOf(h, result, errorText,
                        {url, caFile, request.connectTimeoutSeconds, request.totalTimeoutSeconds});
    }

    HttpResponse response;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
    const char* contentType = nullptr;
    curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &contentType);
    if (contentType != nullptr) {
        response.contentType = contentType;
    }
    const char* target = nullptr;
    curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &target);
    redirectTarget = target != nullptr ? target : "";
    response.statusLine = std::move(transfer.statusLine);
    response.truncated = transfer.truncated;
    response.body = toUtf8(transfer.raw, charsetOf(response.contentType));
    return response;
}

}  // namespace

HttpResponse HttpsClient::post(const HttpRequest& request) const {
    checkAddress(request.url);
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::seconds(request.totalTimeoutSeconds);
    std::string url = request.url;
    for (long redirects = 0;; ++redirects) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        std::string target;
        HttpResponse response =
            postOnce(request, url, std::max<long>(static_cast<long>(left), 1), m_caFile, target);
        if (!request.followRedirects || !followRedirect(url, response.status, target))
            return response;
        if (redirects == kMaxRedirects)
            throw HttpError("mais de " + std::to_string(kMaxRedirects) +
                            " redirecionamentos seguidos: envio abandonado");
        url = std::move(target);
    }
}

namespace {

// Where a GET's body goes: into the file for a 2xx reply when there is one,
// else into memory. Decided at the first byte, when the status is known.
struct GetTransfer {
    CURL* handle = nullptr;
    int fd = -1;
    std::uint64_t maxBytes = 0;  // of a 2xx reply
    std::uint64_t received = 0;
    std::string memory;
    std::optional<bool> success;
    bool overCap = false;
    bool truncated = false;  // an error reply's body, cut at its cap
    int writeError = 0;      // errno of a failed write to the file
};

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

size_t onGetData(char* data, size_t, size_t size, void* userdata) {
    auto& t = *static_cast<GetTransfer*>(userdata);
    if (!t.success) {
        long status = 0;
        curl_easy_getinfo(t.handle, CURLINFO_RESPONSE_CODE, &status);
        t.success = status >= 200 && status <= 299;
    }
    if (!*t.success) {
        // An error page: its start is enough to say what went wrong.
        const std::uint64_t cap = std::min<std::uint64_t>(t.maxBytes, kMaxReplyBytes);
        const size_t room = static_cast<size_t>(cap - t.memory.size());
        t.memory.append(data, std::min(size, room));
        if (size > room) {
            t.truncated = true;
            return 0;
        }
        return size;
    }
    if (size > t.maxBytes - t.received) {
        t.overCap = true;
        return 0;
    }
    t.received += size;
    if (t.fd < 0) {
        t.memory.append(data, size);
    } else if (!writeAll(t.fd, data, size)) {
        t.writeError = errno;
        return 0;
    }
    return size;
}

HttpResponse getOnce(const HttpRequest& request, const std::string& caFile, GetTransfer& transfer) {
    char errorText[CURL_ERROR_SIZE] = {};
    const CurlHandle curl = secureHandle(request.url, caFile, request.tls12Only,
                                         request.connectTimeoutSeconds, errorText);
    CURL* h = curl.get();
    transfer.handle = h;
    HeaderList headers(nullptr, &curl_slist_free_all);
    if (!request.headers.empty())
        headers = makeHeaderList(request);
    Transfer head;
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, request.totalTimeoutSeconds);
    if (headers)
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &onGetData);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &onHeaderLine);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &head);

    const CURLcode result = curl_easy_perform(h);
    if (result == CURLE_WRITE_ERROR && transfer.overCap) {
        throw HttpError(replyTooLongText(request.url, transfer.maxBytes));
    }
    if (result == CURLE_WRITE_ERROR && transfer.writeError != 0) {
        throw HttpError("O arquivo baixado não pôde ser gravado (" +
                        std::string(std::strerror(transfer.writeError)) + ")");
    }
    const bool errorPageCut = result == CURLE_WRITE_ERROR && transfer.truncated;
    if (result != CURLE_OK && !errorPageCut) {
        throw failureOf(
            h, result, errorText,
            {request.url, caFile, request.connectTimeoutSeconds, request.totalTimeoutSeconds});
    }
    HttpResponse response;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
    const char* contentType = nullptr;
    curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &contentType);
    if (contentType != nullptr) {
        response.contentType = contentType;
    }
    response.statusLine = std::move(head.statusLine);
    response.truncated = transfer.truncated;
    response.body = std::move(transfer.memory);
    return response;
}

}  // namespace

HttpResponse HttpsClient::get(const HttpRequest& request, std::size_t maxBytes) const {
    checkAddress(request.url);
    GetTransfer transfer;
    transfer.maxBytes = maxBytes;
    return getOnce(request, m_caFile, transfer);
}

HttpResponse HttpsClient::getToFile(const HttpRequest& request, const std::filesystem::path& file,
                                    std::uint64_t maxBytes) const {
    checkAddress(request.url);
    // O_EXCL: never an existing file, nor a link placed at the name.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        throw HttpError("O arquivo " + file.string() + " não pôde ser criado (" +
                        std::strerror(errno) + ")");
    }
    GetTransfer transfer;
    transfer.fd = fd;
    transfer.maxBytes = maxBytes;
    std::error_code ignored;
    HttpResponse response;
    try {
        response = getOnce(request, m_caFile, transfer);
    } catch (...) {
        ::close(fd);
        std::filesystem::remove(file, ignored);
        throw;
    }
    const bool closed = ::close(fd) == 0;
    const int closeError = errno;
    if (!isSuccess(response) || !closed)
        std::filesystem::remove(file, ignored);
    if (isSuccess(response) && !closed) {
        throw HttpError("O arquivo baixado não pôde ser gravado (" +
                        std::string(std::strerror(closeError)) + ")");
    }
    return response;
}

}  // namespace corvexa::net
