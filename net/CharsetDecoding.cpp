/*
 * Finds the charset declared in a Content-Type value and converts reply bytes from it into UTF-8.
 * charsetOf walks the parameters after each ';' and returns the first one named charset,
 * lower-cased, with quotes and blanks removed. toUtf8 normalises its label the same way and
 * matches it against fixed Latin-1 and Windows-1252 alias lists. It hands the bytes to the
 * matching converter, or to repairUtf8 for every other label. Because both trim and lower-case,
 * the output of charsetOf, or a raw label, can go to toUtf8 as is.
 */
#include "net/CharsetDecoding.h"

#include "core/TextEncoding.h"

#include <cctype>

namespace corvexa::net {
namespace {

constexpr std::string_view kBlanks = " \t\r\n";

// An empty or all-blank input gives an empty view; otherwise the view runs from the first to the
// last non-blank, so " utf-8\r\n" gives "utf-8".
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

enum class Charset { Utf8, Latin1, Windows1252 };

// Matching is exact, so labels must already be trimmed and lower-cased, as toUtf8 does before
// calling.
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
    // Text before the first ';' (the media type) is never examined. Each pass takes the text up to
    // the next ';' or the end: "text/html; Charset=\"UTF-8\"" gives the parameter "
    // Charset=\"UTF-8\"", the name "charset" and the value "utf-8".
    std::size_t start = contentType.find(';');
    while (start != std::string_view::npos) {
        const std::size_t end = contentType.find(';', start + 1);
        const auto param = contentType.substr(
            start + 1, end == std::string_view::npos ? std::string_view::npos : end - start - 1);
        const auto equals = param.find('=');
        if (equals != std::string_view::npos &&
            lowerAscii(trim(param.substr(0, equals))) == "charset") {
            auto value = trim(param.substr(equals + 1));
            // One pair of quotes is removed only when both ends have one; blanks inside them are
            // trimmed afterwards.
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
                value = value.substr(1, value.size() - 2);
            }
            return lowerAscii(trim(value));
        }
        start = end;
    }
    return {};
}

std::string toUtf8(std::string_view bytes, std::string_view charset) {
    switch (charsetFromLabel(lowerAscii(trim(charset)))) {
        case Charset::Latin1:
            return latin1ToUtf8(bytes);
        case Charset::Windows1252:
            return windows1252ToUtf8(bytes);
        case Charset::Utf8:
            break;
    }
    return repairUtf8(bytes);
}

}  // namespace corvexa::net
