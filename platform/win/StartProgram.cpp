#include <windows.h>

#include <shellapi.h>  // needs windows.h first

#include "platform/Platform.h"

namespace corvexa::platform {

bool startProgram(const std::filesystem::path& program) {
    const HINSTANCE result =
        ShellExecuteW(nullptr, L"open", program.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace corvexa::platform
