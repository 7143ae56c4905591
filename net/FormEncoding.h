#pragma once

#include <string>
#include <utility>
#include <vector>

namespace corvexa::net {

// Name and value pairs of an HTML form, in the order they are sent.
using FormFields = std::vector<std::pair<std::string, std::string>>;

// application/x-www-form-urlencoded body: names and values (UTF-8) are
// percent-encoded with upper-case hex except ASCII letters, digits and
// "*-._", a blank becomes "+", pairs "name=value" are joined by "&".
std::string encodeForm(const FormFields& fields);

}  // namespace corvexa::net
