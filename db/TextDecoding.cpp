/*
 * Chooses a decoder from a Firebird character-set name and turns column bytes into UTF-8 with it.
 */
#include "db/TextDecoding.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "core/TextEncoding.h"

namespace corvexa::db {

// Compared in upper case, so win1252 and Latin1 match; ISO8859_1 and LATIN1 share one decoder, and
// UTF8, empty and any other name give Utf8.
SourceCharset charsetFromName(std::string_view name) {
    std::string upper(name);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (upper == "WIN1252")
        return SourceCharset::Win1252;
    if (upper == "ISO8859_1" || upper == "LATIN1")
        return SourceCharset::Latin1;
    return SourceCharset::Utf8;
}

bool isKnownCharset(std::string_view name) {
    std::string upper(name);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper.empty() || upper == "WIN1252" || upper == "ISO8859_1" || upper == "LATIN1" ||
           upper == "UTF8";
}

std::string toUtf8(std::string_view bytes, SourceCharset from) {
    const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                   [](char c) { return static_cast<std::uint8_t>(c) < 0x80; });
    // Bytes below 0x80 mean the same in all three encodings, so pure ASCII is returned as is,
    // without decoding.
    if (ascii)
        return std::string(bytes);
    switch (from) {
        case SourceCharset::Win1252:
            return windows1252ToUtf8(bytes);
        case SourceCharset::Latin1:
            return latin1ToUtf8(bytes);
        case SourceCharset::Utf8:
            break;
    }
    // Utf8 breaks out of the switch to here, so UTF-8 input still has its bad sequences repaired.
    return repairUtf8(bytes);
}

}  // namespace corvexa::db
