// The marker scanner: any statement text; every marker found became one
// "?" and is a lower-case name.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "db/SqlMarkers.h"
#include "tests/fuzz/FuzzCheck.h"

// Counting '?' before and after replacement ties the difference to the marker count: each named
// marker must become exactly one '?', and any '?' already in the text must survive.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view sql(reinterpret_cast<const char*>(data), size);
    const corvexa::db::MarkedStatement marked = corvexa::db::replaceNamedMarkers(sql);
    const auto questionsBefore = std::count(sql.begin(), sql.end(), '?');
    const auto questionsAfter = std::count(marked.text.begin(), marked.text.end(), '?');
    // The size_t cast turns a negative difference, meaning lost question marks, into a huge value,
    // so that case fails too.
    FUZZ_CHECK(std::size_t(questionsAfter - questionsBefore) == marked.markers.size());
    for (const auto& name : marked.markers) {
        FUZZ_CHECK(!name.empty());
        FUZZ_CHECK(
            std::none_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; }));
    }
    return 0;
}
