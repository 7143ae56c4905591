#include <windows.h>

#include <string>

#include "platform/Platform.h"

namespace corvexa::platform {

// A named mutex: Windows destroys it when the last handle closes, which
// includes the end of the owning process however it ends.
std::unique_ptr<SingleInstanceLock> SingleInstanceLock::acquire(const std::string& name,
                                                                std::string* problem) {
    const std::wstring wide(name.begin(), name.end());  // lock names are plain ASCII
    HANDLE mutex = CreateMutexW(nullptr, TRUE, wide.c_str());
    if (!mutex) {
        // Someone else's object of that name (access denied), for one.
        if (problem)
            *problem = "a trava " + name + " não pôde ser criada (erro do Windows " +
                       std::to_string(GetLastError()) + ")";
        return nullptr;
    }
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
