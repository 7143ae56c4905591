#pragma once

#include <string>

namespace corvexa::db {

// What is needed to reach the ERP database. An empty field is a parameter
// left out of the definition: no host means the file is opened locally by
// the embedded engine; no path means there is no database to open.
struct ConnectionSettings {
    std::string user;      // User_Name
    std::string password;  // Password
    std::string port;      // Port
    std::string host;      // Server
    std::string path;      // Database
    // Character set of text columns declared NONE (e.g. WIN1252); empty
    // means such text is taken as UTF-8.
    std::string charset;
};

}  // namespace corvexa::db
