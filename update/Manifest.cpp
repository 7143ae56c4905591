/*
 * Parses and validates the signed key=value manifest text. parseManifest splits the text into
 * lines and keeps only the five known keys in a map; a repeated known key is an error, while an
 * unknown key is skipped. It then requires all five keys and checks each value with the helpers
 * below. installerAddress resolves a plain installer name against the manifest's own URL.
 */
#include "update/Manifest.h"

#include <algorithm>
#include <map>
#include <optional>

#include "update/Version.h"

namespace corvexa::update {

namespace {

// These are the keys that are read and required; their order sets which missing key is reported
// first.
constexpr std::string_view kKeys[] = {"produto", "versao", "instalador", "tamanho", "sha256"};

// Only ASCII letters, digits, '.', '_' and '-' are allowed, so a name can hold no slash, backslash
// or colon.
bool isPlainFileName(std::string_view name) {
    return !name.empty() && name.front() != '.' &&
           std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '_' || c == '-';
           });
}

std::optional<std::uint64_t> parseSize(std::string_view text) {
    // Up to 18 digits cannot overflow 64 bits.
    if (text.empty() || text.size() > 18 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // Digits build up from left to right: "812" gives 8, then 81, then 812. Zero passes here and
    // is rejected by the caller.
    std::uint64_t value = 0;
    for (char c : text)
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    return value;
}

std::optional<std::string> parseSha256(std::string_view text) {
    if (text.size() != 64)
        return std::nullopt;
    std::string lower(text);
    for (char& c : lower) {
        // Upper-case A-F is folded to lower case before the digit test, so the stored value
        // compares equal to hexOf output.
        if (c >= 'A' && c <= 'F')
            c = static_cast<char>(c - 'A' + 'a');
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return std::nullopt;
    }
    return lower;
}

}  // namespace

Manifest parseManifest(std::string_view text) {
    std::map<std::string, std::string, std::less<>> values;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line needs no trailing newline: npos empties text and ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        const std::size_t equals = line.find('=');
        // Only the first 80 characters of the offending line go into the message.
        if (equals == std::string_view::npos)
            throw ManifestError("linha sem '=': " + std::string(line.substr(0, 80)));
        const std::string_view key = line.substr(0, equals);
        // Unknown keys are skipped before the duplicate test, so they may repeat freely.
        if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys))
            continue;
        // emplace keeps the first value and returns false for a second one, so two versao lines
        // throw.
        if (!values.emplace(key, line.substr(equals + 1)).second)
            throw ManifestError("a chave " + std::string(key) + " aparece mais de uma vez");
    }
    for (std::string_view key : kKeys) {
        if (values.find(key) == values.end())
            throw ManifestError("falta a chave " + std::string(key));
    }

    Manifest manifest;
    manifest.produto = values.find("produto")->second;
    if (manifest.produto.empty())
        throw ManifestError("produto vazio");
    manifest.versao = values.find("versao")->second;
    const auto version = parseVersion(manifest.versao);
    if (!version)
        throw ManifestError("versao inválida: " + manifest.versao);
    manifest.version = *version;
    manifest.instalador = values.find("instalador")->second;
    // Any value containing :// is treated as an address here; its https scheme is checked later by
    // UpdateCheck.
    if (manifest.instalador.find("://") == std::string::npos &&
        !isPlainFileName(manifest.instalador))
        throw ManifestError("instalador não é um endereço nem um nome de arquivo: " +
                            manifest.instalador);
    const std::string& size = values.find("tamanho")->second;
    const auto tamanho = parseSize(size);
    // A size of zero is refused along with unparsable text.
    if (!tamanho || *tamanho == 0)
        throw ManifestError("tamanho inválido: " + size);
    manifest.tamanho = *tamanho;
    const std::string& sha = values.find("sha256")->second;
    const auto sha256 = parseSha256(sha);
    if (!sha256)
        throw ManifestError("sha256 inválido (são 64 dígitos hexadecimais): " + sha);
    manifest.sha256 = *sha256;
    return manifest;
}

std::string installerAddress(const Manifest& manifest, const std::string& manifestUrl) {
    if (manifest.instalador.find("://") != std::string::npos)
        return manifest.instalador;
    // The query and fragment are cut first, so a '/' inside them is not taken as the path's last
    // slash.
    std::string base = manifestUrl.substr(0, manifestUrl.find_first_of("?#"));
    const std::size_t authority = base.find("://");
    const std::size_t slash = base.rfind('/');
    if (authority == std::string::npos || slash < authority + 3)
        return base + "/" + manifest.instalador;
    return base.substr(0, slash + 1) + manifest.instalador;
}

}  // namespace corvexa::update
