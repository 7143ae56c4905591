#include "platform/Platform.h"

namespace corvexa::platform {

// Linux executables carry no version resource: the build stamps it in.
std::string programVersion() {
    return CORVEXA_VERSION;
}

}  // namespace corvexa::platform
