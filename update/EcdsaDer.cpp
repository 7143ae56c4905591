#include "update/EcdsaDer.h"

#include <algorithm>
#include <cstddef>

namespace corvexa::update {

namespace {

// SEQUENCE { SEQUENCE { id-ecPublicKey, prime256v1 }, BIT STRING (0 unused
// bits, 0x04 = uncompressed point) }: everything before X||Y.
constexpr unsigned char kP256Prefix[] = {0x30, 0x59, 0x30, 0x13, 0x06, 0x07, 0x2a, 0x86, 0x48,
                                         0xce, 0x3d, 0x02, 0x01, 0x06, 0x08, 0x2a, 0x86, 0x48,
                                         0xce, 0x3d, 0x03, 0x01, 0x07, 0x03, 0x42, 0x00, 0x04};

// One INTEGER at `at`, its value right-aligned into `out` (32 bytes).
bool readInteger(std::string_view der, std::size_t& at, unsigned char* out) {
    if (at + 2 > der.size() || static_cast<unsigned char>(der[at]) != 0x02)
        return false;
    const std::size_t length = static_cast<unsigned char>(der[at + 1]);
    at += 2;
    // Short-form length only: an integer of P-256 is at most 33 bytes.
    if (length == 0 || length > 33 || at + length > der.size())
        return false;
    std::string_view value = der.substr(at, length);
    at += length;
    const auto first = static_cast<unsigned char>(value[0]);
    if (first & 0x80)
        return false;  // negative
    if (first == 0x00) {
        // A leading zero only where the next byte would read as negative.
        if (value.size() == 1 || !(static_cast<unsigned char>(value[1]) & 0x80))
            return false;
        value.remove_prefix(1);
    }
    if (value.size() > 32)
        return false;
    std::fill(out, out + 32, 0);
    std::copy(value.begin(), value.end(), out + (32 - value.size()));
    return true;
}

}  // namespace

std::optional<std::array<unsigned char, 64>> p256PointOf(std::span<const unsigned char> spki) {
    if (spki.size() != sizeof kP256Prefix + 64 ||
        !std::equal(std::begin(kP256Prefix), std::end(kP256Prefix), spki.begin()))
        return std::nullopt;
    std::array<unsigned char, 64> point{};
    std::copy(spki.begin() + sizeof kP256Prefix, spki.end(), point.begin());
    return point;
}

std::optional<std::array<unsigned char, 64>> rawSignatureOf(std::string_view der) {
    if (der.size() < 2 || static_cast<unsigned char>(der[0]) != 0x30)
        return std::nullopt;
    const std::size_t length = static_cast<unsigned char>(der[1]);
    if (length >= 0x80 || 2 + length != der.size())
        return std::nullopt;
    std::array<unsigned char, 64> raw{};
    std::size_t at = 2;
    if (!readInteger(der, at, raw.data()) || !readInteger(der, at, raw.data() + 32) ||
        at != der.size())
        return std::nullopt;
    return raw;
}

}  // namespace corvexa::update
