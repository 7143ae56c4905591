// The INI reader: any bytes are a document; read and written without a
// change they come back byte for byte, and a set value reads back.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "sync/settings/IniFile.h"
#include "tests/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    corvexa::IniFile ini = corvexa::IniFile::parse(bytes);
    FUZZ_CHECK(ini.text() == bytes);

    for (const std::string& section : ini.sections()) {
        for (const auto& [key, value] : ini.entries(section)) {
            (void)ini.get(section, key);
        }
    }
    try {
        ini.set("config", "tempo", "15");
        ini.set("config", "email", "loja@exemplo.com.br");
        FUZZ_CHECK(ini.get("config", "tempo") == "15");
        const corvexa::IniFile again = corvexa::IniFile::parse(ini.text());
        FUZZ_CHECK(again.get("config", "email") == "loja@exemplo.com.br");
        FUZZ_CHECK(again.encoding() == ini.encoding());
    } catch (const std::invalid_argument&) {
        FUZZ_CHECK(false);  // the names and values above are always valid
    }
    return 0;
}
