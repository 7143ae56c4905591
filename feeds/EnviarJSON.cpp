/*
 * Builds a feed's address and posts a JSON body, held in memory or in a file, through a new HTTPS
 * client. It returns the reply body only when the status is a success and the reply was read
 * whole.
 */
#include "feeds/EnviarJSON.h"

#include <utility>

#include "net/HttpsClient.h"
#include "net/Url.h"

namespace corvexa::feeds {

std::string feedAddress(std::string_view base, std::string_view cnpj, std::string_view endpoint) {
    // Example: base B, CNPJ 123 and endpoint e give B/123/e; no slash is trimmed from the base or
    // the endpoint.
    std::string address(base);
    address += '/';
    address += net::encodePathSegment(cnpj);
    address += '/';
    address += endpoint;
    return address;
}

namespace {

std::string post(const FeedContext& context, std::string_view endpoint, net::HttpRequest request,
                 Profile profile) {
    request.url = feedAddress(context.baseAddress, context.cnpj, endpoint);
    // Assigning replaces any headers the caller set on the request.
    request.headers = {{"Content-Type", "application/json; charset=utf-8"},
                       {"User-Agent", "Mozilla/5.0 (Windows NT 10.0; Win64; x64)"}};
    request.followRedirects = true;
    request.connectTimeoutSeconds = context.timeouts.connect;
    // TopProducts allows versions past TLS 1.2 and takes its own total time-out; every other
    // profile is held to TLS 1.2 with the standard time-out.
    if (profile == Profile::TopProducts) {
        request.tls12Only = false;
        request.totalTimeoutSeconds = context.timeouts.topProducts;
    } else {
        request.tls12Only = true;
        request.totalTimeoutSeconds = context.timeouts.standard;
    }

    // A fresh client per call: nothing carries over from one feed to the next.
    const net::HttpsClient client(context.caFile);
    net::HttpResponse response = client.post(request);
    if (!net::isSuccess(response)) {
        throw net::HttpError(std::move(response));
    }
    // This is checked after the status, so a truncated reply with a failing status is still
    // reported with its response.
    if (response.truncated) {
        // The end of the answer was never read: it may say anything.
        throw net::HttpError(
            "resposta maior que 1 MiB, lida só em parte: o envio não é dado "
            "como aceito (" +
            response.statusLine + ")");
    }
    return std::move(response.body);
}

}  // namespace

std::string EnviarJSON(const FeedContext& context, std::string_view endpoint, std::string body,
                       Profile profile) {
    net::HttpRequest request;
    // Moved, not copied.
    request.body = std::move(body);
    return post(context, endpoint, std::move(request), profile);
}

std::string EnviarJSON(const FeedContext& context, std::string_view endpoint,
                       const std::filesystem::path& bodyFile, Profile profile) {
    net::HttpRequest request;
    request.bodyFile = bodyFile;
    return post(context, endpoint, std::move(request), profile);
}

}  // namespace corvexa::feeds
