/*
 * Wraps one OpenSSL EVP_PKEY for an EC P-256 key that the object owns and frees. The key is either
 * generated or read from a PEM file, and it can be exported as a DER public key or as an
 * unencrypted PEM file. It also makes SHA-256 ECDSA signatures. Two free helpers build the
 * manifest text and its lower-case hex SHA-256, so a test can sign exactly what it hands to the
 * program.
 */
#include "tests/support/UpdateKey.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <stdexcept>

namespace corvexa::testing {

// EVP_EC_gen returns null on failure, so a constructed object always holds a key.
UpdateKey::UpdateKey() : m_key(EVP_EC_gen("P-256")) {
    if (!m_key)
        throw std::runtime_error("no P-256 key made");
}

UpdateKey UpdateKey::fromPrivatePem(const std::filesystem::path& file) {
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in)
        throw std::runtime_error("cannot open " + file.string());
    // No password callback or argument is given. The file is closed before the result is checked,
    // so the handle is released on both paths.
    EVP_PKEY* key = PEM_read_PrivateKey(in, nullptr, nullptr, nullptr);
    std::fclose(in);
    if (!key)
        throw std::runtime_error("no private key in " + file.string());
    return UpdateKey(key);
}

UpdateKey::~UpdateKey() {
    EVP_PKEY_free(m_key);
}

// Leaves `other` with a null key, so its destructor frees nothing.
UpdateKey::UpdateKey(UpdateKey&& other) noexcept : m_key(other.m_key) {
    other.m_key = nullptr;
}

UpdateKey& UpdateKey::operator=(UpdateKey&& other) noexcept {
    // Swapping hands the old key to `other`, whose destructor then frees it.
    std::swap(m_key, other.m_key);
    return *this;
}

std::vector<unsigned char> UpdateKey::publicKey() const {
    unsigned char* der = nullptr;
    // With a null output pointer, i2d_PUBKEY allocates the buffer itself. It is freed with
    // OPENSSL_free after the bytes are copied.
    const int length = i2d_PUBKEY(m_key, &der);
    if (length <= 0)
        throw std::runtime_error("public key not encoded");
    std::vector<unsigned char> bytes(der, der + length);
    OPENSSL_free(der);
    return bytes;
}

std::string UpdateKey::sign(std::string_view data) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                    &EVP_MD_CTX_free);
    std::size_t length = 0;
    // The first EVP_DigestSign call, with a null buffer, only reports the largest possible
    // signature length.
    if (!context || EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, m_key) != 1 ||
        EVP_DigestSign(context.get(), nullptr, &length,
                       reinterpret_cast<const unsigned char*>(data.data()), data.size()) != 1)
        throw std::runtime_error("not signed");
    std::string signature(length, '\0');
    if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(data.data()), data.size()) != 1)
        throw std::runtime_error("not signed");
    // A DER ECDSA signature can be shorter than that maximum, so the second call's length trims
    // the string.
    signature.resize(length);
    return signature;
}

void UpdateKey::writePrivatePem(const std::filesystem::path& file) const {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    // The null cipher writes the PEM unencrypted. The file is closed on the failure path too
    // before throwing.
    if (!out || PEM_write_PrivateKey(out, m_key, nullptr, nullptr, 0, nullptr, nullptr) != 1) {
        if (out)
            std::fclose(out);
        throw std::runtime_error("cannot write " + file.string());
    }
    std::fclose(out);
}

std::string manifestText(const std::string& versao, const std::string& instalador,
                         std::uint64_t tamanho, const std::string& sha256,
                         const std::string& produto) {
    // Each line ends with a newline. For example, tamanho 1024 gives the line "tamanho=1024".
    return "produto=" + produto + "\nversao=" + versao + "\ninstalador=" + instalador +
           "\ntamanho=" + std::to_string(tamanho) + "\nsha256=" + sha256 + "\n";
}

std::string sha256Hex(std::string_view data) {
    unsigned char digest[32];
    unsigned int length = 0;
    // The digest fills 32 bytes, and each byte becomes two hex digits, for 64 characters. The
    // `two` buffer holds two digits plus the terminating NUL.
    EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr);
    std::string text;
    char two[3];
    for (unsigned i = 0; i < length; ++i) {
        std::snprintf(two, sizeof two, "%02x", digest[i]);
        text += two;
    }
    return text;
}

}  // namespace corvexa::testing
