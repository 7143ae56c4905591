/*
 * Builds the Portuguese operator messages for a fetched reply that is longer than allowed or ends
 * before its announced length, each naming the host from hostOf and then the full address.
 */
#include "net/ReplyLimit.h"

#include "net/Url.h"

namespace corvexa::net {

std::string replyTooLongText(const std::string& url, std::uint64_t maxBytes) {
    return "A resposta de " + hostOf(url) + " passa do limite de " + std::to_string(maxBytes) +
           " bytes e foi recusada: " + url;
}

std::string replyCutShortText(const std::string& url, std::uint64_t got, std::uint64_t announced) {
    return "A resposta de " + hostOf(url) + " foi interrompida: " + std::to_string(got) + " de " +
           std::to_string(announced) + " bytes: " + url;
}

}  // namespace corvexa::net
