/*
 * Checks an ECDSA P-256 signature with Windows CNG. The DER key becomes its point and the DER
 * signature becomes the 64-byte r-then-s form. The point goes into a public key blob, and the
 * SHA-256 of the data is verified against that key. Each failed step returns false.
 */
#include "update/SignatureCheck.h"

#include <windows.h>

#include <bcrypt.h>

#include <algorithm>
#include <vector>

#include "update/EcdsaDer.h"
#include "update/Sha256.h"

namespace corvexa::update {

bool signatureVerifies(std::span<const unsigned char> publicKey, std::string_view data,
                       std::string_view signature) {
    const auto point = p256PointOf(publicKey);
    const auto raw = rawSignatureOf(signature);
    if (!point || !raw)
        return false;

    // BCRYPT_ECCPUBLIC_BLOB: the header, then X and Y.
    std::vector<unsigned char> blob(sizeof(BCRYPT_ECCKEY_BLOB) + point->size());
    // The header gives the P-256 public key magic and 32 bytes per coordinate.
    BCRYPT_ECCKEY_BLOB header{BCRYPT_ECDSA_PUBLIC_P256_MAGIC, 32};
    std::copy_n(reinterpret_cast<const unsigned char*>(&header), sizeof header, blob.begin());
    std::copy(point->begin(), point->end(), blob.begin() + sizeof header);

    BCRYPT_ALG_HANDLE algorithm = nullptr;
    if (BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_ECDSA_P256_ALGORITHM, nullptr, 0) < 0)
        return false;
    BCRYPT_KEY_HANDLE key = nullptr;
    bool verified = false;
    if (BCryptImportKeyPair(algorithm, nullptr, BCRYPT_ECCPUBLIC_BLOB, &key, blob.data(),
                            static_cast<ULONG>(blob.size()), 0) >= 0) {
        Sha256Digest digest = sha256Of(data);
        // Copied because BCryptVerifySignature takes a non-const pointer.
        std::array<unsigned char, 64> rs = *raw;
        // Only a status of 0 counts; a signature that does not match gives a nonzero status and so
        // false.
        verified =
            BCryptVerifySignature(key, nullptr, digest.data(), static_cast<ULONG>(digest.size()),
                                  rs.data(), static_cast<ULONG>(rs.size()), 0) == 0;
        BCryptDestroyKey(key);
    }
    // The provider is closed on both paths; the key is destroyed only when it was imported.
    BCryptCloseAlgorithmProvider(algorithm, 0);
    return verified;
}

}  // namespace corvexa::update
