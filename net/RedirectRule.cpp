/*
 * Decides whether a POST answered with a redirect may be posted again to the Location target.
 * followRedirect throws HttpError for any redirect to an address that isHttpsAddress rejects, and
 * for every 301, 302 and 303. It follows 307 and 308 only when originOf gives the same non-empty
 * scheme, host and port for both addresses.
 */
#include "net/RedirectRule.h"

#include <cctype>
#include <string_view>

#include "net/HttpsClient.h"
#include "net/Url.h"

namespace corvexa::net {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// "scheme://host:port" with the default port written out, in lower case;
// empty when the address has no scheme.
std::string originOf(std::string_view url) {
    const auto schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos)
        return {};
    const std::string scheme = lower(url.substr(0, schemeEnd));
    std::string_view authority = url.substr(schemeEnd + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    std::string_view host = authority;
    std::string_view port;
    // The last ':' splits off a port only when it comes after the last ']', so "[::1]:8443" gives
    // host "[::1]" and port "8443", while "[::1]" keeps its colons.
    const auto bracket = authority.rfind(']');
    const auto colon = authority.rfind(':');
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    if (port.empty())
        port = scheme == "https" ? "443" : scheme == "http" ? "80" : "";
    return scheme + "://" + lower(host) + ":" + std::string(port);
}

}  // namespace

bool followRedirect(const std::string& from, long status, const std::string& target) {
    const std::string code = std::to_string(status);
    const bool redirect =
        status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    // This runs before the per-status rules, so a non-https target gets this message even for 301
    // to 303.
    if (redirect && !target.empty() && !isHttpsAddress(target))
        throw HttpError("redirecionamento para " + target +
                        " recusado: só endereços https:// são aceitos");
    switch (status) {
        case 301:
        case 302:
        case 303:
            throw HttpError("redirecionamento " + code + " para " +
                            (target.empty() ? std::string("(sem endereço)") : target) +
                            " recusado: o envio seria repetido como GET, sem os dados");
        case 307:
        case 308:
            // A 307 or 308 without a Location cannot be followed, so that answer is final.
            if (target.empty())
                return false;
            // An empty origin means the target has no scheme, so it is refused like one on another
            // server.
            if (originOf(target).empty() || originOf(target) != originOf(from)) {
                throw HttpError("redirecionamento " + code + " para " + target +
                                " recusado: outro servidor (só se segue no mesmo esquema, "
                                "servidor e porta)");
            }
            return true;
        default:
            return false;
    }
}

}  // namespace corvexa::net
