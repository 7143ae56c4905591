#include "net/CharsetDecoding.h"

#include <array>
#include <cctype>

namespace corvexa::net {
namespace {

constexpr std::string_view kBlanks = " \t\r\n";

std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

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
    out.reserve(bytes.size() + bytes.size() / 4);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        char32_t cp = b;
        if (windows1252 && b >= 0x80 && b <= 0x9F) {
            cp = kWindows1252High[b - 0x80];
        }
        appendCodePoint(out, cp);
    }
    return out;
}

enum class Charset { Utf8, Latin1, Windows1252 };

Charset charsetFromLabel(std::string_view label) {
    static constexpr std::string_view kLatin1[] = {"iso-8859-1", "iso8859-1", "iso_8859-1",
                                                   "latin1",     "latin-1",   "l1"};
    static constexpr std::string_view kWindows1252[] = {"windows-1252", "cp1252", "x-cp1252"};
    for (const auto name : kLatin1) {
        if (label == name) {
            return Charset::Latin1;
        }
    }
    for (const auto name : kWindows1252) {
        if (label == name) {
            return Charset::Windows1252;
        }
    }
    // utf-8, us-ascii (a subset of it) and anything unknown.
    return Charset::Utf8;
}

}  // namespace

std::string charsetOf(std::string_view contentType) {
    std::size_t start = contentType.find(';');
    while (start != std::string_view::npos) {
        const std::size_t end = contentType.find(';', start + 1);
        const auto param = contentType.substr(
            start + 1, end == std::string_view::npos ? std::string_view::npos : end - start - 1);
        const auto equals = param.find('=');
        if (equals != std::string_view::npos &&
            lowerAscii(trim(param.substr(0, equals))) == "charset") {
            auto value = trim(param.substr(equals + 1));
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
                value = value.substr(1, value.size() - 2);
            }
            return lowerAscii(trim(value));
        }
        start = end;
    }
    return {};
}

std::string repairUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    auto byteAt = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    while (i < n) {
        const unsigned char lead = byteAt(i);
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++i;
            continue;
        }
        // Length and the allowed range of the second byte, which rules out
        // overlong forms, surrogates and code points above U+10FFFF.
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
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
            out.append(bytes.substr(i, length));
        } else {
            out += "\xEF\xBF\xBD";
        }
        i += taken;
    }
    return out;
}

std::string toUtf8(std::string_view bytes, std::string_view charset) {
    switch (charsetFromLabel(lowerAscii(trim(charset)))) {
        case Charset::Latin1:
            return fromSingleByte(bytes, false);
        case Charset::Windows1252:
            return fromSingleByte(bytes, true);
        case Charset::Utf8:
            break;
    }
    return repairUtf8(bytes);
}

}  // namespace corvexa::net
