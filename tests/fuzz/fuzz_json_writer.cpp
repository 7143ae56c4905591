// The JSON writer: any text as a string value and, when it parses, as a
// number; the string form holds no raw control character and its quotes
// are balanced by escapes.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/Decimal.h"
#include "feeds/JsonWriter.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

// Walks a JSON string literal; true when it is one literal, whole.
bool oneStringLiteral(std::string_view json) {
    if (json.size() < 2 || json.front() != '"' || json.back() != '"')
        return false;
    for (std::size_t i = 1; i + 1 < json.size(); ++i) {
        const unsigned char c = json[i];
        if (c < 0x20 || c == '"')
            return false;
        if (c == '\\') {
            ++i;
            if (i + 1 >= json.size())
                return false;
            if (json[i] == 'u')
                i += 4;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string literal;
    corvexa::feeds::appendJsonString(literal, text);
    FUZZ_CHECK(oneStringLiteral(literal));

    std::string body;
    corvexa::feeds::JsonWriter json(body);
    json.beginObject();
    json.key(text);
    json.beginArray();
    json.string(text);
    if (const auto value = corvexa::Decimal::parse(text)) {
        // A value that rounds past the range is refused by an exception.
        try {
            const std::string number = corvexa::feeds::formatJsonNumber(*value);
            FUZZ_CHECK(!number.empty() && number.find_first_of("\" ") == std::string::npos);
            json.number(*value);
        } catch (const std::overflow_error&) {
        }
    }
    json.endArray();
    json.endObject();
    FUZZ_CHECK(body.front() == '{' && body.back() == '}');
    return 0;
}
