/*
 * Asks Windows for the running module's file name, doubling the buffer until the name fits; the
 * program's folder is that path's parent.
 */
#include <windows.h>

#include <vector>

#include "platform/Platform.h"

namespace corvexa::platform {

std::filesystem::path executablePath() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return {};
        // A length equal to the buffer size means the name was cut short, so the loop retries
        // larger.
        if (length < buffer.size())
            return std::filesystem::path(std::wstring(buffer.data(), length));
        buffer.resize(buffer.size() * 2);
    }
}

std::filesystem::path programFolder() {
    return executablePath().parent_path();
}

}  // namespace corvexa::platform
