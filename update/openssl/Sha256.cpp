/*
 * Computes SHA-256 with an OpenSSL digest context kept in State. Construct the object, call add
 * any number of times, then call finish once.
 */
#include "update/Sha256.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace corvexa::update {

struct Sha256::State {
    EVP_MD_CTX* context = nullptr;
};

Sha256::Sha256() : m_state(std::make_unique<State>()) {
    m_state->context = EVP_MD_CTX_new();
    // If setup fails, the context is freed here (EVP_MD_CTX_free accepts null). The destructor
    // never runs for a constructor that throws.
    if (!m_state->context || EVP_DigestInit_ex(m_state->context, EVP_sha256(), nullptr) != 1) {
        EVP_MD_CTX_free(m_state->context);
        throw std::runtime_error("SHA-256 indisponível (OpenSSL)");
    }
}

Sha256::~Sha256() {
    EVP_MD_CTX_free(m_state->context);
}

void Sha256::add(const void* data, std::size_t size) {
    if (EVP_DigestUpdate(m_state->context, data, size) != 1)
        throw std::runtime_error("SHA-256 falhou (OpenSSL)");
}

Sha256Digest Sha256::finish() {
    Sha256Digest digest{};
    unsigned int length = 0;
    // The reported length must match the digest array exactly, or the result is refused.
    if (EVP_DigestFinal_ex(m_state->context, digest.data(), &length) != 1 ||
        length != digest.size())
        throw std::runtime_error("SHA-256 falhou (OpenSSL)");
    return digest;
}

}  // namespace corvexa::update
