/*
 * Exercises HttpsClient::post against the standin() server of StandinTest, which records each
 * request it receives and answers with replies set overall or per path. trustingClient() accepts
 * that server's certificate, while a default HttpsClient or one given another CA file does not.
 * post() returns any HTTP reply, error statuses included, and throws HttpError when no reply is
 * obtained or the request is refused locally; such errors hold no response, and failureOf() checks
 * this and returns the message. An HttpError built from a response instead keeps it and takes its
 * status line as text.
 */
#include "net/HttpsClient.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/StandinTest.h"

namespace corvexa::net::testing {
namespace {

using standin::Reply;
using ::testing::HasSubstr;

// Every request here is a POST with a JSON content type; the body defaults to "{}".
HttpRequest postTo(std::string url, std::string body = "{}") {
    HttpRequest request;
    request.url = std::move(url);
    request.body = std::move(body);
    request.headers = {{"Content-Type", "application/json; charset=utf-8"}};
    return request;
}

// The message of the HttpError that post() throws; fails the test when it
// does not throw.
std::string failureOf(const HttpsClient& client, const HttpRequest& request) {
    try {
        const HttpResponse response = client.post(request);
        ADD_FAILURE() << "no error, status " << response.status;
    } catch (const HttpError& error) {
        // Errors raised before any HTTP reply hold no response; only one built from a reply
        // carries it.
        EXPECT_FALSE(error.response().has_value());
        return error.what();
    }
    // Reached only after ADD_FAILURE, so the caller's substring checks also fail on the empty
    // message.
    return {};
}

// Messages are shown on one line, so neither CR nor LF may appear, and an empty message also
// fails.
void expectOneLine(const std::string& message) {
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(message.find_first_of("\r\n"), std::string::npos) << message;
}

class HttpsClientTest : public StandinTest {};

TEST_F(HttpsClientTest, PostsBodyAndHeadersAndReturnsTheReply) {
    standin().setReply(Reply::fixed(201, "criado", "text/plain; charset=utf-8"));
    HttpRequest request = postTo(url("/12345678000199/api_vendas.php"), "{\"vendas\":[]}");
    request.headers.emplace_back("User-Agent", "Mozilla/5.0 (Windows NT 10.0; Win64; x64)");

    const HttpResponse response = trustingClient().post(request);

    EXPECT_EQ(response.status, 201);
    EXPECT_EQ(response.statusLine, "HTTP/1.1 201 Created");
    EXPECT_EQ(response.body, "criado");
    EXPECT_EQ(response.contentType, "text/plain; charset=utf-8");
    EXPECT_FALSE(response.truncated);
    EXPECT_TRUE(isSuccess(response));

    const auto received = standin().requests();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].target, "/12345678000199/api_vendas.php");
    EXPECT_EQ(received[0].body, "{\"vendas\":[]}");
    EXPECT_EQ(received[0].header("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(received[0].header("User-Agent"), "Mozilla/5.0 (Windows NT 10.0; Win64; x64)");
    // 13 is the length of {"vendas":[]}; header() is empty for both Expect and Cookie, so the
    // client added neither.
    EXPECT_EQ(received[0].header("Content-Length"), "13");
    EXPECT_EQ(received[0].header("Expect"), "");
    EXPECT_EQ(received[0].header("Cookie"), "");
}

TEST_F(HttpsClientTest, ErrorStatusIsReturnedAndItsErrorCarriesStatusLineAndBody) {
    standin().setReply(Reply::fixed(500, "falhou"));

    const HttpResponse response = trustingClient().post(postTo(url("/x/api_lucro.php")));

    EXPECT_EQ(response.status, 500);
    EXPECT_FALSE(isSuccess(response));
    // post() did not throw for the 500; wrapping the response makes an HttpError whose text is the
    // full status line and which keeps the body.
    const HttpError error(response);
    EXPECT_STREQ(error.what(), "HTTP/1.1 500 Internal Server Error");
    ASSERT_TRUE(error.response().has_value());
    EXPECT_EQ(error.response()->body, "falhou");
}

TEST_F(HttpsClientTest, SuccessMeans200To299) {
    // isSuccess is true for 2xx only, 299 included; redirects and errors are false.
    for (const int status : {200, 204, 299}) {
        standin().setReply(Reply::fixed(status, ""));
        EXPECT_TRUE(isSuccess(trustingClient().post(postTo(url("/")))));
    }
    for (const int status : {301, 404, 503}) {
        standin().setReply(Reply::fixed(status, ""));
        EXPECT_FALSE(isSuccess(trustingClient().post(postTo(url("/")))));
    }
}

TEST_F(HttpsClientTest, OnlyHttpsAddressesAreTriedAtAll) {
    const std::string plain = "http://127.0.0.1:" + std::to_string(standin().port()) + "/app.php";
    for (const std::string& address :
         {plain, std::string("ftp://127.0.0.1/app.php"), std::string("127.0.0.1/app.php"),
          std::string("https:/127.0.0.1/app.php")}) {
        // Each address, http, ftp, no scheme or the malformed https:/, is refused before
        // connecting, and the message ends with the address; no request reaches the server.
        const std::string message = failureOf(trustingClient(), postTo(address));
        EXPECT_THAT(message, HasSubstr("s\xC3\xB3 endere\xC3\xA7os https:// s\xC3\xA3o aceitos"));
        EXPECT_THAT(message, HasSubstr(": " + address));
    }
    EXPECT_THAT(failureOf(trustingClient(), postTo("")),
                HasSubstr("Endere\xC3\xA7o n\xC3\xA3o configurado"));
    EXPECT_TRUE(standin().requests().empty());

    // The scheme's case does not matter.
    const std::string upper = "HTTPS://127.0.0.1:" + std::to_string(standin().port()) + "/";
    EXPECT_EQ(trustingClient().post(postTo(upper)).status, 200);
}

TEST_F(HttpsClientTest, RefusedConnectionThrowsLibcurlsText) {
    // RefusingPort gives a port where connecting fails, so the error carries libcurl's own connect
    // text.
    const RefusingPort closed;
    ASSERT_NE(closed.port(), 0);
    const std::string message = failureOf(
        trustingClient(), postTo("https://127.0.0.1:" + std::to_string(closed.port()) + "/"));
    expectOneLine(message);
    EXPECT_THAT(message,
                HasSubstr("Failed to connect to 127.0.0.1 port " + std::to_string(closed.port())));
}

TEST_F(HttpsClientTest, HungServerIsCutByTheTotalTimeOut) {
    standin().setReply(Reply::hang(std::chrono::seconds(60)));
    HttpRequest request = postTo(url("/app.php"));
    // The reply would take 60 s; the 2 s total limit ends the call with libcurl's time-out text.
    request.totalTimeoutSeconds = 2;

    const auto started = std::chrono::steady_clock::now();
    const std::string message = failureOf(trustingClient(), request);
    const auto waited = std::chrono::steady_clock::now() - started;

    expectOneLine(message);
    EXPECT_THAT(message, HasSubstr("timed out"));
    // Guards against a time-out that is silently not applied, not a benchmark.
    EXPECT_LT(waited, std::chrono::seconds(30));
}

// Callers give a host up at once when it cannot be reached, and only after
// repeated silence when it takes requests: the error tells which. The
// operator reads what happened in Portuguese, libcurl's text after it.
TEST_F(HttpsClientTest, AFailureSaysWhetherTheHostWasReachedAtAll) {
    const RefusingPort closed;
    const SilentPort silent;
    ASSERT_NE(closed.port(), 0);
    ASSERT_NE(silent.port(), 0);
    standin().setReply("/hang", Reply::hang(std::chrono::seconds(60)));
    standin().setReply("/erro", Reply::fixed(500, "falhou"));
    const auto local = [](int port) { return "https://127.0.0.1:" + std::to_string(port) + "/"; };
    struct Case {
        const char* what;
        HttpsClient client;
        std::string url;
        HttpError::Kind kind;
        std::string sentence;  // how the message starts
    };
    const std::string port = " porta " + std::to_string(standin().port());
    // Both limits are 2 s in every case, hence the "2 s" in the expected text. Failures before a
    // usable connection (refused, silent handshake, untrusted certificate, unknown name) are
    // Unreachable, a connection taken but never answered is TimedOut, and a local refusal of the
    // address is Other.
    const Case cases[] = {
        {"refused", trustingClient(), local(closed.port()), HttpError::Kind::Unreachable,
         "N\xC3\xA3o foi poss\xC3\xADvel conectar a 127.0.0.1"},
        {"no TLS handshake", trustingClient(), local(silent.port()), HttpError::Kind::Unreachable,
         "Sem resposta de 127.0.0.1 porta " + std::to_string(silent.port()) + " em 2 s"},
        {"untrusted certificate", HttpsClient(), url("/app.php"), HttpError::Kind::Unreachable,
         "O certificado de 127.0.0.1" + port + " n\xC3\xA3o \xC3\xA9 confi\xC3\xA1vel"},
        {"name not found", trustingClient(), "https://host-que-nao-existe.invalid/",
         HttpError::Kind::Unreachable,
         "Servidor host-que-nao-existe.invalid n\xC3\xA3o encontrado"},
        {"taken, never answered", trustingClient(), url("/hang"), HttpError::Kind::TimedOut,
         "Sem resposta de 127.0.0.1" + port + " em 2 s"},
        {"not https", trustingClient(), "http://127.0.0.1/", HttpError::Kind::Other,
         "Endere\xC3\xA7o recusado: s\xC3\xB3 endere\xC3\xA7os https://"},
    };
    for (const Case& c : cases) {
        HttpRequest request = postTo(c.url);
        request.connectTimeoutSeconds = 2;
        request.totalTimeoutSeconds = 2;
        try {
            c.client.post(request);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const HttpError& error) {
            EXPECT_EQ(error.kind(), c.kind) << c.what << ": " << error.what();
            // rfind with position 0 returns 0 only when the message starts with the sentence.
            EXPECT_EQ(std::string(error.what()).rfind(c.sentence, 0), 0u)
                << c.what << ": " << error.what();
        }
    }
    try {
        // post() does not throw for an HTTP error reply; wrapped in HttpError it is of kind
        // Status.
        throw HttpError(trustingClient().post(postTo(url("/erro"))));
    } catch (const HttpError& error) {
        EXPECT_EQ(error.kind(), HttpError::Kind::Status);
    }
}

TEST_F(HttpsClientTest, CertificateFromAnUntrustedCaIsRefused) {
    // A default-constructed client does not accept the server's certificate, so the handshake
    // fails and no request is recorded.
    const HttpsClient systemRootsOnly;
    const std::string message = failureOf(systemRootsOnly, postTo(url("/app.php")));
    expectOneLine(message);
    EXPECT_THAT(message, HasSubstr("SSL certificate problem"));
    EXPECT_TRUE(standin().requests().empty());
}

// A server whose chain does not reach the cafile gets nothing: no request
// line, no header (the path carries the shop's CNPJ), no body.
TEST_F(HttpsClientTest, AServerTheCafileDoesNotVouchForReceivesNothing) {
    const std::string otherCa = caFile() + ".outra";
    // The copy is taken from the current CA file before startStandin restarts the server; the
    // expectations show that the copy no longer vouches for the new chain.
    std::filesystem::copy_file(caFile(), otherCa);
    startStandin({});
    const HttpsClient otherCaClient(otherCa);
    const std::string path = "/12345678000199/api_vendas.php";
    // A short form body and one of 200 KiB are both refused, as is probe(); requestHeads() then
    // shows that not even a request line arrived.
    for (const std::string& body : {std::string("json=%7B%7D"), std::string(200 * 1024, 'x')}) {
        EXPECT_THAT(failureOf(otherCaClient, postTo(url(path), body)),
                    HasSubstr("SSL certificate problem"));
    }
    EXPECT_THROW(otherCaClient.probe(url(path)), HttpError);
    const auto heads = standin().requestHeads();
    EXPECT_TRUE(heads.empty()) << heads.size() << " request(s) arrived, first " << heads[0].target;
    // The recording sees what a trusted post sends.
    EXPECT_EQ(trustingClient().post(postTo(url(path))).status, 200);
    EXPECT_EQ(standin().requestHeads().size(), 1u);
}

TEST_F(HttpsClientTest, CertificateForAnotherHostIsRefused) {
    standin::StandinOptions otherHost;
    // The server presents a certificate for another name, so host verification fails before any
    // request is sent.
    otherHost.certificateHost = "api.another-host.example";
    startStandin(otherHost);
    const std::string message = failureOf(trustingClient(), postTo(url("/app.php")));
    expectOneLine(message);
    EXPECT_THAT(message, HasSubstr("no alternative certificate subject name matches"));
    EXPECT_TRUE(standin().requests().empty());
}

TEST_F(HttpsClientTest, HostNameIsCheckedAgainstTheCertificateNames) {
    // The default certificate names localhost and 127.0.0.1.
    const HttpResponse response = trustingClient().post(
        postTo("https://localhost:" + std::to_string(standin().port()) + "/app.php"));
    EXPECT_EQ(response.status, 200);
}

TEST_F(HttpsClientTest, RedirectToPlainHttpIsRefused) {
    // Even with followRedirects, a Location on plain http is refused before it is requested, and
    // the message names that target.
    const std::string plain = "http://127.0.0.1:" + std::to_string(standin().port()) + "/final";
    standin().setReply("/start", Reply::redirect(plain));
    HttpRequest request = postTo(url("/start"));
    request.followRedirects = true;

    const std::string message = failureOf(trustingClient(), request);
    expectOneLine(message);
    EXPECT_EQ(message,
              "redirecionamento para " + plain + " recusado: só endereços https:// são aceitos");
    ASSERT_EQ(standin().requests().size(), 1u);  // /final was never asked for
}

TEST_F(HttpsClientTest, RedirectsAreFollowedOnlyWhenAskedAndAtMostFive) {
    standin().setReply("/start", Reply::redirect(url("/final"), 307));
    standin().setReply("/final", Reply::fixed(200, "final"));
    HttpRequest request = postTo(url("/start"), "corpo");

    // followRedirects is off by default, so the 307 itself comes back as the response.
    const HttpResponse notFollowed = trustingClient().post(request);
    EXPECT_EQ(notFollowed.status, 307);
    EXPECT_EQ(notFollowed.statusLine, "HTTP/1.1 307 Temporary Redirect");

    request.followRedirects = true;
    const HttpResponse followed = trustingClient().post(request);
    EXPECT_EQ(followed.status, 200);
    EXPECT_EQ(followed.statusLine, "HTTP/1.1 200 OK");
    EXPECT_EQ(followed.body, "final");
    EXPECT_EQ(standin().requests().back().body, "corpo");  // a 307 keeps the POST

    // A 307 to itself: the first request and five followed redirects make 6 requests, and the next
    // redirect fails.
    standin().setReply("/loop", Reply::redirect(url("/loop"), 307));
    request.url = url("/loop");
    standin().clearRequests();
    EXPECT_THAT(failureOf(trustingClient(), request), HasSubstr("mais de 5 redirecionamentos"));
    EXPECT_EQ(standin().requests().size(), 6u);
}

// A redirect is followed only when the POST would be repeated as it was:
// 307 and 308 to the same scheme, host and port. 301 to 303 would become a
// GET without the body, and another server was never meant to get it.
TEST_F(HttpsClientTest, ARedirectIsFollowedOnlyWhenThePostIsRepeatedAsItWas) {
    standin().setReply("/final", Reply::fixed(200, "final"));
    const std::string port = std::to_string(standin().port());
    struct Case {
        int status;
        std::string location;
        const char* refusal;  // nullptr: followed
    };
    // Refused: 301, 302 and 303 whatever the target, and 307 or 308 to another host name
    // (localhost, though it is the same machine) or another port. Followed: a relative Location,
    // or one with the same scheme, host and port. A refusal leaves only the /start request
    // recorded.
    const Case cases[] = {
        {301, url("/final"), "redirecionamento 301"},
        {302, url("/final"), "redirecionamento 302"},
        {303, "/final", "redirecionamento 303"},
        {307, "https://localhost:" + port + "/final", "outro servidor"},
        {308, "https://127.0.0.1:1/final", "outro servidor"},
        {307, "/final", nullptr},
        {308, "https://127.0.0.1:" + port + "/final", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.location);
        standin().setReply("/start", Reply::redirect(c.location, c.status));
        standin().clearRequests();
        HttpRequest request = postTo(url("/start"), "corpo");
        request.followRedirects = true;
        if (c.refusal) {
            const std::string message = failureOf(trustingClient(), request);
            expectOneLine(message);
            EXPECT_THAT(message, HasSubstr(c.refusal));
            EXPECT_EQ(standin().requests().size(), 1u);
        } else {
            EXPECT_EQ(trustingClient().post(request).body, "final");
            const auto requests = standin().requests();
            ASSERT_EQ(requests.size(), 2u);
            EXPECT_EQ(requests[1].method, "POST");
            EXPECT_EQ(requests[1].body, "corpo");
        }
    }
}

// A feed's body is sent from its file: whole, byte for byte, with its size as
// the Content-Length, and from the start again when a 307 repeats the POST.
TEST_F(HttpsClientTest, ABodyFromAFileIsSentWholeAndAgainAfterA307) {
    std::string bytes;
    for (int i = 0; i < 300000; ++i)  // several reads of the client, every byte value
        bytes += static_cast<char>(i * 7 % 256);
    const auto file = std::filesystem::path(caFile()).parent_path() / "corpo.bin";
    std::ofstream(file, std::ios::binary) << bytes;
    standin().setReply("/start", Reply::redirect(url("/final"), 307));
    standin().setReply("/final", Reply::fixed(200, "final"));
    HttpRequest request = postTo(url("/start"), "");
    request.bodyFile = file;
    request.followRedirects = true;

    EXPECT_EQ(trustingClient().post(request).body, "final");

    const auto received = standin().requests();
    ASSERT_EQ(received.size(), 2u);
    for (const auto& one : received) {
        EXPECT_TRUE(one.body == bytes) << one.target << ": " << one.body.size() << " bytes";
        EXPECT_THAT(one.headers, ::testing::Contains(::testing::Pair(
                                     "Content-Length", std::to_string(bytes.size()))));
    }

    // A body file that does not exist makes post() throw, with a message that names the body file.
    request.bodyFile = file.parent_path() / "nenhum.bin";
    EXPECT_THAT(failureOf(trustingClient(), request), HasSubstr("arquivo do corpo"));
}

TEST_F(HttpsClientTest, ReplyIsDecodedFromItsDeclaredCharset) {
    struct Case {
        std::string contentType;
        std::string bytes;
        std::string text;
    };
    // Without a charset, or with one toUtf8 does not know, the reply is read as UTF-8 and an
    // invalid byte becomes the replacement mark.
    const Case cases[] = {
        {"text/html; charset=ISO-8859-1", "Sincroniza\xE7\xE3o ok", "Sincronização ok"},
        {"text/plain;charset=\"latin1\"", "\xC9 1", "É 1"},
        {"text/html; charset=windows-1252", "\x80 \x93x\x94", "€ “x”"},
        {"text/html; charset=utf-8", "ação", "ação"},
        {"text/html", "ação \xFF", "ação \xEF\xBF\xBD"},
        {"text/html; charset=x-unknown", "a\xE7", "a\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        standin().setReply(Reply::fixed(200, c.bytes, c.contentType));
        const HttpResponse response = trustingClient().post(postTo(url("/")));
        EXPECT_EQ(response.body, c.text) << c.contentType;
    }
}

TEST_F(HttpsClientTest, ReplyOverOneMebibyteIsCut) {
    // A reply exactly kMaxReplyBytes long arrives whole; one three times that keeps its first
    // kMaxReplyBytes, sets truncated and still reports its status.
    standin().setReply(Reply::fixed(200, std::string(kMaxReplyBytes, 'a')));
    const HttpResponse whole = trustingClient().post(postTo(url("/")));
    EXPECT_FALSE(whole.truncated);
    EXPECT_EQ(whole.body.size(), kMaxReplyBytes);

    standin().setReply(Reply::fixed(200, std::string(3 * kMaxReplyBytes, 'b')));
    const HttpResponse cut = trustingClient().post(postTo(url("/")));
    EXPECT_TRUE(cut.truncated);
    EXPECT_EQ(cut.status, 200);
    EXPECT_EQ(cut.body, std::string(kMaxReplyBytes, 'b'));
}

TEST_F(HttpsClientTest, TlsVersionsOffered) {
    // By default the handshake reaches TLS 1.3 with this server; tls12Only caps it at TLS 1.2, and
    // the server records the version for each request.
    trustingClient().post(postTo(url("/")));
    HttpRequest request = postTo(url("/"));
    request.tls12Only = true;
    trustingClient().post(request);

    const auto received = standin().requests();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].tlsVersion, "TLSv1.3");
    EXPECT_EQ(received[1].tlsVersion, "TLSv1.2");
}

}  // namespace
}  // namespace corvexa::net::testing
