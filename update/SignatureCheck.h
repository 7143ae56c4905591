#pragma once

#include <span>
#include <string_view>

namespace corvexa::update {

// Whether `signature` (DER, as `openssl dgst -sha256 -sign` writes it) is
// an ECDSA P-256 signature over the SHA-256 of `data`, made with the private
// half of `publicKey` (a SubjectPublicKeyInfo, DER). OpenSSL here, CNG
// (BCryptVerifySignature) on Windows. A key that is not P-256, or a
// signature that is not well formed, never verifies.
bool signatureVerifies(std::span<const unsigned char> publicKey, std::string_view data,
                       std::string_view signature);

}  // namespace corvexa::update
