#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvexa::testing {

// A strict JSON reader for checking documents: it keeps members in their
// order and fails on anything RFC 8259 does not allow.
struct JsonValue {
    enum class Kind { Object, Array, String, Number, Literal };
    Kind kind = Kind::Literal;
    std::string text;  // decoded string, number as written, or the literal
    std::vector<std::pair<std::string, JsonValue>> members;
    std::vector<JsonValue> items;

    // Throws std::out_of_range for a missing key or index.
    const JsonValue& operator[](std::string_view key) const;
    const JsonValue& operator[](std::size_t index) const;
};

struct JsonError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

JsonValue parseJson(std::string_view text);

// The tree without the values: {key:shape,...}, [shape,...], s for a string,
// n for a number, the literal itself otherwise.
std::string shapeOf(const JsonValue& value);

}  // namespace corvexa::testing
