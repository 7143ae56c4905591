#pragma once

#include <stdexcept>
#include <string>

namespace corvexa::db {

// Any failure of the data-access layer. what() is the server's or the
// client library's own message, on one line, as the log lines show it.
class DbError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace corvexa::db
