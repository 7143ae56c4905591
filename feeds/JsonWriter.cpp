#include "feeds/JsonWriter.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

#include "core/JsonEscape.h"

namespace corvexa::feeds {

namespace {

constexpr int kSignificantDigits = 15;
// Below 10^-4 in magnitude the exponent form is used.
constexpr int kSmallestPlainExponent = -4;

}  // namespace

void appendJsonString(std::string& out, std::string_view text) {
    out += '"';
    appendJsonEscaped(out, text, Solidus::Escaped);
    out += '"';
}

namespace {

using Magnitude = unsigned __int128;

// 10^15: magnitudes below it have at most 15 digits and need no rounding.
constexpr Magnitude kFirstSixteenDigitMagnitude = 1'000'000'000'000'000;

// Writes the decimal digits of m ending at `end`; returns where they start.
char* writeDigitsBackwards(char* end, Magnitude m) {
    // 64-bit division while the value fits: most numbers never leave it.
    while (m > UINT64_MAX) {
        *--end = static_cast<char>('0' + static_cast<int>(m % 10));
        m /= 10;
    }
    auto small = static_cast<std::uint64_t>(m);
    do {
        *--end = static_cast<char>('0' + static_cast<int>(small % 10));
        small /= 10;
    } while (small != 0);
    return end;
}

}  // namespace

void appendJsonNumber(std::string& out, const Decimal& value) {
    const auto magnitudeOf = [](const Decimal& d) {
        return d.isNegative() ? static_cast<Magnitude>(-d.units())
                              : static_cast<Magnitude>(d.units());
    };
    const Decimal rounded = magnitudeOf(value) < kFirstSixteenDigitMagnitude
                                ? value
                                : value.roundedToSignificant(kSignificantDigits);
    if (rounded.isZero()) {
        out += '0';
        return;
    }
    // The significant digits, and the power of ten of the first one.
    char buffer[48];
    char* const digitsEnd = buffer + sizeof buffer;
    const char* digits = writeDigitsBackwards(digitsEnd, magnitudeOf(rounded));
    const auto count = static_cast<int>(digitsEnd - digits);
    const int exponent = count - 1 - rounded.scale();
    std::string_view significant(digits, static_cast<std::size_t>(count));
    significant.remove_suffix(significant.size() - 1 - significant.find_last_not_of('0'));

    if (rounded.isNegative()) {
        out += '-';
    }
    if (exponent >= kSignificantDigits || exponent < kSmallestPlainExponent) {
        out += significant[0];
        if (significant.size() > 1) {
            out += '.';
            out.append(significant, 1);
        }
        out += 'E';
        char text[16];
        out.append(text, std::to_chars(text, text + sizeof text, exponent).ptr);
    } else if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += significant;
    } else {
        const auto wholeDigits = static_cast<std::size_t>(exponent) + 1;
        if (significant.size() <= wholeDigits) {
            out += significant;
            out.append(wholeDigits - significant.size(), '0');
        } else {
            out.append(significant, 0, wholeDigits);
            out += '.';
            out.append(significant, wholeDigits);
        }
    }
}

std::string formatJsonNumber(const Decimal& value) {
    std::string text;
    appendJsonNumber(text, value);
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

namespace {

#ifdef __linux__
// Asks for the body's room in 2 MB pages: a large body is otherwise faulted
// in 4 KB at a time, thousands of faults per feed call. Only whole huge pages
// inside the buffer are marked; the system may ignore the advice.
void adviseHugePages(char* data, std::size_t size) {
    constexpr std::uintptr_t kHugePage = 2 * 1024 * 1024;
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kHugePage - 1) & ~(kHugePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kHugePage - 1);
    if (end > begin) {
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
}
#else
void adviseHugePages(char*, std::size_t) {}
#endif

}  // namespace

void JsonWriter::growRoom() {
    m_out.reserve(std::max(m_out.capacity() * 4, m_out.size() + kItemRoom));
    adviseHugePages(m_out.data(), m_out.capacity());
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

void JsonWriter::encodedKey(std::string_view keyWithColon) {
    beforeValue();
    m_out += keyWithColon;
    m_afterKey = true;
}

void JsonWriter::string(std::string_view text) {
    beforeValue();
    appendJsonString(m_out, text);
}

void JsonWriter::number(const Decimal& value) {
    beforeValue();
    appendJsonNumber(m_out, value);
}

void JsonWriter::dateTime(const DateTime& value) {
    beforeValue();
    // Digits and separators only: nothing to escape.
    m_out += '"';
    appendIsoDateTime(m_out, value);
    m_out += '"';
}

void JsonWriter::time(const DateTime& value) {
    beforeValue();
    m_out += '"';
    appendHhMmSs(m_out, value);
    m_out += '"';
}

}  // namespace corvexa::feeds
