#include "net/HttpsClient.h"

#include <windows.h>

#include <winhttp.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "core/FailureText.h"
#include "core/win/WideText.h"
#include "net/CharsetDecoding.h"
#include "net/RedirectRule.h"
#include "net/ReplyLimit.h"
#include "net/RequestBody.h"
#include "net/Url.h"
#include "net/win/CaFileTrust.h"
#include "net/win/ConnectionStop.h"
#include "net/win/WinHttpAddress.h"
#include "net/win/WinHttpErrors.h"

// WinHTTP rather than libcurl on Windows: it uses the system's certificate
// store (a shop's own company CA included) and the system's proxy settings.
namespace corvexa::net {

namespace {

using corvexa::win::narrow;
using corvexa::win::widen;
using win::Address;
using win::parseAddress;
using win::resolveLocation;

constexpr int kMaxRedirects = 5;

#ifndef WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3
#define WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3 0x00002000
#endif

struct HandleCloser {
    void operator()(void* handle) const { WinHttpCloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// The whole-request time-out: every blocking step gets what is left of it.
class Deadline {
public:
    explicit Deadline(long seconds)
        : m_seconds(seconds),
          m_end(std::chrono::steady_clock::now() + std::chrono::seconds(seconds)) {}
    int remainingMs() const {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            m_end - std::chrono::steady_clock::now());
        return static_cast<int>(std::max<long long>(left.count(), 1));
    }
    bool passed() const { return std::chrono::steady_clock::now() >= m_end; }
    long seconds() const { return m_seconds; }

private:
    long m_seconds;
    std::chrono::steady_clock::time_point m_end;
};

// What one request's status callback learns and decides. WinHTTP calls it on
// the thread that sends, between the TLS handshake and the first byte of the
// request: the only moment the server's certificate can be checked against
// the cafile before anything leaves.
struct RequestWatch {
    DWORD secureFailure = 0;                  // why the system refused the certificate
    const win::CaFileTrust* trust = nullptr;  // the cafile's check, when there is one
    const std::string* host = nullptr;
    bool handshakeOnly = false;  // a probe: stop once the server is trusted
    bool handshakeDone = false;
    std::optional<HttpError> refused;  // the cafile check's verdict
};

void checkBeforeSending(HINTERNET request, RequestWatch& watch) {
    watch.handshakeDone = true;
    if (watch.trust) {
        try {
            PCCERT_CONTEXT server = nullptr;
            DWORD size = sizeof server;
            if (!WinHttpQueryOption(request, WINHTTP_OPTION_SERVER_CERT_CONTEXT, &server, &size) ||
                !server) {
                throw HttpError(failureText(FailureKind::CertificateNotTrusted, atHost(*watch.host),
                                            "certificado do servidor ilegível"),
                                HttpError::Kind::Unreachable);
            }
            std::unique_ptr<const CERT_CONTEXT, decltype(&CertFreeCertificateContext)> held(
                server, &CertFreeCertificateContext);
            watch.trust->verify(server, *watch.host);
        } catch (const HttpError& error) {
            watch.refused = error;
        }
    }
    // Should the connection not be found, the request goes out as it would
    // have before: the refusal then comes after its headers.
    if (watch.refused || watch.handshakeOnly)
        win::shutDownConnection(request);
}

void CALLBACK onStatus(HINTERNET request, DWORD_PTR context, DWORD status, void* info, DWORD) {
    if (!context)
        return;
    RequestWatch& watch = *reinterpret_cast<RequestWatch*>(context);
    if (status == WINHTTP_CALLBACK_STATUS_SECURE_FAILURE && info)
        watch.secureFailure |= *static_cast<DWORD*>(info);
    else if (status == WINHTTP_CALLBACK_STATUS_SENDING_REQUEST && !watch.handshakeDone)
        checkBeforeSending(request, watch);
}

DWORD certificateError(DWORD flags) {
    if (flags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID)
        return ERROR_WINHTTP_SECURE_CERT_CN_INVALID;
    if (flags & WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CA)
        return ERROR_WINHTTP_SECURE_INVALID_CA;
    if (flags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_DATE_INVALID)
        return ERROR_WINHTTP_SECURE_CERT_DATE_INVALID;
    if (flags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_REVOKED)
        return ERROR_WINHTTP_SECURE_CERT_REVOKED;
    if (flags & WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CERT)
        return ERROR_WINHTTP_SECURE_INVALID_CERT;
    return 0;
}

struct Exchange {
    const Address& address;
    const Deadline& deadline;
    mutable RequestWatch watch{};

