/*
 * Shortens reply text for one-line log messages. startOf counts only bytes that start a UTF-8
 * sequence, so a multi-byte character is never split, and it turns control bytes and DEL into
 * blanks. excerpt then notes either that the reply hit kMaxReplyBytes or, if it was cut here, its
 * full size.
 */
#include "net/ReplyExcerpt.h"

namespace corvexa::net {

namespace {

// The start of text up to `characters` characters, and where it stopped.
std::size_t startOf(std::string_view text, std::size_t characters, std::string& out) {
    std::size_t counted = 0;
    std::size_t at = 0;
    for (; at < text.size(); ++at) {
        const auto c = static_cast<unsigned char>(text[at]);
        const bool startsCharacter = (c & 0xC0) != 0x80;
        // The count is compared before it is increased: with a limit of 2, "abc" copies "ab" and
        // returns 2.
        if (startsCharacter && counted++ == characters)
            break;
        out += (c < 0x20 || c == 0x7F) ? ' ' : static_cast<char>(c);
    }
    return at;
}

std::string excerpt(std::string_view body, bool cutAtCap) {
    std::string out;
    const std::size_t shown = startOf(body, kShownReplyCharacters, out);
    if (cutAtCap) {
        out += "… (resposta de mais de " + std::to_string(kMaxReplyBytes) + " bytes)";
    } else if (shown < body.size()) {
        out += "… (resposta de " + std::to_string(body.size()) + " bytes)";
    }
    return out;
}

}  // namespace

std::string oneLineStart(std::string_view text, std::size_t characters) {
    std::string out;
    startOf(text, characters, out);
    return out;
}

std::string replyExcerpt(std::string_view body) {
    return excerpt(body, false);
}

std::string replyExcerpt(const HttpResponse& response) {
    return excerpt(response.body, response.truncated);
}

}  // namespace corvexa::net
