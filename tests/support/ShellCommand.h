#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

namespace corvexa::testing {

// A path as one word of a shell command.
inline std::string entreAspas(const std::filesystem::path& caminho) {
    return "'" + caminho.string() + "'";
}

// Output (standard output and error together) and exit code of a shell
// command; -1 when it did not end by itself.
inline std::pair<std::string, int> rodar(const std::string& comando) {
    std::string saida;
    FILE* pipe = ::popen((comando + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return {saida, -1};
    char bloco[4096];
    while (const std::size_t lidos = std::fread(bloco, 1, sizeof bloco, pipe))
        saida.append(bloco, lidos);
    const int status = ::pclose(pipe);
    return {saida, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

}  // namespace corvexa::testing
