// The reply decoding: any bytes in any declared charset come out as valid
// UTF-8 (repairing valid UTF-8 changes nothing).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/TextEncoding.h"
#include "net/CharsetDecoding.h"
#include "tests/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    static constexpr std::string_view kCharsets[] = {
        "", "utf-8", "us-ascii", "iso-8859-1", "windows-1252", "latin1", "x-unknown"};
    const std::string_view charset = kCharsets[data[0] % std::size(kCharsets)];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::string text = corvexa::net::toUtf8(bytes, charset);
    FUZZ_CHECK(corvexa::repairUtf8(text) == text);
    FUZZ_CHECK(corvexa::latin1ToUtf8(bytes).size() >= bytes.size());
    const std::string w1252 = corvexa::windows1252ToUtf8(bytes);
    FUZZ_CHECK(corvexa::repairUtf8(w1252) == w1252);
    // The same bytes read as a Content-Type value.
    (void)corvexa::net::charsetOf(bytes);
    return 0;
}
