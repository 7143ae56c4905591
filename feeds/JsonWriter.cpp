#include "feeds/JsonWriter.h"

#include <cstdio>

namespace corvexa::feeds {

namespace {

constexpr int kSignificantDigits = 15;
// Below 10^-4 in magnitude the exponent form is used.
constexpr int kSmallestPlainExponent = -4;

}  // namespace

namespace {

bool needsEscape(char c) {
    return c == '"' || c == '\\' || c == '/' || static_cast<unsigned char>(c) < 0x20;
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
            // Written escaped so that the body is always valid JSON.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x",
                          static_cast<unsigned>(static_cast<unsigned char>(c)));
            out += escaped;
        }
    }
}

}  // namespace

void appendJsonString(std::string& out, std::string_view text) {
    out += '"';
    // Runs that need no escape are copied whole: bodies of whole histories
    // are millions of strings.
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!needsEscape(text[i]))
            continue;
        out.append(text, start, i - start);
        appendEscaped(out, text[i]);
        start = i + 1;
    }
    out.append(text, start, text.size() - start);
    out += '"';
}

std::string formatJsonNumber(const Decimal& value) {
    const Decimal rounded = value.roundedToSignificant(kSignificantDigits);
    if (rounded.isZero()) {
        return "0";
    }
    // The significant digits, and the power of ten of the first one.
    std::string digits;
    for (const char c : rounded.toString()) {
        if (c >= '0' && c <= '9' && !(digits.empty() && c == '0')) {
            digits += c;
        }
    }
    const int exponent = static_cast<int>(digits.size()) - 1 - rounded.scale();
    digits.erase(digits.find_last_not_of('0') + 1);

    std::string text = rounded.isNegative() ? "-" : "";
    if (exponent >= kSignificantDigits || exponent < kSmallestPlainExponent) {
        text += digits[0];
        if (digits.size() > 1) {
            text += '.';
            text.append(digits, 1);
        }
        text += 'E';
        text += std::to_string(exponent);
    } else if (exponent < 0) {
        text += "0.";
        text.append(static_cast<std::size_t>(-exponent - 1), '0');
        text += digits;
    } else {
        const auto wholeDigits = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= wholeDigits) {
            text += digits;
            text.append(wholeDigits - digits.size(), '0');
        } else {
            text.append(digits, 0, wholeDigits);
            text += '.';
            text.append(digits, wholeDigits);
        }
    }
    return text;
}

void JsonWriter::beforeValue() {
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_containerHasItems.empty()) {
        if (m_containerHasItems.back()) {
            m_out += ',';
        }
        m_containerHasItems.back() = true;
    }
}

void JsonWriter::beginObject() {
    beforeValue();
    m_out += '{';
    m_containerHasItems.push_back(false);
}

void JsonWriter::endObject() {
    m_containerHasItems.pop_back();
    m_out += '}';
}

void JsonWriter::beginArray() {
    beforeValue();
    m_out += '[';
    m_containerHasItems.push_back(false);
}

void JsonWriter::endArray() {
    m_containerHasItems.pop_back();
    m_out += ']';
}

void JsonWriter::key(std::string_view name) {
    beforeValue();
    appendJsonString(m_out, name);
    m_out += ':';
    m_afterKey = true;
}

void JsonWriter::string(std::string_view text) {
    beforeValue();
    appendJsonString(m_out, text);
}

void JsonWriter::number(const Decimal& value) {
    beforeValue();
    m_out += formatJsonNumber(value);
}

void JsonWriter::dateTime(const DateTime& value) {
    beforeValue();
    appendJsonString(m_out, formatIsoDateTime(value));
}

void JsonWriter::time(const DateTime& value) {
    beforeValue();
    appendJsonString(m_out, formatHhMmSs(value));
}

}  // namespace corvexa::feeds
