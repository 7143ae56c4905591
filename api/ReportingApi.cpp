/*
 * Builds the reporting API's three kinds of post and sends each through post. post sets the
 * connect time-out, makes a fresh HttpsClient on the configured CA file and hands the reply to
 * judgeReply. The dashboard and registration posts are HTML forms judged with Yes::One. Feeds are
 * JSON sent to a per-CNPJ address; they follow redirects, take their TLS rule and time-out from
 * the profile, and are judged with Yes::AnyReply. The public postFeed overloads only place the
 * body, in memory or in a file, and meet in the private one.
 */
#include "api/ReportingApi.h"

#include <exception>
#include <utility>

#include "api/ReplyRules.h"
#include "net/FormEncoding.h"
#include "net/Url.h"

namespace corvexa::api {

namespace {

// outcome stays Failed from the PostResult default; kind is Other for failures that are not an
// HttpError.
PostResult failed(std::string why, net::HttpError::Kind kind = net::HttpError::Kind::Other) {
    PostResult result;
    result.why = std::move(why);
    result.failure = kind;
    return result;
}

// The form posts' request: their content type, Accept and User-Agent, the
// fields encoded as an HTML form.
net::HttpRequest formRequest(const std::string& address, const net::FormFields& fields) {
    net::HttpRequest request;
    request.url = address;
    request.body = net::encodeForm(fields);
    request.headers = {
        {"Content-Type", "application/x-www-form-urlencoded"},
        {"Accept", "text/html, image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*"},
        {"User-Agent", "Mozilla/4.0"},
    };
    return request;
}

}  // namespace

std::string feedAddress(std::string_view base, std::string_view cnpj, std::string_view endpoint) {
    std::string address(base);
    address += '/';
    address += net::encodePathSegment(cnpj);
    address += '/';
    address += endpoint;
    return address;
}

ReportingApi::ReportingApi(std::string caFile, Timeouts timeouts)
    : m_caFile(std::move(caFile)), m_timeouts(timeouts) {}

PostResult ReportingApi::post(net::HttpRequest request, Yes yes) const {
    // Set here for every kind of post; each caller sets the whole-request time-out before calling.
    request.connectTimeoutSeconds = m_timeouts.connect;
    try {
        // A fresh client per post: nothing carries over from one to the next.
        const net::HttpsClient client(m_caFile);
        // The client is built inside the try, so a failure while building it, such as a bad CA
        // file, also comes back as a Failed result.
        return judgeReply(client.post(request), yes);
    } catch (const net::HttpError& error) {
        // The HttpError keeps its kind, which PostResult::errorStatus reads to tell an error
        // status from other failures.
        return failed(error.what(), error.kind());
    } catch (const std::exception& error) {
        return failed(error.what());
    } catch (...) {
        // Non-standard exceptions end here too, so post never lets an exception out.
        return failed("erro desconhecido");
    }
}

PostResult ReportingApi::postDashboard(const std::string& email, const std::string& json,
                                       const std::string& address) const {
    net::HttpRequest request = formRequest(address, {{"email", email}, {"json", json}});
    // Form posts leave followRedirects and tls12Only at the HttpRequest defaults.
    request.totalTimeoutSeconds = m_timeouts.form;
    return post(std::move(request), Yes::One);
}

PostResult ReportingApi::postRegistration(const Company& company, const std::string& password,
                                          const std::string& address) const {
    net::HttpRequest request = formRequest(address, {{"CNPJ", company.cnpj},
                                                     {"razao_social", company.razao_social},
                                                     {"fantasia", company.fantasia},
                                                     {"proprietario", company.proprietario},
                                                     {"email", company.email},
                                                     {"pass", password}});
    request.totalTimeoutSeconds = m_timeouts.form;
    return post(std::move(request), Yes::One);
}

PostResult ReportingApi::postFeed(std::string_view base, std::string_view cnpj,
                                  std::string_view endpoint, net::HttpRequest request,
                                  FeedProfile profile) const {
    request.url = feedAddress(base, cnpj, endpoint);
    // Replaces the headers as a whole, so any headers on the request passed in are dropped.
    request.headers = {{"Content-Type", "application/json; charset=utf-8"},
                       {"User-Agent", "Mozilla/5.0 (Windows NT 10.0; Win64; x64)"}};
    request.followRedirects = true;
    // Standard asks for TLS 1.2 only; TopProducts leaves tls12Only false.
    request.tls12Only = profile == FeedProfile::Standard;
    request.totalTimeoutSeconds =
        profile == FeedProfile::Standard ? m_timeouts.standard : m_timeouts.topProducts;
    return post(std::move(request), Yes::AnyReply);
}

PostResult ReportingApi::postFeed(std::string_view base, std::string_view cnpj,
                                  std::string_view endpoint, std::string body,
                                  FeedProfile profile) const {
    net::HttpRequest request;
    request.body = std::move(body);  // moved, not copied: a body can be large
    // url, headers, TLS and time-outs are all filled in by the private overload.
    return postFeed(base, cnpj, endpoint, std::move(request), profile);
}

PostResult ReportingApi::postFeed(std::string_view base, std::string_view cnpj,
                                  std::string_view endpoint, const std::filesystem::path& bodyFile,
                                  FeedProfile profile) const {
    net::HttpRequest request;
    // Only the path is stored; the client reads the file when it posts, so the file must still be
    // there then.
    request.bodyFile = bodyFile;
    return postFeed(base, cnpj, endpoint, std::move(request), profile);
}

}  // namespace corvexa::api
