/*
 * Converts an INI file's bytes to UTF-8 text and back, remembering the byte order mark the file
 * began with. decodeIni picks the form from the leading mark and turns UTF-16 units into UTF-8.
 * encodeIni writes the same mark and turns the text back into units. Lone surrogates travel as
 * their own three-byte forms, and the odd last byte of a UTF-16 file is kept aside, so the pair
 * reproduces the original bytes.
 */
#include "sync/settings/IniEncoding.h"

#include <cstdint>

namespace corvexa {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";
constexpr char32_t kReplacement = 0xFFFD;

// Standard UTF-8 layout by size. Example: U+00E9 is below 0x800, so it gives 0xC0|0x03 = 0xC3,
// then 0x80|0x29 = 0xA9.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // Surrogates too: a lone one read from UTF-16 must come back.
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

bool isHigh(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLow(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

std::string fromUtf16(std::string_view bytes, bool bigEndian) {
    auto unitAt = [&](size_t i) {
        const auto a = std::uint8_t(bytes[i]);
        const auto b = std::uint8_t(bytes[i + 1]);
        return char16_t(bigEndian ? (a << 8) | b : (b << 8) | a);
    };
    std::string out;
    out.reserve(bytes.size());
    // decodeIni has already removed any odd byte, so every unit read here has both its bytes.
    const size_t units = bytes.size() / 2;
    for (size_t i = 0; i < units; ++i) {
        const char16_t unit = unitAt(2 * i);
        // Only a high unit directly followed by a low one forms a pair. Example: D800 DC00 gives
        // 0x10000 + (0 << 10) + 0 = U+10000. Any other unit, a lone surrogate included, is written
        // alone.
        if (isHigh(unit) && i + 1 < units && isLow(unitAt(2 * i + 2))) {
            const char16_t low = unitAt(2 * i + 2);
            appendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (low - 0xDC00));
            ++i;
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

// One code point from UTF-8 at `i` (advanced past it); a three-byte
// surrogate form is taken as that unit; anything else invalid gives U+FFFD
// for one byte.
char32_t nextCodePoint(std::string_view text, size_t& i) {
    const auto lead = std::uint8_t(text[i]);
    int length = 0;
    char32_t cp = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, least = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    // A sequence cut off by the end of the text gives U+FFFD for its lead byte.
    if (i + length > text.size()) {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k < length; ++k) {
        const auto next = std::uint8_t(text[i + k]);
        if ((next & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    // Leads F5 to F7 pass the length test but produce values above 0x10FFFF, which are caught
    // here.
    if (cp < least || cp > 0x10FFFF) {
        ++i;
        return kReplacement;
    }
    i += length;
    return cp;
}

std::string toUtf16(std::string_view text, bool bigEndian) {
    std::string out;
    out.reserve(text.size() * 2);
    auto put = [&](char16_t unit) {
        const char high = char(unit >> 8);
        const char low = char(unit & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    };
    for (size_t i = 0; i < text.size();) {
        const char32_t cp = nextCodePoint(text, i);
        // Example: U+1F600 minus 0x10000 is 0xF600, giving high 0xD800 + 0x3D = D83D and low
        // 0xDC00 + 0x200 = DE00.
        if (cp >= 0x10000) {
            put(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
            put(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            put(char16_t(cp));
        }
    }
    return out;
}

}  // namespace

IniText decodeIni(std::string_view bytes) {
    IniText result;
    auto utf16 = [&](IniEncoding encoding, std::string_view mark) {
        result.encoding = encoding;
        bytes.remove_prefix(mark.size());
        // An odd count cannot be whole units, so the last byte is set aside in `oddByte` and
        // appended again by encodeIni.
        if (bytes.size() % 2 != 0) {
            result.oddByte = bytes.substr(bytes.size() - 1);
            bytes.remove_suffix(1);
        }
        result.text = fromUtf16(bytes, encoding == IniEncoding::Utf16Be);
    };
    if (bytes.starts_with(kUtf16LeBom)) {
        utf16(IniEncoding::Utf16Le, kUtf16LeBom);
    } else if (bytes.starts_with(kUtf16BeBom)) {
        utf16(IniEncoding::Utf16Be, kUtf16BeBom);
    } else if (bytes.starts_with(kUtf8Bom)) {
        result.encoding = IniEncoding::Utf8Bom;
        result.text = bytes.substr(kUtf8Bom.size());
    } else {
        // Without a mark the bytes are kept unchecked and unconverted, and encodeIni writes them
        // back as they are.
        result.text = bytes;
    }
    return result;
}

std::string encodeIni(const IniText& text) {
    switch (text.encoding) {
        case IniEncoding::Utf8Bom:
            return std::string(kUtf8Bom) + text.text;
        case IniEncoding::Utf16Le:
            return std::string(kUtf16LeBom) + toUtf16(text.text, false) + text.oddByte;
        case IniEncoding::Utf16Be:
            return std::string(kUtf16BeBom) + toUtf16(text.text, true) + text.oddByte;
        // Bytes returns the text as is. `oddByte` is only ever filled for UTF-16, so dropping it
        // here loses nothing.
        case IniEncoding::Bytes:
            break;
    }
    return text.text;
}

}  // namespace corvexa
