#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvexa::standin {

// A parsed JSON value. Numbers keep the text they were written with, so a
// money value is shown exactly as it arrived; objects keep their member order.
struct JsonValue {
    enum class Type { Null, Boolean, Number, String, Array, Object };

    Type type = Type::Null;
    bool boolean = false;
    std::string text;  // String: the decoded UTF-8 text; Number: as written
    std::vector<JsonValue> items;
    std::vector<std::pair<std::string, JsonValue>> members;

    bool isNull() const { return type == Type::Null; }
    bool isObject() const { return type == Type::Object; }
    bool isArray() const { return type == Type::Array; }

    // The member's value, or a null value when this is no object or lacks it.
    const JsonValue& operator[](std::string_view key) const;
    // A number, or a string that holds one (the dashboard quotes some counts).
    bool hasNumber() const;
    double number() const;  // 0 when hasNumber() is false
};

class JsonError : public std::runtime_error {
public:
    JsonError(const std::string& message, std::size_t offset);
    std::size_t offset() const { return m_offset; }

private:
    std::size_t m_offset;
};

struct JsonOptions {
    // A value slot left empty ("a": , ...) reads as null instead of failing:
    // the dashboard document has one wherever a metric gave no text.
    bool emptyValuesAsNull = false;
};

// RFC 8259 JSON (one value, whitespace around it allowed). Throws JsonError
// naming the byte offset of the fault.
JsonValue parseJson(std::string_view text, JsonOptions options = {});

}  // namespace corvexa::standin
