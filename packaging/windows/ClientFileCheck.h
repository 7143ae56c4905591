#pragma once

#include <string>
#include <string_view>

// Whether an fbclient.dll found on a shop's PC can serve the 64-bit program:
// read from the file's bytes (the PE header's machine field and the version
// resource), without loading it.
namespace corvexa::setup {

struct ClientFileVerdict {
    bool fit = false;
    std::string what;  // "64 bits, versão 3.0.11.33637", or why it is not taken
};

ClientFileVerdict checkClientFile(std::string_view bytes);

}  // namespace corvexa::setup
