#include "update/BuiltInKey.h"

// Generated at configure time from CORVEXA_UPDATE_PUBLIC_KEY (cmake/UpdateKey.cmake).
#include "UpdatePublicKey.h"

namespace corvexa::update {

std::vector<unsigned char> builtInUpdateKey() {
    return {kUpdatePublicKey.begin(), kUpdatePublicKey.end()};
}

}  // namespace corvexa::update
