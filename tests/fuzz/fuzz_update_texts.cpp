// What the update reads from a server before or after checking it: the
// signature's DER (read before anything is verified) and the manifest.
// Neither crashes on any bytes; what they take holds its rules.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tests/fuzz/FuzzCheck.h"
#include "update/EcdsaDer.h"
#include "update/Manifest.h"
#include "update/Version.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    if (const auto raw = corvexa::update::rawSignatureOf(bytes)) {
        // SEQUENCE and two INTEGERs of at most 33 bytes each.
        FUZZ_CHECK(bytes.size() >= 8 && bytes.size() <= 72);
        FUZZ_CHECK(std::any_of(raw->begin(), raw->begin() + 32, [](unsigned char c) { return c; }));
        FUZZ_CHECK(std::any_of(raw->begin() + 32, raw->end(), [](unsigned char c) { return c; }));
    }

    try {
        const corvexa::update::Manifest manifest = corvexa::update::parseManifest(bytes);
        FUZZ_CHECK(!manifest.produto.empty());
        FUZZ_CHECK(manifest.tamanho > 0);
        FUZZ_CHECK(manifest.sha256.size() == 64);
        FUZZ_CHECK(manifest.sha256.find_first_not_of("0123456789abcdef") == std::string::npos);
        const auto version = corvexa::update::parseVersion(manifest.versao);
        FUZZ_CHECK(version && *version == manifest.version);
        FUZZ_CHECK(corvexa::update::compareVersions(manifest.version, manifest.version) == 0);
        const std::string address =
            corvexa::update::installerAddress(manifest, "https://atualiza.exemplo.com.br/a/b.txt");
        FUZZ_CHECK(address.find("://") != std::string::npos);
    } catch (const corvexa::update::ManifestError&) {
    }
    return 0;
}
