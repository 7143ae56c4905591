/*
 * Decides from a DLL's raw bytes whether it is an x64 Firebird client of major version 3 or later,
 * without loading it. checkClientFile runs its checks in order: MZ start, PE signature at the
 * offset stored at 0x3C, machine field, then the first VS_FIXEDFILEINFO signature found anywhere
 * in the file. It returns at the first check that fails, with a Portuguese reason for the log; on
 * success `what` carries the dotted version.
 */
#include "packaging/windows/ClientFileCheck.h"

#include <cstdint>

namespace corvexa::setup {

namespace {

// Little-endian: bytes 64 86 00 00 at `at` give 0x00008664. The caller must leave four readable
// bytes from `at`.
std::uint32_t read32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

constexpr std::uint16_t kMachineAmd64 = 0x8664;
constexpr std::uint16_t kMachineI386 = 0x014C;
// VS_FIXEDFILEINFO starts with this signature, then the structure's own
// version, then the file version (major.minor, then build.revision).
constexpr char kFixedInfoSignature[] = "\xBD\x04\xEF\xFE";

}  // namespace

ClientFileVerdict checkClientFile(std::string_view bytes) {
    if (bytes.size() < 0x40 || bytes.substr(0, 2) != "MZ")
        return {false, "não é uma DLL do Windows"};
    const std::uint32_t pe = read32(bytes, 0x3C);
    if (pe > bytes.size() - 6 || bytes.substr(pe, 4) != std::string_view("PE\0\0", 4))
        return {false, "não é uma DLL do Windows"};
    const auto machine = static_cast<std::uint16_t>(read32(bytes, pe + 4) & 0xFFFF);
    if (machine == kMachineI386)
        return {false, "é de 32 bits (o Corvexa é de 64 bits)"};
    if (machine != kMachineAmd64)
        return {false, "não é de 64 bits para x64"};

    const std::size_t info = bytes.find(std::string_view(kFixedInfoSignature, 4));
    if (info == std::string_view::npos || info + 16 > bytes.size())
        return {false, "não tem a versão do Firebird no recurso de versão"};
    // High 0x00030000 and low 0x000B8365 give "3.0.11.33637", and major 3 passes the check below.
    const std::uint32_t high = read32(bytes, info + 8);
    const std::uint32_t low = read32(bytes, info + 12);
    const std::string version = std::to_string(high >> 16) + "." + std::to_string(high & 0xFFFF) +
                                "." + std::to_string(low >> 16) + "." +
                                std::to_string(low & 0xFFFF);
    if ((high >> 16) < 3)
        return {false,
                "é do Firebird " + version + " (o Corvexa precisa do cliente 3 ou mais novo)"};
    return {true, "64 bits, versão " + version};
}

}  // namespace corvexa::setup
