#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

// The two DER forms that come with ECDSA P-256: the public key as a
// SubjectPublicKeyInfo (what `openssl pkey -pubout -outform DER` writes,
// and what the program carries) and a signature as the SEQUENCE of r and s
// that `openssl dgst -sign` writes. OpenSSL takes both as they are; CNG
// wants the raw numbers, taken out here.
namespace corvexa::update {

// The key's point X||Y, when `spki` is exactly a P-256 key with an
// uncompressed point; nothing otherwise.
std::optional<std::array<unsigned char, 64>> p256PointOf(std::span<const unsigned char> spki);

// r||s, each as 32 big-endian bytes, when `der` is a strict DER SEQUENCE of
// two positive INTEGERs of at most 32 bytes each, with nothing after it;
// nothing otherwise.
std::optional<std::array<unsigned char, 64>> rawSignatureOf(std::string_view der);

}  // namespace corvexa::update
