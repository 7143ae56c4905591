/*
 * Helpers on top of Sha256: one hashes a whole buffer with a single add, the other writes a digest
 * as 64 lower-case hex digits, high nibble first.
 */
#include "update/Sha256.h"

namespace corvexa::update {

Sha256Digest sha256Of(std::string_view data) {
    Sha256 hash;
    hash.add(data.data(), data.size());
    return hash.finish();
}

std::string hexOf(const Sha256Digest& digest) {
    constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char byte : digest) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0f];
    }
    return text;
}

}  // namespace corvexa::update
