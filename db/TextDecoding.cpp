#include "db/TextDecoding.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

namespace corvexa::db {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// 0x80..0x9F of Windows-1252; 0 marks the five unassigned bytes.
constexpr std::array<char32_t, 32> kWin1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void appendUtf8(std::string& out, char32_t cp) {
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

// Length of the valid UTF-8 sequence at the start of `s`, or 0.
std::size_t validSequence(std::string_view s) {
    const auto b = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
    const std::uint8_t lead = b(0);
    if (lead < 0x80) return 1;
    std::size_t length;
    char32_t min;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, min = 0x10000;
    } else {
        return 0;
    }
    if (s.size() < length) return 0;
    char32_t cp = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((b(i) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

std::string sanitizeUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        const std::size_t n = validSequence(bytes);
        if (n == 0) {
            appendUtf8(out, kReplacement);
            bytes.remove_prefix(1);
        } else {
            out.append(bytes.substr(0, n));
            bytes.remove_prefix(n);
        }
    }
    return out;
}

std::string singleByteToUtf8(std::string_view bytes, bool win1252) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        char32_t cp = byte;
        if (win1252 && byte >= 0x80 && byte <= 0x9F) {
            cp = kWin1252High[byte - 0x80];
            if (cp == 0) cp = kReplacement;
        }
        appendUtf8(out, cp);
    }
    return out;
}

}  // namespace

SourceCharset charsetFromName(std::string_view name) {
    std::string upper(name);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (upper == "WIN1252") return SourceCharset::Win1252;
    if (upper == "ISO8859_1" || upper == "LATIN1") return SourceCharset::Latin1;
    return SourceCharset::Utf8;
}

std::string toUtf8(std::string_view bytes, SourceCharset from) {
    const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                   [](char c) { return static_cast<std::uint8_t>(c) < 0x80; });
    if (ascii) return std::string(bytes);
    switch (from) {
        case SourceCharset::Win1252:
            return singleByteToUtf8(bytes, true);
        case SourceCharset::Latin1:
            return singleByteToUtf8(bytes, false);
        case SourceCharset::Utf8:
            break;
    }
    return sanitizeUtf8(bytes);
}

}  // namespace corvexa::db
