#pragma once

#include <string>

namespace corvexa::sync {

// An address box's warning shown beside it: the program only posts to
// https:// addresses; empty when the address is empty or fine.
std::string avisoEndereco(const std::string& endereco);

}  // namespace corvexa::sync
