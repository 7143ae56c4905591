/*
 * Checks an ECDSA P-256 signature over SHA-256 of the data with OpenSSL, taking the key as
 * SubjectPublicKeyInfo DER. Each failed step returns false.
 */
#include "update/SignatureCheck.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>

#include "update/EcdsaDer.h"

namespace corvexa::update {

bool signatureVerifies(std::span<const unsigned char> publicKey, std::string_view data,
                       std::string_view signature) {
    // The same keys and signature encodings as CNG's side takes.
    if (!p256PointOf(publicKey) || !rawSignatureOf(signature))
        return false;
    // d2i_PUBKEY moves the pointer it is given, hence a copy. The deleters free the key and
    // context on every return.
    const unsigned char* at = publicKey.data();
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        d2i_PUBKEY(nullptr, &at, static_cast<long>(publicKey.size())), &EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                    &EVP_MD_CTX_free);
    if (!key || !context ||
        EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1)
        return false;
    // The signature bytes are passed on as received. Only 1 counts as verified; 0 and negative
    // error values both give false.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                            signature.size(), reinterpret_cast<const unsigned char*>(data.data()),
                            data.size()) == 1;
}

}  // namespace corvexa::update
