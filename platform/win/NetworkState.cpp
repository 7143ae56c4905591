/*
 * Reports whether WinINet considers the machine connected to a network.
 */
#include <windows.h>
#include <wininet.h>

#include "platform/Platform.h"

namespace corvexa::platform {

bool hasNetworkConnection() {
    DWORD flags = 0;
    return InternetGetConnectedState(&flags, 0) != FALSE;
}

}  // namespace corvexa::platform
