/*
 * Makes outside bytes into valid UTF-8. walkUtf8 splits bytes into whole UTF-8 sequences and
 * maximal invalid subparts; repairUtf8 and escapedForTerminal each decide what to write for either
 * kind. The single-byte decoders map each byte to a code point and encode it with appendCodePoint.
 */
#include "core/TextEncoding.h"

#include <array>

namespace corvexa {
namespace {

// Example: U+00E9 is below 0x800, so it becomes 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
void appendCodePoint(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// 0x80..0x9F of windows-1252; the five bytes it leaves undefined keep their
// C1 control, as Windows itself decodes them.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::string fromSingleByte(std::string_view bytes, bool windows1252) {
    std::string out;
    // Bytes from 0x80 up grow to two or three bytes; this is only a starting size.
    out.reserve(bytes.size() + bytes.size() / 4);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        char32_t cp = b;
        // Outside 0x80..0x9F, and for Latin-1 always, the byte's value is its code point.
        if (windows1252 && b >= 0x80 && b <= 0x9F) {
            cp = kWindows1252High[b - 0x80];
        }
        appendCodePoint(out, cp);
    }
    return out;
}

// Calls `valid` with each whole UTF-8 sequence and `invalid` with each
// maximal invalid subpart, in order.
template <typename Valid, typename Invalid>
void walkUtf8(std::string_view bytes, Valid valid, Invalid invalid) {
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    auto byteAt = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    while (i < n) {
        const unsigned char lead = byteAt(i);
        if (lead < 0x80) {
            valid(bytes.substr(i, 1));
            ++i;
            continue;
        }
        // Length and the allowed range of the second byte, which rules out
        // overlong forms, surrogates and code points above U+10FFFF.
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        // Leads 0x80..0xC1 and 0xF5..0xFF keep length 0, so they are taken alone, one byte, as an
        // invalid subpart.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0;
            if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            if (lead == 0xF4)
                high = 0x8F;
        }
        // Counts the lead plus each continuation byte that fits, stopping at the first misfit or
        // the input's end. A sequence cut short at the end is thus one invalid subpart.
        std::size_t taken = 1;
        if (length != 0) {
            while (taken < length && i + taken < n) {
                const unsigned char b = byteAt(i + taken);
                const bool fits = taken == 1 ? (b >= low && b <= high) : (b >= 0x80 && b <= 0xBF);
                if (!fits) {
                    break;
                }
                ++taken;
            }
        }
        if (length != 0 && taken == length) {
            valid(bytes.substr(i, length));
        } else {
            // Example: E2 82 41. E2 wants three bytes, 82 fits, 41 does not, so taken is 2. "E2
            // 82" is one invalid subpart, and 41 then starts anew.
            invalid(bytes.substr(i, taken));
        }
        i += taken;
    }
}

void appendEscaped(std::string& out, unsigned char byte) {
    constexpr char kHex[] = "0123456789ABCDEF";
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
}

}  // namespace

std::string repairUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    walkUtf8(
        bytes, [&](std::string_view sequence) { out.append(sequence); },
        [&](std::string_view) { out += "\xEF\xBF\xBD"; });
    return out;
}

std::string escapedForTerminal(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    walkUtf8(
        bytes,
        [&](std::string_view sequence) {
            const auto first = static_cast<unsigned char>(sequence.front());
            // Tab and newline are escaped too, so each output line matches one input line.
            if (sequence.size() == 1 && (first < 0x20 || first == 0x7F)) {
                appendEscaped(out, first);
            } else {
                out.append(sequence);
            }
        },
        [&](std::string_view part) {
            // Each invalid byte is written in uppercase hex: E2 82 becomes "\xE2\x82".
            for (const char c : part)
                appendEscaped(out, static_cast<unsigned char>(c));
        });
    return out;
}

std::string latin1ToUtf8(std::string_view bytes) {
    return fromSingleByte(bytes, false);
}

std::string windows1252ToUtf8(std::string_view bytes) {
    return fromSingleByte(bytes, true);
}

}  // namespace corvexa
