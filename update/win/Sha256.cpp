/*
 * Computes SHA-256 with Windows CNG, keeping an algorithm provider and a hash handle in State. The
 * hash needs the provider, so it is created after the provider and destroyed before it. Construct
 * the object, call add any number of times, then call finish once. Each failing call throws with
 * the step's name and its status in hex.
 */
#include "update/Sha256.h"

#include <windows.h>

#include <bcrypt.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace corvexa::update {

namespace {

[[noreturn]] void fail(const char* step, NTSTATUS status) {
    char code[16];
    // For example, a status of 42 prints as 0x0000002a.
    std::snprintf(code, sizeof code, "0x%08lx", static_cast<unsigned long>(status));
    throw std::runtime_error(std::string("SHA-256 falhou (CNG ") + step + ": " + code + ")");
}

}  // namespace

struct Sha256::State {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
};

Sha256::Sha256() : m_state(std::make_unique<State>()) {
    NTSTATUS status =
        BCryptOpenAlgorithmProvider(&m_state->algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0);
    // An NTSTATUS below zero is an error; success and informational values are zero or above.
    if (status < 0)
        fail("BCryptOpenAlgorithmProvider", status);
    // The system keeps the hash object's memory itself (Windows 7 and later).
    status = BCryptCreateHash(m_state->algorithm, &m_state->hash, nullptr, 0, nullptr, 0, 0);
    if (status < 0) {
        // The constructor is throwing, so the destructor will not run and the provider must be
        // closed here.
        BCryptCloseAlgorithmProvider(m_state->algorithm, 0);
        fail("BCryptCreateHash", status);
    }
}

Sha256::~Sha256() {
    BCryptDestroyHash(m_state->hash);
    BCryptCloseAlgorithmProvider(m_state->algorithm, 0);
}

void Sha256::add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        // BCryptHashData takes a ULONG length, so large input goes in pieces of at most 2^30
        // bytes. For example, 3 GiB is hashed as three pieces.
        const ULONG piece = static_cast<ULONG>(std::min<std::size_t>(size, 1u << 30));
        // The API takes a non-const pointer, but the bytes are only read.
        const NTSTATUS status = BCryptHashData(m_state->hash, const_cast<PUCHAR>(bytes), piece, 0);
        if (status < 0)
            fail("BCryptHashData", status);
        bytes += piece;
        size -= piece;
    }
}

Sha256Digest Sha256::finish() {
    Sha256Digest digest{};
    const NTSTATUS status =
        BCryptFinishHash(m_state->hash, digest.data(), static_cast<ULONG>(digest.size()), 0);
    if (status < 0)
        fail("BCryptFinishHash", status);
    return digest;
}

}  // namespace corvexa::update
