#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "api/PostResult.h"
#include "api/ReplyRules.h"
#include "net/HttpsClient.h"

namespace corvexa::api {

// How a feed's request is made. Standard: TLS 1.2 exactly; top products:
// TLS 1.2 or later. Each has its own time-out for the whole request.
enum class FeedProfile { Standard, TopProducts };

// Seconds the reporting API's requests may take.
struct Timeouts {
    long connect = 10;      // connection and TLS handshake, every post
    long standard = 120;    // a feed's whole request, standard profile
    long topProducts = 30;  // a feed's whole request, top-products profile
    long form = 60;         // the whole request of a form post
};

// The company as the registration form sends it, field by field and named
// as the reporting API names them.
struct Company {
    std::string cnpj;
    std::string razao_social;
    std::string fantasia;
    std::string proprietario;
    std::string email;

    bool operator==(const Company&) const = default;
};

// base + "/" + CNPJ + "/" + endpoint; the CNPJ goes in as one path segment,
// percent-encoded (a CNPJ of digits alone is unchanged).
std::string feedAddress(std::string_view base, std::string_view cnpj, std::string_view endpoint);

// The client of the reporting API: the three kinds of post it takes, each
// with its headers, and one set of rules for their replies (ReplyRules.h).
// Every post goes over a fresh HTTPS connection whose server certificate
// and host name are verified; a post never throws: what went wrong comes
// back in its result.
class ReportingApi {
public:
    // `caFile`: trust for the server certificate (PEM); empty: the system's roots.
    explicit ReportingApi(std::string caFile = {}, Timeouts timeouts = {});

    // The dashboard form (email, json) to the dashboard address; accepted
    // when the reply is exactly "1". Redirects are not followed.
    PostResult postDashboard(const std::string& email, const std::string& json,
                             const std::string& address) const;

    // The registration form (CNPJ, razao_social, fantasia, proprietario,
    // email, pass) to the registration address; accepted when the reply is
    // exactly "1". Redirects are not followed.
    PostResult postRegistration(const Company& company, const std::string& password,
                                const std::string& address) const;

    // One feed's JSON body to feedAddress(base, cnpj, endpoint); accepted on
    // any whole 2xx reply, whose text comes back in the result. Redirects
    // are followed only when they repeat the POST as it was (RedirectRule).
    PostResult postFeed(std::string_view base, std::string_view cnpj, std::string_view endpoint,
                        std::string body, FeedProfile profile) const;
    // The same with the body in a file, sent from there in pieces (a whole
    // history can be hundreds of MB).
    PostResult postFeed(std::string_view base, std::string_view cnpj, std::string_view endpoint,
                        const std::filesystem::path& bodyFile, FeedProfile profile) const;

private:
    PostResult post(net::HttpRequest request, Yes yes) const;
    PostResult postFeed(std::string_view base, std::string_view cnpj, std::string_view endpoint,
                        net::HttpRequest request, FeedProfile profile) const;

    std::string m_caFile;
    Timeouts m_timeouts;
};

}  // namespace corvexa::api
