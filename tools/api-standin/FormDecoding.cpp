/*
 * Splits an application/x-www-form-urlencoded body into name/value pairs in the order they appear.
 * Each half is decoded by decodeComponent only after the split, so an encoded "&" or "=" (%26,
 * %3D) stays inside its field.
 */
#include "tools/api-standin/FormDecoding.h"

namespace corvexa::standin {
namespace {

// Returns the digit's value 0–15 for either letter case, or -1, which decodeComponent reads as
// "not an escape".
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string decodeComponent(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            // Example: "a%2Fb+c" gives "a/b c". "%zz", or a "%4" at the very end, is copied
            // unchanged.
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> decodeForm(std::string_view body) {
    std::vector<std::pair<std::string, std::string>> fields;
    while (!body.empty()) {
        const auto amp = body.find('&');
        const auto pair = body.substr(0, amp);
        body = amp == std::string_view::npos ? std::string_view{} : body.substr(amp + 1);
        // Empty pairs, as from "a=1&&b" or a trailing "&", add no field.
        if (pair.empty()) {
            continue;
        }
        // Only the first "=" splits, so "k=a=b" gives key "k" and value "a=b". A bare "flag" gets
        // an empty value.
        const auto equals = pair.find('=');
        if (equals == std::string_view::npos) {
            fields.emplace_back(decodeComponent(pair), std::string{});
        } else {
            fields.emplace_back(decodeComponent(pair.substr(0, equals)),
                                decodeComponent(pair.substr(equals + 1)));
        }
    }
    return fields;
}

}  // namespace corvexa::standin
