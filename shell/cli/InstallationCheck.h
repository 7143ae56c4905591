#pragma once

#include <cstdio>

#include "sync/Programa.h"

namespace corvexa::shell {

// An installer's diagnosis: both settings files, the client library, the
// database and each configured address, one short line each, without
// sending anything. Returns the number of problems that would stop a run or
// that the installer must fix (unknown or malformed keys included).
int verificarInstalacao(const sync::Pastas& pastas, std::FILE* out);

}  // namespace corvexa::shell
