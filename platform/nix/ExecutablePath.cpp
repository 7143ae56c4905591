/*
 * Reads the /proc/self/exe link for the running program's path; its folder is that path's parent,
 * and both are empty when the link cannot be read.
 */
#include <unistd.h>

#include <climits>

#include "platform/Platform.h"

namespace corvexa::platform {

std::filesystem::path executablePath() {
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return {};
    return std::filesystem::path(std::string(buffer, static_cast<std::size_t>(length)));
}

std::filesystem::path programFolder() {
    return executablePath().parent_path();
}

}  // namespace corvexa::platform
