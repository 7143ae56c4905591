/*
 * Returns the https warning for a non-empty address that net::isHttpsAddress rejects, else an
 * empty string.
 */
#include "sync/settings/AvisoEndereco.h"

#include "net/Url.h"

namespace corvexa::sync {

std::string avisoEndereco(const std::string& endereco) {
    if (endereco.empty() || net::isHttpsAddress(endereco))
        return {};
    return "O endereço precisa começar com https://";
}

}  // namespace corvexa::sync
