// Decimal parsing: any text; what parses prints in forms that parse back to
// the same value; parsing never throws.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "core/Decimal.h"
#include "tests/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto value = corvexa::Decimal::parse(text);
    if (!value)
        return 0;
    const auto plain = corvexa::Decimal::parse(value->toString());
    FUZZ_CHECK(plain && *plain == *value);
    const auto shortest = corvexa::Decimal::parse(value->toShortString());
    FUZZ_CHECK(shortest && *shortest == *value);
    // Rounding up past the range is reported by an exception, by design.
    try {
        (void)value->roundedToScale(2);
        (void)value->roundedToSignificant(15);
    } catch (const std::overflow_error&) {
    }
    (void)value->truncatedToInt();
    (void)value->toDouble();
    return 0;
}
