/*
 * Parses JSON text by recursive descent. A Parser holds the text, a read position and the options,
 * and throws JsonError at the first fault. document() reads one value and then demands that only
 * blanks remain. Numbers are checked by numberLength but stored as their original text.
 * JsonValue's lookup and number accessors work on that text later, so a number is converted only
 * when it is asked for.
 */
#include "tools/api-standin/JsonValue.h"

#include <charconv>
#include <cstdint>

namespace corvexa::standin {
namespace {

// Deep enough for any document the program sends; bounded so a hostile
// body cannot exhaust the stack.
constexpr int kMaxDepth = 64;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The length of the JSON number at the start of text, or 0 when none is.
std::size_t numberLength(std::string_view text) {
    // Follows the JSON number grammar: an optional minus, then either a lone "0" or a run of
    // digits, an optional fraction and an optional exponent. Example: "-12.5e3," gives 7. "1." and
    // "1e" give 0. "01" gives 1, so the parser later stops at the "1" as unexpected text.
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-')
        ++i;
    if (i < text.size() && text[i] == '0') {
        ++i;
    } else if (i < text.size() && isDigit(text[i])) {
        while (i < text.size() && isDigit(text[i]))
            ++i;
    } else {
        return 0;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (i >= text.size() || !isDigit(text[i]))
            return 0;
        while (i < text.size() && isDigit(text[i]))
            ++i;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (i >= text.size() || !isDigit(text[i]))
            return 0;
        while (i < text.size() && isDigit(text[i]))
            ++i;
    }
    return i;
}

void appendUtf8(std::string& out, std::uint32_t code) {
    // Encodes one code point as one to four UTF-8 bytes. Example: 0xE9 has 0xE9 >> 6 = 3, giving
    // 0xC3, and 0xE9 & 0x3F = 0x29, giving 0xA9.
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

class Parser {
public:
    Parser(std::string_view text, JsonOptions options) : m_text(text), m_options(options) {}

    // Trailing blanks are skipped first, so "  {}\n" is accepted while "{} x" fails at the offset
    // of "x".
    JsonValue document() {
        JsonValue value = parseValue(0);
        skipBlanks();
        if (m_pos != m_text.size())
            fail("unexpected text after the value");
        return value;
    }

private:
    // The offset is the current read position, so each message points at the byte where reading
    // stopped.
    [[noreturn]] void fail(const std::string& what) const { throw JsonError(what, m_pos); }

    void skipBlanks() {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' ||
                                         m_text[m_pos] == '\n' || m_text[m_pos] == '\r'))
            ++m_pos;
    }

    // A NUL result stands for end of text. No branch of the parser accepts it, so it always leads
    // to a failure message.
    char peek() const { return m_pos < m_text.size() ? m_text[m_pos] : '\0'; }

    void expect(char c) {
        if (peek() != c)
            fail(std::string("expected '") + c + "'");
        ++m_pos;
    }

    // Dispatches on the first byte after blanks. A value that is neither container, string, number
    // nor literal keeps the default type Null, which is how the "null" literal and the empty slot
    // produce their value.
    JsonValue parseValue(int depth) {
        if (depth > kMaxDepth)
            fail("nested too deeply");
        skipBlanks();
        JsonValue value;
        const char c = peek();
        if (c == '{') {
            parseObject(value, depth);
        } else if (c == '[') {
            parseArray(value, depth);
        } else if (c == '"') {
            value.type = JsonValue::Type::String;
            value.text = parseString();
        } else if (c == '-' || isDigit(c)) {
            const std::size_t length = numberLength(m_text.substr(m_pos));
            if (length == 0)
                fail("malformed number");
            value.type = JsonValue::Type::Number;
            value.text = std::string(m_text.substr(m_pos, length));
            m_pos += length;
        } else if (m_text.substr(m_pos, 4) == "true" || m_text.substr(m_pos, 5) == "false") {
            value.type = JsonValue::Type::Boolean;
            value.boolean = c == 't';
            m_pos += value.boolean ? 4 : 5;
        } else if (m_text.substr(m_pos, 4) == "null") {
            m_pos += 4;
        } else if (m_options.emptyValuesAsNull && (c == ',' || c == '}' || c == ']')) {
            // An empty slot: the null value, and the separator stays unread.
        } else {
            fail(m_pos >= m_text.size() ? "unexpected end of text" : "unexpected character");
        }
        return value;
    }