    [[noreturn]] void fail(DWORD error) const {
        // A handshake refused for the certificate: say what was wrong with it.
        if (const DWORD reason = certificateError(watch.secureFailure))
            error = reason;
        if (error == ERROR_WINHTTP_TIMEOUT || deadline.passed()) {
            throw HttpError(
                failureText(FailureKind::NoAnswer,
                            atHost(address.host, address.port, deadline.seconds()),
                            "Operation timed out: WinHTTP error " + std::to_string(error)),
                HttpError::Kind::TimedOut);
        }
        throw HttpError(win::winHttpErrorText(error, address.host, address.port),
                        win::winHttpErrorKind(error));
    }
    [[noreturn]] void failLast() const { fail(GetLastError()); }

    void giveTheRestOfTheTime(HINTERNET request, long connectSeconds) const {
        const int left = deadline.remainingMs();
        const int connect = static_cast<int>(std::min<long long>(connectSeconds * 1000LL, left));
        WinHttpSetTimeouts(request, left, connect, left, left);
        DWORD receiveResponse = static_cast<DWORD>(left);
        WinHttpSetOption(request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &receiveResponse,
                         sizeof receiveResponse);
    }
};

Handle openSession(bool tls12Only) {
    // The system's proxy settings (Windows 8.1 and later); the WinHTTP
    // default configuration elsewhere.
    HINTERNET session = WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY,
                                    WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
    if (!session) {
        session = WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                              WINHTTP_NO_PROXY_BYPASS, 0);
    }
    if (!session)
        throw HttpError(win::winHttpErrorText(GetLastError(), "WinHTTP", 0));
    Handle handle(session);
    DWORD protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2;
    if (!tls12Only) {
        DWORD withTls13 = protocols | WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3;
        // Systems without TLS 1.3 refuse the flag: TLS 1.2 alone then.
        if (WinHttpSetOption(session, WINHTTP_OPTION_SECURE_PROTOCOLS, &withTls13,
                             sizeof withTls13))
            return handle;
    }
    if (!WinHttpSetOption(session, WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols, sizeof protocols)) {
        throw HttpError("este sistema não deixa exigir TLS 1.2 (erro " +
                        std::to_string(GetLastError()) + " do WinHTTP)");
    }
    return handle;
}

// One session per protocol choice for the whole process, so the system's
// proxy configuration is worked out once, not at every post. Requests keep
// no connection and no cookie, so nothing else carries over. Never closed:
// the process's end frees them.
HINTERNET sessionFor(bool tls12Only) {
    static HINTERNET const tls12OrLater = openSession(false).release();
    static HINTERNET const tls12Alone = openSession(true).release();
    return tls12Only ? tls12Alone : tls12OrLater;
}

std::wstring headerText(const HttpRequest& request) {
    std::wstring text;
    for (const auto& [name, value] : request.headers)
        text += widen(name) + L": " + widen(value) + L"\r\n";
    return text;
}

std::wstring queryText(HINTERNET request, DWORD what) {
    DWORD size = 0;
    WinHttpQueryHeaders(request, what, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER,
                        &size, WINHTTP_NO_HEADER_INDEX);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0)
        return {};
    std::wstring text(size / sizeof(wchar_t), L'\0');
    if (!WinHttpQueryHeaders(request, what, WINHTTP_HEADER_NAME_BY_INDEX, text.data(), &size,
                             WINHTTP_NO_HEADER_INDEX)) {
        return {};
    }
    text.resize(size / sizeof(wchar_t));
    return text;
}

struct Answer {
    HttpResponse response;
    std::string location;
};

// Connects, completes the TLS handshake and sends the headers. With a
// cafile the server's chain is checked between the handshake and the
// request, so an untrusted server receives nothing at all. Returns the open
// request, ready for the body; a probe (handshakeOnly) returns null once the
// server is trusted, having sent nothing.
Handle startRequest(const Exchange& exchange, HINTERNET connection, const wchar_t* method,
                    const HttpRequest& request, std::size_t bodySize, const win::CaFileTrust* trust,
                    bool handshakeOnly = false) {
    Handle handle(WinHttpOpenRequest(connection, method, exchange.address.pathAndQuery.c_str(),
                                     nullptr, WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                     WINHTTP_FLAG_SECURE));
    if (!handle)
        exchange.failLast();
    HINTERNET h = handle.get();
    RequestWatch& watch = exchange.watch;
    watch.trust = trust;
    watch.host = &exchange.address.host;
    watch.handshakeOnly = handshakeOnly;
    DWORD_PTR context = reinterpret_cast<DWORD_PTR>(&watch);
    WinHttpSetOption(h, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context);
    WinHttpSetStatusCallback(
        h, onStatus, WINHTTP_CALLBACK_FLAG_SECURE_FAILURE | WINHTTP_CALLBACK_FLAG_SEND_REQUEST, 0);
    // Redirects are followed here, where their number and scheme are checked.
    DWORD features =
        WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_KEEP_ALIVE;
    WinHttpSetOption(h, WINHTTP_OPTION_DISABLE_FEATURE, &features, sizeof features);
    if (trust) {
        // The file's CA is not in the system store: WinHTTP lets an unknown
        // authority through (dates and the host name it still checks) and
        // the chain is checked against the file before the request goes.
        DWORD flags = SECURITY_FLAG_IGNORE_UNKNOWN_CA;
        WinHttpSetOption(h, WINHTTP_OPTION_SECURITY_FLAGS, &flags, sizeof flags);
    }
    exchange.giveTheRestOfTheTime(h, request.connectTimeoutSeconds);
    const std::wstring headers = headerText(request);
    const BOOL sent =
        WinHttpSendRequest(h, headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                           static_cast<DWORD>(headers.size()), WINHTTP_NO_REQUEST_DATA, 0,
                           static_cast<DWORD>(bodySize), 0);
    if (watch.refused)
        throw *watch.refused;
    if (handshakeOnly && watch.handshakeDone)
        return nullptr;
    if (!sent)
        exchange.failLast();
    if (trust && !watch.handshakeDone) {
        // A system that never reported the moment before sending: the chain
        // is still checked, before any byte of the body.
        checkBeforeSending(h, watch);
        if (watch.refused)
            throw *watch.refused;
    }
    return handle;
}

// Waits for the response and reads its status line and headers.
Answer receiveHead(const Exchange& exchange, HINTERNET h) {
    exchange.giveTheRestOfTheTime(h, 0);
    if (!WinHttpReceiveResponse(h, nullptr))
        exchange.failLast();
    Answer answer;
    HttpResponse& response = answer.response;
    DWORD status = 0;
    DWORD size = sizeof status;
    WinHttpQueryHeaders(h, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                        WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
    response.status = static_cast<long>(status);
    const std::wstring reason = queryText(h, WINHTTP_QUERY_STATUS_TEXT);
    response.statusLine = narrow(queryText(h, WINHTTP_QUERY_VERSION)) + " " +
                          std::to_string(status) + (reason.empty() ? "" : " " + narrow(reason));
    response.contentType = narrow(queryText(h, WINHTTP_QUERY_CONTENT_TYPE));
    answer.location = narrow(queryText(h, WINHTTP_QUERY_LOCATION));
    return answer;
}

// A large body is written a piece at a time, each within what is left of the
// whole request's time. Under Wine every write costs two socket requests to
// its server besides the sending itself: pieces of 1 MiB rather than 64 KiB
// make a whole history's posts 180 writes instead of 2 900.
constexpr std::size_t kBodyPiece = 1024 * 1024;

Answer finishRequest(const Exchange& exchange, HINTERNET h, RequestBody& body) {
    body.rewind();
    std::vector<char> piece(kBodyPiece);
    for (std::size_t got; (got = body.read(piece.data(), piece.size())) != 0;) {
        for (std::size_t at = 0; at < got;) {
            exchange.giveTheRestOfTheTime(h, 0);
            DWORD written = 0;
            if (!WinHttpWriteData(h, piece.data() + at, static_cast<DWORD>(got - at), &written))
                exchange.failLast();
            at += written;
        }
    }
    Answer answer = receiveHead(exchange, h);
    HttpResponse& response = answer.response;

    // One byte past the cap tells a reply of exactly the cap from a longer one.
    std::string raw;
    char buffer[16 * 1024];
    for (;;) {
        exchange.giveTheRestOfTheTime(h, 0);
        const std::size_t room = kMaxReplyBytes + 1 - raw.size();
        DWORD read = 0;
        if (!WinHttpReadData(h, buffer, static_cast<DWORD>(std::min(room, sizeof buffer)), &read))
            exchange.failLast();
        if (read == 0)
            break;
        raw.append(buffer, read);
        if (raw.size() > kMaxReplyBytes) {
            raw.resize(kMaxReplyBytes);
            response.truncated = true;
            break;
        }
    }
    response.body = toUtf8(raw, charsetOf(response.contentType));
    return answer;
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
}

void HttpsClient::probe(const std::string& url, long timeoutSeconds) const {
    checkAddress(url);
    const std::unique_ptr<win::CaFileTrust> trust =
        m_caFile.empty() ? nullptr : std::make_unique<win::CaFileTrust>(m_caFile);
    const Address address = parseAddress(url);
    const Deadline deadline(timeoutSeconds);
    const Exchange exchange{address, deadline};
    const Handle connection(
        WinHttpConnect(sessionFor(false), address.wideHost.c_str(), address.port, 0));
    if (!connection)
        exchange.failLast();
    HttpRequest request;
    request.connectTimeoutSeconds = timeoutSeconds;
    // Stopped between the handshake and the request. Should the connection
    // not be found to stop it, the headers go out announcing a body that
    // never comes, so the server still has no complete request to act on.
    startRequest(exchange, connection.get(), L"POST", request, 1, trust.get(), true);
}

HttpResponse HttpsClient::post(const HttpRequest& request) const {
    checkAddress(request.url);
    const std::unique_ptr<win::CaFileTrust> trust =
        m_caFile.empty() ? nullptr : std::make_unique<win::CaFileTrust>(m_caFile);
    const Deadline deadline(request.totalTimeoutSeconds);
    std::string url = request.url;
    RequestBody body(request);
    for (int redirects = 0;; ++redirects) {
        const Address address = parseAddress(url);
        const Exchange exchange{address, deadline};
        const Handle connection(WinHttpConnect(sessionFor(request.tls12Only),
                                               address.wideHost.c_str(), address.port, 0));
        if (!connection)
            exchange.failLast();
        const Handle handle =
            startRequest(exchange, connection.get(), L"POST", request, body.size(), trust.get());
        Answer answer = finishRequest(exchange, handle.get(), body);
        // WinHTTP's own following is off (WINHTTP_DISABLE_REDIRECTS): it
        // would repeat the POST as a GET without the body.
        const std::string target =
            answer.location.empty() ? std::string() : resolveLocation(address, answer.location);
        if (!request.followRedirects || !followRedirect(url, answer.response.status, target))
            return std::move(answer.response);
        if (redirects == kMaxRedirects)
            throw HttpError("mais de " + std::to_string(kMaxRedirects) +
                            " redirecionamentos seguidos: envio abandonado");
        url = target;
    }
}

namespace {

struct FileCloser {
    void operator()(void* file) const { CloseHandle(file); }
};
using FileHandle = std::unique_ptr<void, FileCloser>;

[[noreturn]] void failToWrite(DWORD error) {
    throw HttpError("O arquivo baixado não pôde ser gravado (erro do Windows " +
                    std::to_string(error) + ")");
}

// One GET: a 2xx body into `file` (when given) or memory, at most
// `maxBytes` of it; another status's body in memory, cut at its cap.
HttpResponse getOnce(const HttpRequest& request, const std::string& caFile, HANDLE file,
                     std::uint64_t maxBytes) {
    const std::unique_ptr<win::CaFileTrust> trust =
        caFile.empty() ? nullptr : std::make_unique<win::CaFileTrust>(caFile);
    const Deadline deadline(request.totalTimeoutSeconds);
    const Address address = parseAddress(request.url);
    const Exchange exchange{address, deadline};
    const Handle connection(
        WinHttpConnect(sessionFor(request.tls12Only), address.wideHost.c_str(), address.port, 0));
    if (!connection)
        exchange.failLast();
    // Redirects stay off (startRequest): a 3xx is the answer.
    const Handle handle = startRequest(exchange, connection.get(), L"GET", request, 0, trust.get());
    HINTERNET h = handle.get();
    Answer answer = receiveHead(exchange, h);
    HttpResponse& response = answer.response;
    const bool success = isSuccess(response);
    const std::uint64_t cap =
        success ? maxBytes : std::min<std::uint64_t>(maxBytes, kMaxReplyBytes);

    std::vector<char> buffer(64 * 1024);
    std::uint64_t received = 0;
    for (;;) {
        exchange.giveTheRestOfTheTime(h, 0);
        // One byte past the cap tells a reply of exactly the cap from a longer one.
        const std::uint64_t room = cap + 1 - received;
        DWORD read = 0;
        if (!WinHttpReadData(h, buffer.data(),
                             static_cast<DWORD>(std::min<std::uint64_t>(room, buffer.size())),
                             &read))
            exchange.failLast();
        if (read == 0)
            break;
        if (read > cap - received) {
            if (success)
                throw HttpError(replyTooLongText(request.url, maxBytes));
            response.body.append(buffer.data(), static_cast<std::size_t>(cap - received));
            response.truncated = true;
            return std::move(response);
        }
        received += read;
        if (!success || file == INVALID_HANDLE_VALUE) {
            response.body.append(buffer.data(), read);
            continue;
        }
        for (DWORD at = 0; at < read;) {
            DWORD written = 0;
            if (!WriteFile(file, buffer.data() + at, read - at, &written, nullptr))
                failToWrite(GetLastError());
            at += written;
        }
    }
    // A connection closed early can read as the end of the body.
    const std::string announced = narrow(queryText(h, WINHTTP_QUERY_CONTENT_LENGTH));
    if (!announced.empty()) {
        char* end = nullptr;
        const unsigned long long length = std::strtoull(announced.c_str(), &end, 10);
        if (end && *end == '\0' && length != received)
            throw HttpError(replyCutShortText(request.url, received, length));
    }
    return std::move(response);
}

}  // namespace

HttpResponse HttpsClient::get(const HttpRequest& request, std::size_t maxBytes) const {
    checkAddress(request.url);
    return getOnce(request, m_caFile, INVALID_HANDLE_VALUE, maxBytes);
}

HttpResponse HttpsClient::getToFile(const HttpRequest& request, const std::filesystem::path& file,
                                    std::uint64_t maxBytes) const {
    checkAddress(request.url);
    // CREATE_NEW: never an existing file, nor a link placed at the name;
    // shared with nobody while it is written.
    FileHandle out(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    if (out.get() == INVALID_HANDLE_VALUE) {
        out.release();
        throw HttpError("O arquivo " + narrow(file.wstring()) +
                        " não pôde ser criado (erro do Windows " + std::to_string(GetLastError()) +
                        ")");
    }
    std::error_code ignored;
    HttpResponse response;
    try {
        response = getOnce(request, m_caFile, out.get(), maxBytes);
    } catch (...) {
        out.reset();
        std::filesystem::remove(file, ignored);
        throw;
    }
    const BOOL flushed = FlushFileBuffers(out.get());
    const DWORD error = GetLastError();
    out.reset();
    if (!isSuccess(response) || !flushed)
        std::filesystem::remove(file, ignored);
    if (isSuccess(response) && !flushed)
        failToWrite(error);
    return response;
}

}  // namespace corvexa::net
