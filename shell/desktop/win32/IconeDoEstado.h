#pragma once

#include <windows.h>

#include "shell/desktop/SyncStatus.h"

namespace corvexa::shell::win32 {

// The program's icon at `lado` pixels with a badge in its lower right
// corner: green when ready, blue while a run works, red when the last run
// failed. The caller destroys it (DestroyIcon); null when it cannot be made.
HICON iconeDoEstado(HICON base, int lado, SyncStatus::State estado);

}  // namespace corvexa::shell::win32
