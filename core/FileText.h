#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace corvexa {

// A whole file's bytes as they are; empty when it cannot be read.
inline std::string readFileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace corvexa
