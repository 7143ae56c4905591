#pragma once

#include <string>
#include <string_view>

namespace corvexa {

// How an INI file's bytes hold its text. Notepad's "Unicode" is UTF-16 LE
// with a byte order mark, and Windows' profile functions read it; a save
// writes the file back in the form it was read in.
enum class IniEncoding {
    Bytes,    // no mark: bytes as they are (normally UTF-8 or plain ASCII)
    Utf8Bom,  // EF BB BF, then UTF-8
    Utf16Le,  // FF FE, then UTF-16 little endian
    Utf16Be,  // FE FF, then UTF-16 big endian
};

struct IniText {
    IniEncoding encoding = IniEncoding::Bytes;
    // The text without its mark. From UTF-16 it is UTF-8, a lone surrogate
    // kept as its own three-byte form, so that writing it back gives the
    // same units again.
    std::string text;
    // The odd last byte of a UTF-16 file, kept to be written back.
    std::string oddByte;
};

IniText decodeIni(std::string_view bytes);

// The inverse of decodeIni: decodeIni(encodeIni(decodeIni(b))) gives b's
// text again, and encodeIni(decodeIni(b)) == b. Bytes that are not UTF-8
// become U+FFFD in a UTF-16 file.
std::string encodeIni(const IniText& text);

}  // namespace corvexa
