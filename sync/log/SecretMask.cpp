#include "sync/log/SecretMask.h"

#include <algorithm>
#include <cctype>

namespace corvexa::sync {

namespace {

// The registration's line with the initial password, up to the final ".".
constexpr std::string_view kRegistrationLine = "A senha padrão é ";
// Settings keys whose value is a password, as a line may quote them.
constexpr std::string_view kPasswordKeys[] = {"pass=", "senha_banco=", "senha_cadastro="};

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    if (from.empty())
        return;
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Shortest password masked as a word of its own wherever it stands.
constexpr std::size_t kWholeWordLength = 8;

// Letters, digits and any byte of a multi-byte UTF-8 character; outside the
// text is no word.
bool isWordCharacter(const std::string& text, std::size_t at) {
    if (at >= text.size())
        return false;
    const auto c = static_cast<unsigned char>(text[at]);
    return c >= 0x80 || std::isalnum(c);
}

bool isDigit(const std::string& text, std::size_t at) {
    return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]));
}

// Whether text[at, end) is a word of its own: no letter or digit touches it,
// and it is no part of a number such as an IP address or "1.250,00" (digits
// joined by a point or a comma).
bool standsAlone(const std::string& text, std::size_t at, std::size_t end) {
    if ((at > 0 && isWordCharacter(text, at - 1)) || isWordCharacter(text, end))
        return false;
    const auto joiner = [&](std::size_t i) { return text[i] == '.' || text[i] == ','; };
    if (at >= 2 && isDigit(text, at) && joiner(at - 1) && isDigit(text, at - 2))
        return false;
    if (end > at && isDigit(text, end - 1) && end + 1 < text.size() && joiner(end) &&
        isDigit(text, end + 1))
        return false;
    return true;
}

// Replaces each place where `password` stands as a word of its own.
void maskWholeWords(std::string& text, const std::string& password) {
    if (password.empty())
        return;
    for (auto at = text.find(password); at != std::string::npos;) {
        if (standsAlone(text, at, at + password.size())) {
            text.replace(at, password.size(), kMaskedSecret);
            at = text.find(password, at + kMaskedSecret.size());
        } else {
            at = text.find(password, at + 1);
        }
    }
}

bool isKeyBoundary(const std::string& text, std::size_t at) {
    return at == 0 ||
           !(std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_');
}

}  // namespace

void SecretMask::set(std::vector<std::string> passwords, const std::vector<std::string>& carriers) {
    std::erase(passwords, std::string());
    // Longer first, so a password that contains another is masked whole.
    std::sort(passwords.begin(), passwords.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    m_passwords = std::move(passwords);
    m_carriers.clear();
    for (const auto& carrier : carriers) {
        std::string masked = carrier;
        for (const auto& password : m_passwords)
            maskWholeWords(masked, password);
        if (masked != carrier)
            m_carriers.emplace_back(carrier, std::move(masked));
    }
    std::sort(m_carriers.begin(), m_carriers.end(),
              [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
}

std::string SecretMask::apply(std::string line) const {
    if (line.starts_with(kRegistrationLine)) {
        const std::size_t start = kRegistrationLine.size();
        const std::size_t end =
            line.size() > start && line.back() == '.' ? line.size() - 1 : line.size();
        if (end > start)
            line.replace(start, end - start, kMaskedSecret);
    }
    const std::string folded = lower(line);
    // From the end, so earlier positions stay valid.
    std::vector<std::pair<std::size_t, std::size_t>> values;
    for (const std::string_view key : kPasswordKeys) {
        for (auto at = folded.find(key); at != std::string::npos; at = folded.find(key, at + 1)) {
            if (!isKeyBoundary(folded, at))
                continue;
            const std::size_t start = at + key.size();
            std::size_t end = line.find_first_of(" \t;&", start);
            if (end == std::string::npos)
                end = line.size();
            if (end > start)
                values.emplace_back(start, end - start);
        }
    }
    std::sort(values.begin(), values.end(), [](auto a, auto b) { return a.first > b.first; });
    for (const auto& [start, length] : values)
        line.replace(start, length, kMaskedSecret);
    for (const auto& [carrier, masked] : m_carriers)
        replaceAll(line, carrier, masked);
    // A long password written as a word of its own, say in a server's
    // message: long enough that no other word or number is taken for it.
    for (const auto& password : m_passwords) {
        if (password.size() >= kWholeWordLength)
            maskWholeWords(line, password);
    }
    return line;
}

}  // namespace corvexa::sync
