#pragma once

#include <vector>

namespace corvexa::update {

// The vendor's update key this program was built with
// (-DCORVEXA_UPDATE_PUBLIC_KEY=file.pem): a SubjectPublicKeyInfo, DER.
// Empty for a build without one, which then checks for no update.
std::vector<unsigned char> builtInUpdateKey();

}  // namespace corvexa::update