    void parseObject(JsonValue& value, int depth) {
        value.type = JsonValue::Type::Object;
        expect('{');
        skipBlanks();
        if (peek() == '}') {
            ++m_pos;
            return;
        }
        for (;;) {
            skipBlanks();
            if (peek() != '"')
                fail("expected a member name");
            std::string key = parseString();
            skipBlanks();
            expect(':');
            // Members are appended in the order read, and duplicate names are all kept. operator[]
            // later returns the first match.
            value.members.emplace_back(std::move(key), parseValue(depth + 1));
            skipBlanks();
            if (peek() == '}') {
                ++m_pos;
                return;
            }
            expect(',');
        }
    }

    void parseArray(JsonValue& value, int depth) {
        value.type = JsonValue::Type::Array;
        expect('[');
        skipBlanks();
        if (peek() == ']') {
            ++m_pos;
            return;
        }
        for (;;) {
            // Every item is a full value at depth + 1, so blanks and nesting inside arrays follow
            // the same rules as at the top.
            value.items.push_back(parseValue(depth + 1));
            skipBlanks();
            if (peek() == ']') {
                ++m_pos;
                return;
            }
            expect(',');
        }
    }

    std::uint32_t hex4() {
        // The escape needs four bytes left. Each one is then shifted into code four bits at a
        // time, so "00e9" gives 0xE9.
        if (m_pos + 4 > m_text.size())
            fail("short \\u escape");
        std::uint32_t code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = m_text[m_pos++];
            code <<= 4;
            if (isDigit(c))
                code |= static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                code |= static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                code |= static_cast<std::uint32_t>(c - 'A' + 10);
            else
                fail("bad \\u escape");
        }
        return code;
    }

    std::string parseString() {
        expect('"');
        std::string out;
        for (;;) {
            // Bytes other than quote, backslash and control characters are copied as they are, so
            // multi-byte UTF-8 passes through unchanged.
            if (m_pos >= m_text.size())
                fail("unterminated string");
            const char c = m_text[m_pos];
            if (c == '"') {
                ++m_pos;
                return out;
            }
            // Raw bytes below 0x20 must be escaped in JSON, so a literal newline inside a string
            // is refused.
            if (static_cast<unsigned char>(c) < 0x20)
                fail("control character in a string");
            ++m_pos;
            if (c != '\\') {
                out += c;
                continue;
            }
            const char escape = peek();
            ++m_pos;
            switch (escape) {
                case '"':
                case '\\':
                case '/':
                    out += escape;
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
                case 'u': {
                    std::uint32_t code = hex4();
                    if (code >= 0xD800 && code <= 0xDBFF) {
                        if (m_text.substr(m_pos, 2) != "\\u")
                            fail("lone surrogate");
                        m_pos += 2;
                        const std::uint32_t low = hex4();
                        if (low < 0xDC00 || low > 0xDFFF)
                            fail("lone surrogate");
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    } else if (code >= 0xDC00 && code <= 0xDFFF) {
                        fail("lone surrogate");
                    }
                    appendUtf8(out, code);
                    break;
                }
                default:
                    // Steps back so the failure offset points at the escape letter rather than
                    // past it. An escape at the very end reads NUL and lands here too.
                    --m_pos;
                    fail("bad escape");
            }
        }
    }

    std::string_view m_text;
    JsonOptions m_options;
    std::size_t m_pos = 0;
};

}  // namespace

// The offset is appended to the message, for example "expected ':' at byte 12", and is also kept
// for offset().
JsonError::JsonError(const std::string& message, std::size_t offset)
    : std::runtime_error(message + " at byte " + std::to_string(offset)), m_offset(offset) {}

// Searches the members in order. A non-object has no members, so it also gets the shared static
// null, which lives for the whole program and can be returned by reference.
const JsonValue& JsonValue::operator[](std::string_view key) const {
    static const JsonValue kNull;
    for (const auto& [name, value] : members) {
        if (name == key)
            return value;
    }
    return kNull;
}

// The whole text must match the number grammar, so a string "12" counts while "12 " or "" does
// not.
bool JsonValue::hasNumber() const {
    return (type == Type::Number || type == Type::String) && !text.empty() &&
           numberLength(text) == text.size();
}

// from_chars leaves value untouched when it fails, for example when the number is out of range, so
// such a number also reads as 0.
double JsonValue::number() const {
    double value = 0;
    if (hasNumber())
        std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

JsonValue parseJson(std::string_view text, JsonOptions options) {
    return Parser(text, options).document();
}

}  // namespace corvexa::standin
