/*
 * Writes text as the body of a JSON string. appendJsonEscaped scans for bytes that needsEscape
 * flags and hands only those to appendEscaped. Every other byte is copied in runs.
 */
#include "core/JsonEscape.h"

#include <cstdio>

namespace corvexa {

namespace {

bool needsEscape(char c, Solidus solidus) {
    return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20 ||
           (c == '/' && solidus == Solidus::Escaped);
}

void appendEscaped(std::string& out, char c) {
    switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '/':
            out += "\\/";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\r':
            out += "\\r";
            break;
        default: {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x",
                          static_cast<unsigned>(static_cast<unsigned char>(c)));
            out += escaped;
        }
    }
}

}  // namespace

void appendJsonEscaped(std::string& out, std::string_view text, Solidus solidus) {
    // Runs that need no escape are copied whole: the feeds of whole
    // histories write millions of strings.
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!needsEscape(text[i], solidus))
            continue;
        // Example: with Solidus::Escaped, "a/b" appends "a", then "\/", then the tail "b" after
        // the loop.
        out.append(text, start, i - start);
        appendEscaped(out, text[i]);
        start = i + 1;
    }
    out.append(text, start, text.size() - start);
}

}  // namespace corvexa
