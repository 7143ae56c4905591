#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvexa::sync {

// Hides the passwords the program knows where a log line writes them, and
// nowhere else: masking every occurrence of a short password ("2", "OK")
// would wreck dates and words and give the password away by the pattern.
// The places a password is written:
//   - the registration's line that tells the initial password;
//   - a settings line "PASS=...", "senha_banco=...", "senha_cadastro=...";
//   - a settings text that holds it as a word of its own, written whole:
//     the database path, a connection string or an address (a line quoting
//     the path shows it with the password masked inside). Inside another
//     word or number it is left alone: the password "1" must not eat the
//     digits of 127.0.0.1 or of a port.
//   - a password of 8 characters or more written as a word of its own (a
//     server echoing it): no date or ordinary word is taken for one that
//     long.
class SecretMask {
public:
    // `carriers`: the settings texts a line may quote whole (the database
    // path and address, the API addresses); only those holding a password
    // matter.
    void set(std::vector<std::string> passwords, const std::vector<std::string>& carriers);
    std::string apply(std::string line) const;

private:
    std::vector<std::string> m_passwords;
    // Each carrier that holds a password, and the same with it masked.
    std::vector<std::pair<std::string, std::string>> m_carriers;
};

// What stands in for a password.
inline constexpr std::string_view kMaskedSecret = "******";

}  // namespace corvexa::sync
