/*
 * Reads the running executable's version resource and formats its fixed file version as four
 * dot-separated numbers; any failed step gives an empty string.
 */
#include <windows.h>

#include <vector>

#include "platform/Platform.h"

namespace corvexa::platform {

std::string programVersion() {
    const std::wstring file = executablePath().wstring();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0)
        return {};
    std::vector<unsigned char> data(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, data.data()))
        return {};
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &length) || !info) {
        return {};
    }
    // Each 32-bit half holds two 16-bit parts: MS 0x00020005 and LS 0x00010000 give 2.5.1.0.
    return std::to_string(HIWORD(info->dwFileVersionMS)) + "." +
           std::to_string(LOWORD(info->dwFileVersionMS)) + "." +
           std::to_string(HIWORD(info->dwFileVersionLS)) + "." +
           std::to_string(LOWORD(info->dwFileVersionLS));
}

}  // namespace corvexa::platform
