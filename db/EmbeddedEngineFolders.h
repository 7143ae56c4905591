#pragma once

#include <filesystem>

#include "db/ConnectionSettings.h"

namespace corvexa::db {

// The embedded engine (a database file opened without a server) keeps its
// lock files and its temporary files in the Firebird installation's shared
// folders, which on Debian belong to the firebird user and group: a shop
// user who is neither cannot open the file. Called before the client library
// is loaded: for a local database file (no host) it points the engine at
// `base`/lock and `base`/tmp, private to the user, through FIREBIRD_LOCK and
// FIREBIRD_TMP. When the environment names the lock folder both are left as
// they are, and so is a folder `base` cannot hold. Nothing on Windows.
void useOwnEngineFolders(const ConnectionSettings& settings, const std::filesystem::path& base);

}  // namespace corvexa::db
