/*
 * Parses JSON text into a JsonValue tree by recursive descent, and renders a tree's shape without
 * its values. Reader walks a string_view with a single cursor, m_pos. Each parse method starts at
 * the cursor and leaves it just past what it read. element trims whitespace on both sides, so the
 * container methods can test the next character directly. Every error throws JsonError with the
 * offset reached, the lookup operators search a parsed tree, and shapeOf turns a tree into a
 * compact string for comparing documents by structure.
 */
#include "tests/support/JsonTree.h"

#include <cstdint>

namespace corvexa::testing {

namespace {

class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    // The whole text must be a single value. For "1 2", element reads 1, skips the blank and stops
    // at offset 2, so this check fails.
    JsonValue document() {
        JsonValue value = element();
        if (m_pos != m_text.size()) {
            fail("text after the value");
        }
        return value;
    }

private:
    JsonValue element() {
        skipBlanks();
        JsonValue value = bareValue();
        skipBlanks();
        return value;
    }

    // Chooses by the first character only. Anything that is not a container, string or literal
    // goes to number, which reports its own failure.
    JsonValue bareValue() {
        if (m_pos >= m_text.size()) {
            fail("value expected");
        }
        switch (m_text[m_pos]) {
            case '{':
                return object();
            case '[':
                return array();
            case '"': {
                JsonValue v;
                v.kind = JsonValue::Kind::String;
                v.text = string();
                return v;
            }
            case 't':
                return literal("true");
            case 'f':
                return literal("false");
            case 'n':
                return literal("null");
            default:
                return number();
        }
    }

    JsonValue object() {
        JsonValue v;
        v.kind = JsonValue::Kind::Object;
        ++m_pos;
        skipBlanks();
        // An empty object returns here with no members; the loop below always expects a name
        // first.
        if (peek() == '}') {
            ++m_pos;
            return v;
        }
        for (;;) {
            skipBlanks();
            if (peek() != '"') {
                fail("member name expected");
            }
            std::string key = string();
            skipBlanks();
            expect(':');
            // Duplicate names are kept as separate members in document order, and operator[] then
            // finds the first one.
            v.members.emplace_back(std::move(key), element());
            // After a comma the loop requires a name, so a trailing comma before '}' fails as
            // "member name expected".
            if (peek() == ',') {
                ++m_pos;
                continue;
            }
            expect('}');
            return v;
        }
    }

    JsonValue array() {
        JsonValue v;
        v.kind = JsonValue::Kind::Array;
        ++m_pos;
        skipBlanks();
        if (peek() == ']') {
            ++m_pos;
            return v;
        }
        for (;;) {
            // element skips blanks on both sides, so in "[1 , 2]" the cursor rests on ',' and then
            // on ']'. A trailing comma makes element meet ']' and fail in number.
            v.items.push_back(element());
            if (peek() == ',') {
                ++m_pos;
                continue;
            }
            expect(']');
            return v;
        }
    }

    std::string string() {
        expect('"');
        std::string out;
        for (;;) {
            if (m_pos >= m_text.size()) {
                fail("unterminated string");
            }
            const char c = m_text[m_pos++];
            if (c == '"') {
                return out;
            }
            // JSON requires raw characters below 0x20 to be escaped, so a literal tab or newline
            // inside a string is an error.
            if (static_cast<unsigned char>(c) < 0x20) {
                fail("control character inside a string");
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            // A backslash at the very end of the text yields '\0', which falls to "bad escape"
            // instead of reading past the text.
            const char e = m_pos < m_text.size() ? m_text[m_pos++] : '\0';
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    out += e;
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u':
                    out += codeUnit();
                    break;
                default:
                    fail("bad escape");
            }
        }
    }

