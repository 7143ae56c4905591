#include <windows.h>

#include "platform/Platform.h"

namespace corvexa::platform {

// A named mutex: Windows destroys it when the last handle closes, which
// includes the end of the owning process however it ends.
std::unique_ptr<SingleInstanceLock> SingleInstanceLock::acquire(const std::string& name) {
    const std::wstring wide(name.begin(), name.end());  // lock names are plain ASCII
    HANDLE mutex = CreateMutexW(nullptr, TRUE, wide.c_str());
    if (!mutex)
        return nullptr;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return nullptr;
    }
    return std::unique_ptr<SingleInstanceLock>(
        new SingleInstanceLock(reinterpret_cast<std::intptr_t>(mutex)));
}

SingleInstanceLock::~SingleInstanceLock() {
    HANDLE mutex = reinterpret_cast<HANDLE>(m_handle);
    ReleaseMutex(mutex);
    CloseHandle(mutex);
}

}  // namespace corvexa::platform
