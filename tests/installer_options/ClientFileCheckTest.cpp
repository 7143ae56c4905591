// What the installer reads from an fbclient.dll found on the PC before it
// takes it: the PE machine field and the version resource's file version.
#include "packaging/windows/ClientFileCheck.h"

#include <gmock/gmock.h>

#include <cstdint>

namespace corvexa::setup {
namespace {

using ::testing::HasSubstr;

void put32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A DLL's bytes as far as the check reads them: the DOS header pointing at
// the PE header with `machine`, and somewhere later a VS_FIXEDFILEINFO with
// file version major.minor.build.revision (none when major is negative).
std::string dll(std::uint16_t machine, int major, int minor = 0, int build = 0, int rev = 0) {
    std::string bytes(0x200, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    put32(bytes, 0x3C, 0x80);
    bytes.replace(0x80, 4, std::string("PE\0\0", 4));
    put32(bytes, 0x84, machine);
    if (major >= 0) {
        put32(bytes, 0x150, 0xFEEF04BD);
        put32(bytes, 0x154, 0x00010000);
        put32(bytes, 0x158, (std::uint32_t(major) << 16) | std::uint32_t(minor));
        put32(bytes, 0x15C, (std::uint32_t(build) << 16) | std::uint32_t(rev));
    }
    return bytes;
}

TEST(ClientFileCheckTest, OnlyA64BitClientOfFirebird3OrLaterIsTaken) {
    struct Case {
        std::string bytes;
        bool fit;
        const char* what;
    };
    const Case cases[] = {
        {dll(0x8664, 3, 0, 11, 33637), true, "64 bits, vers\xC3\xA3o 3.0.11.33637"},
        {dll(0x8664, 5, 0, 1, 1627), true, "vers\xC3\xA3o 5.0.1.1627"},
        {dll(0x014C, 3, 0, 11, 33637), false, "\xC3\xA9 de 32 bits"},
        {dll(0x8664, 2, 5, 9, 27139), false, "\xC3\xA9 do Firebird 2.5.9.27139"},
        {dll(0x8664, -1), false, "n\xC3\xA3o tem a vers\xC3\xA3o"},
        {dll(0xAA64, 4), false, "n\xC3\xA3o \xC3\xA9 de 64 bits para x64"},
        {"MZ but far too short", false, "n\xC3\xA3o \xC3\xA9 uma DLL"},
        {"\x7F"
         "ELF" +
             std::string(0x100, '\0'),
         false, "n\xC3\xA3o \xC3\xA9 uma DLL"},
    };
    for (const Case& c : cases) {
        const ClientFileVerdict verdict = checkClientFile(c.bytes);
        EXPECT_EQ(verdict.fit, c.fit) << c.what;
        EXPECT_THAT(verdict.what, HasSubstr(c.what));
    }
}

TEST(ClientFileCheckTest, APeOffsetPastTheEndIsNotRead) {
    std::string bytes = dll(0x8664, 3);
    put32(bytes, 0x3C, 0xFFFFFFF0);
    EXPECT_FALSE(checkClientFile(bytes).fit);
}

}  // namespace
}  // namespace corvexa::setup
