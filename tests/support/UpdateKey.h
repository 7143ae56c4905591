#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct evp_pkey_st;

namespace corvexa::testing {

// An ECDSA P-256 key pair of a test's own, made at test time: the vendor's
// update key as the tests play it. The private half never leaves the test's
// folders.
class UpdateKey {
public:
    UpdateKey();  // a fresh key pair
    // The private key of a PEM file (the key a build's public half came from).
    static UpdateKey fromPrivatePem(const std::filesystem::path& file);
    ~UpdateKey();
    UpdateKey(UpdateKey&&) noexcept;
    UpdateKey& operator=(UpdateKey&&) noexcept;

    // SubjectPublicKeyInfo, DER: what the program carries.
    std::vector<unsigned char> publicKey() const;
    // DER, as `openssl dgst -sha256 -sign` writes it.
    std::string sign(std::string_view data) const;
    void writePrivatePem(const std::filesystem::path& file) const;

private:
    explicit UpdateKey(evp_pkey_st* key) : m_key(key) {}
    evp_pkey_st* m_key = nullptr;
};

// A manifest's text with the given values, lines in the published order.
std::string manifestText(const std::string& versao, const std::string& instalador,
                         std::uint64_t tamanho, const std::string& sha256,
                         const std::string& produto = "Corvexa");

// SHA-256 of `data`, lower-case hexadecimal.
std::string sha256Hex(std::string_view data);

}  // namespace corvexa::testing
