#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/DateTime.h"
#include "core/Decimal.h"

namespace corvexa::feeds {

// A compact JSON writer that appends straight to the body it is given, so a
// feed never holds its rows twice (no tree of values is built). Members stay
// in the order they are written; commas are placed by the writer.
class JsonWriter {
public:
    explicit JsonWriter(std::string& out) : m_out(out) {}

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(std::string_view name);
    // A key already written as JSON with its colon ("\"name\":"), for
    // writers that repeat the same keys on every item.
    void encodedKey(std::string_view keyWithColon);

    // For an array item the caller writes itself, braces included: places
    // the comma before it and returns the body to append the item to.
    std::string& rawItem() {
        beforeValue();
        return m_out;
    }

    void string(std::string_view text);
    void number(const Decimal& value);
    void dateTime(const DateTime& value);  // "yyyy-mm-dd hh:nn:ss"
    void time(const DateTime& value);      // "hh:nn:ss"

    // For writers of long arrays, before each item: when the body is about
    // to fill up, its room grows fourfold rather than doubling, so a large
    // body is copied and faulted in far less often. Room never written is
    // address space only, not resident memory.
    void makeRoom() {
        if (m_out.capacity() - m_out.size() < kItemRoom)
            growRoom();
    }

private:
    static constexpr std::size_t kItemRoom = 4096;
    void beforeValue();
    void growRoom();

    std::string& m_out;
    std::vector<bool> m_containerHasItems;
    bool m_afterKey = false;
};

// The string with its quotes, escaped as appendJsonEscaped does with the
// solidus escaped: \" \\ \/ \b \t \n \f \r, \u00xx for the other characters
// below 32, everything else (UTF-8 letters too) unchanged.
void appendJsonString(std::string& out, std::string_view text);

// The general format with 15 significant digits: 125.5, 100, 0.25, -3.1;
// exponent form beyond 15 integer digits or below 0.0001 (1E15, 5E-5).
std::string formatJsonNumber(const Decimal& value);
void appendJsonNumber(std::string& out, const Decimal& value);

}  // namespace corvexa::feeds
