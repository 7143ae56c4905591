#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace corvexa::versions {

struct Outcome {
    int exitCode = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

// The Linux program with `--config-dir config` and `args`; its log and lock
// folders are made inside `scratch`.
Outcome runProgram(const std::filesystem::path& config, const std::vector<std::string>& args,
                   const std::filesystem::path& scratch);

// The first line of `text` holding `part`, or a line saying there is none.
std::string lineWith(const std::string& text, const std::string& part);

}  // namespace corvexa::versions
