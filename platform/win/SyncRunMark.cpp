/*
 * Marks a sync run with a Global named mutex that hold() owns while the mark lives;
 * syncRunInProgress tries to take it to learn whether someone holds it.
 */
#include "platform/SyncRunMark.h"

#include <windows.h>

namespace corvexa::platform {

namespace {

constexpr wchar_t kName[] = L"Global\\CorvexaSincronizacao";

bool taken(DWORD wait) {
    // Abandoned means the holder ended without releasing; the wait still takes it.
    return wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
}

}  // namespace

std::unique_ptr<SyncRunMark> SyncRunMark::hold() {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, kName);
    if (!mutex)
        return nullptr;
    // Zero wait: when another holder has it, hold() returns null at once.
    if (!taken(WaitForSingleObject(mutex, 0))) {
        CloseHandle(mutex);
        return nullptr;
    }
    return std::unique_ptr<SyncRunMark>(new SyncRunMark(reinterpret_cast<std::intptr_t>(mutex)));
}

SyncRunMark::~SyncRunMark() {
    HANDLE mutex = reinterpret_cast<HANDLE>(m_handle);
    ReleaseMutex(mutex);
    CloseHandle(mutex);
}

bool syncRunInProgress(int waitMs) {
    HANDLE mutex = OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, kName);
    if (!mutex)
        return false;  // no run has made it, or none holds it any more
    // Taking it shows no run holds it, so it is released again at once.
    const bool free = taken(WaitForSingleObject(mutex, static_cast<DWORD>(waitMs)));
    if (free)
        ReleaseMutex(mutex);
    CloseHandle(mutex);
    return !free;
}

}  // namespace corvexa::platform
