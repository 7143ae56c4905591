/*
 * Builds an application/x-www-form-urlencoded body from ordered name and value pairs, with "&"
 * before every pair but the first. appendEncoded escapes each byte on its own, so the UTF-8 text
 * "a b/é" becomes "a+b%2F%C3%A9". An empty field list gives an empty body.
 */
#include "net/FormEncoding.h"

namespace corvexa::net {
namespace {

bool keptAsIs(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' ||
           c == '-' || c == '.' || c == '_';
}

void appendEncoded(std::string& out, const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (keptAsIs(c)) {
            out += ch;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
}

}  // namespace

std::string encodeForm(const FormFields& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty()) {
            body += '&';
        }
        appendEncoded(body, name);
        body += '=';
        appendEncoded(body, value);
    }
    return body;
}

}  // namespace corvexa::net
