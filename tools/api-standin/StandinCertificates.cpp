/*
 * Builds a fresh test PKI in memory: a self-signed P-256 CA and a server certificate that the CA
 * signs for the given host. Helpers make keys and bare certificates, add v3 extensions and sign
 * them. Signing is retried until both halves of the ECDSA signature are 32 bytes long. Only the CA
 * certificate leaves as PEM. The CA key is freed when makeStandinCertificates returns, so nothing
 * else can be signed with it.
 */
#include "tools/api-standin/StandinCertificates.h"

#include <arpa/inet.h>
#include <openssl/ecdsa.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <cstdint>
#include <stdexcept>

namespace corvexa::standin {
namespace {

// Reports the earliest error waiting in OpenSSL's error queue, or "unknown error" when the queue
// is empty.
[[noreturn]] void fail(const std::string& step) {
    char text[256] = "unknown error";
    if (const unsigned long code = ERR_get_error(); code != 0) {
        ERR_error_string_n(code, text, sizeof text);
    }
    throw std::runtime_error("test certificate: " + step + ": " + text);
}

KeyPtr newKey() {
    // P-256 keys are made in microseconds, so every test can have its own CA.
    KeyPtr key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
    if (!key) {
        fail("key generation");
    }
    return key;
}

std::int64_t randomSerial() {
    std::uint64_t value = 0;
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&value), sizeof value) != 1) {
        fail("random serial");
    }
    // The shift clears the top bit, so the signed value is not negative. Setting the lowest bit
    // makes it odd, so it cannot be zero.
    return static_cast<std::int64_t>(value >> 1) | 1;  // positive, never zero
}

X509Ptr newCertificate(const std::string& commonName, EVP_PKEY* key) {
    X509Ptr cert(X509_new(), &X509_free);
    // Version value 2 means an X.509 v3 certificate. The certificate is valid from one hour before
    // now until seven days from now.
    if (!cert || X509_set_version(cert.get(), 2) != 1 ||
        ASN1_INTEGER_set_int64(X509_get_serialNumber(cert.get()), randomSerial()) != 1 ||
        X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600) == nullptr ||
        X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7L * 24 * 3600) == nullptr ||
        X509_set_pubkey(cert.get(), key) != 1 ||
        X509_NAME_add_entry_by_txt(X509_get_subject_name(cert.get()), "CN", MBSTRING_UTF8,
                                   reinterpret_cast<const unsigned char*>(commonName.c_str()), -1,
                                   -1, 0) != 1) {
        fail("certificate fields");
    }
    return cert;
}

void addExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The issuer and subject in the context let "hash" and "keyid:always" find the keys they are
    // derived from.
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    if (extension == nullptr) {
        fail("extension " + value);
    }
    // X509_add_ext stores its own copy, so the local extension is freed whether or not adding
    // succeeded.
    const int added = X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
    if (added != 1) {
        fail("extension " + value);
    }
}

// Whether both halves of the certificate's ECDSA signature take their full
// 32 bytes. Wine's certificate checks refuse a signature whose r or s is
// shorter (about one in 128), which would fail the Windows checks at random.
bool fullLengthSignature(const X509* cert) {
    const ASN1_BIT_STRING* signature = nullptr;
    X509_get0_signature(&signature, nullptr, cert);
    const unsigned char* der = signature->data;
    ECDSA_SIG* parsed = d2i_ECDSA_SIG(nullptr, &der, signature->length);
    if (parsed == nullptr)
        return false;
    const BIGNUM* r = nullptr;
    const BIGNUM* s = nullptr;
    ECDSA_SIG_get0(parsed, &r, &s);
    // A P-256 signature half is at most 32 bytes. A value with leading zero bytes has fewer.
    const bool full = BN_num_bytes(r) == 32 && BN_num_bytes(s) == 32;
    ECDSA_SIG_free(parsed);
    return full;
}

void sign(X509* cert, X509* issuer, EVP_PKEY* issuerKey) {
    if (X509_set_issuer_name(cert, X509_get_subject_name(issuer)) != 1)
        fail("signing");
    // Each signature is new (ECDSA signs with a random number).
    for (int attempt = 0; attempt < 64; ++attempt) {
        // Extensions must all be added before this call, since the signature covers them and a
        // later change would make it invalid.
        if (X509_sign(cert, issuerKey, EVP_sha256()) == 0)
            fail("signing");
        if (fullLengthSignature(cert))
            return;
    }
    fail("signing with a full-length signature");
}

std::string subjectAltName(const std::string& host) {
    if (host == "localhost") {
        return "DNS:localhost,IP:127.0.0.1";
    }
    in_addr address{};
    const bool isIp = inet_pton(AF_INET, host.c_str(), &address) == 1;
    return (isIp ? "IP:" : "DNS:") + host;
}

std::string toPem(X509* cert) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
    if (!bio || PEM_write_bio_X509(bio.get(), cert) != 1) {
        fail("PEM output");
    }
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

}  // namespace

StandinCertificates makeStandinCertificates(const std::string& serverHost) {
    const KeyPtr caKey = newKey();
    const X509Ptr ca = newCertificate("Corvexa API stand-in test CA", caKey.get());
    addExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    // The CA's subject key identifier must exist before the server's "keyid:always" authority key
    // identifier, which copies it from the issuer and fails without it.
    addExtension(ca.get(), ca.get(), NID_subject_key_identifier, "hash");
    // The CA is its own issuer, so sign() sets the issuer name to its own subject.
    sign(ca.get(), ca.get(), caKey.get());

    StandinCertificates result;
    result.serverKey = newKey();
    result.serverCertificate = newCertificate(serverHost, result.serverKey.get());
    X509* server = result.serverCertificate.get();
    addExtension(server, ca.get(), NID_basic_constraints, "critical,CA:FALSE");
    addExtension(server, ca.get(), NID_key_usage, "critical,digitalSignature");
    addExtension(server, ca.get(), NID_ext_key_usage, "serverAuth");
    addExtension(server, ca.get(), NID_subject_alt_name, subjectAltName(serverHost));
    addExtension(server, ca.get(), NID_subject_key_identifier, "hash");
    addExtension(server, ca.get(), NID_authority_key_identifier, "keyid:always");
    sign(server, ca.get(), caKey.get());

    result.caPem = toPem(ca.get());
    return result;
}

}  // namespace corvexa::standin