    // Enough for the documents under test: code points below 0x80 only.
    char codeUnit() {
        // Exactly four hex digits must follow; fewer left in the text fails before any is read.
        if (m_pos + 4 > m_text.size()) {
            fail("short \\u escape");
        }
        std::uint32_t code = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = m_text[m_pos++];
            code <<= 4;
            if (h >= '0' && h <= '9') {
                code |= static_cast<std::uint32_t>(h - '0');
            } else if (h >= 'a' && h <= 'f') {
                code |= static_cast<std::uint32_t>(h - 'a' + 10);
            } else if (h >= 'A' && h <= 'F') {
                code |= static_cast<std::uint32_t>(h - 'A' + 10);
            } else {
                fail("bad hex digit");
            }
        }
        if (code >= 0x80) {
            fail("\\u escape beyond ASCII not supported here");
        }
        return static_cast<char>(code);
    }

    // Checks the number grammar without converting, and keeps the text as written. A leading zero
    // takes no more digits, so for "01" this returns "0" and document then fails on the text after
    // the value.
    JsonValue number() {
        const std::size_t start = m_pos;
        if (peek() == '-') {
            ++m_pos;
        }
        if (peek() == '0') {
            ++m_pos;
        } else if (isDigit(peek())) {
            digits();
        } else {
            fail("number expected");
        }
        if (peek() == '.') {
            ++m_pos;
            if (!isDigit(peek())) {
                fail("digit expected after the point");
            }
            digits();
        }
        if (peek() == 'e' || peek() == 'E') {
            ++m_pos;
            if (peek() == '+' || peek() == '-') {
                ++m_pos;
            }
            if (!isDigit(peek())) {
                fail("digit expected in the exponent");
            }
            digits();
        }
        JsonValue v;
        v.kind = JsonValue::Kind::Number;
        v.text = std::string(m_text.substr(start, m_pos - start));
        return v;
    }

    JsonValue literal(std::string_view word) {
        // substr stops at the end of the text, so a cut-off "tru" compares unequal and fails
        // instead of overrunning.
        if (m_text.substr(m_pos, word.size()) != word) {
            fail("unknown literal");
        }
        m_pos += word.size();
        JsonValue v;
        v.kind = JsonValue::Kind::Literal;
        v.text = std::string(word);
        return v;
    }

    void digits() {
        while (isDigit(peek())) {
            ++m_pos;
        }
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    void skipBlanks() {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' ||
                                         m_text[m_pos] == '\n' || m_text[m_pos] == '\r')) {
            ++m_pos;
        }
    }

    char peek() const { return m_pos < m_text.size() ? m_text[m_pos] : '\0'; }

    void expect(char c) {
        if (peek() != c) {
            fail(std::string("'") + c + "' expected");
        }
        ++m_pos;
    }

    [[noreturn]] void fail(const std::string& what) const {
        throw JsonError(what + " at offset " + std::to_string(m_pos));
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

}  // namespace

// A linear search that returns the first member with that name.
const JsonValue& JsonValue::operator[](std::string_view key) const {
    for (const auto& [name, value] : members) {
        if (name == key) {
            return value;
        }
    }
    throw std::out_of_range("no member " + std::string(key));
}

// vector::at throws std::out_of_range for an index past the end.
const JsonValue& JsonValue::operator[](std::size_t index) const {
    return items.at(index);
}

JsonValue parseJson(std::string_view text) {
    return Reader(text).document();
}

// Example: {"a":[1,"x"],"b":null} becomes {a:[n,s],b:null}. Member names are written back as
// decoded, and literals keep their own word.
std::string shapeOf(const JsonValue& value) {
    std::string out;
    switch (value.kind) {
        case JsonValue::Kind::Object:
            out += '{';
            for (std::size_t i = 0; i < value.members.size(); ++i) {
                out += (i ? "," : "") + value.members[i].first + ':' +
                       shapeOf(value.members[i].second);
            }
            out += '}';
            break;
        case JsonValue::Kind::Array:
            out += '[';
            for (std::size_t i = 0; i < value.items.size(); ++i) {
                out += (i ? "," : "") + shapeOf(value.items[i]);
            }
            out += ']';
            break;
        case JsonValue::Kind::String:
            out = "s";
            break;
        case JsonValue::Kind::Number:
            out = "n";
            break;
        case JsonValue::Kind::Literal:
            out = value.text;
            break;
    }
    return out;
}

}  // namespace corvexa::testing
