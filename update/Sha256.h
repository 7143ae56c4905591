#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace corvexa::update {

using Sha256Digest = std::array<unsigned char, 32>;

// SHA-256 fed in pieces: OpenSSL here, CNG (BCrypt) on Windows.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void add(const void* data, std::size_t size);
    // The digest of everything added; the object is spent afterwards.
    Sha256Digest finish();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

Sha256Digest sha256Of(std::string_view data);

// Lower-case hexadecimal, as manifests write it.
std::string hexOf(const Sha256Digest& digest);

}  // namespace corvexa::update
