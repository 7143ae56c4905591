#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace corvexa::update {

// What a published version announces, in the small UTF-8 text that
// scripts/publish-update writes and signs: one "key=value" a line (LF or
// CRLF), blank lines and lines starting with '#' ignored, keys unknown to
// this version ignored:
//   produto=Corvexa
//   versao=1.0.1.0
//   instalador=Corvexa-Setup-1.0.1.0.exe   (or an https:// address)
//   tamanho=8123456
//   sha256=<64 hexadecimal digits>
struct Manifest {
    std::string produto;
    std::string versao;
    std::vector<unsigned> version;  // versao's numbers
    // An https:// address, or a plain file name that lives beside the
    // manifest (letters, digits, '.', '_' and '-'; not starting with '.').
    std::string instalador;
    std::uint64_t tamanho = 0;
    std::string sha256;  // lower case
};

// Why a text is not a manifest, in Portuguese.
class ManifestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Each of the five keys exactly once, each value well formed; throws
// ManifestError otherwise. Values are taken as written (no blanks trimmed).
Manifest parseManifest(std::string_view text);

// The installer's absolute address: `instalador` itself when it is an
// address, else the file name put in the place of the manifest's own name
// in `manifestUrl` (its query dropped).
std::string installerAddress(const Manifest& manifest, const std::string& manifestUrl);

}  // namespace corvexa::update
