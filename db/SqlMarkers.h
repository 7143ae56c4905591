#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvexa::db {

// A statement with its named markers (:dt1, :data2) turned into the
// positional "?" that the server understands. Markers inside quotes and
// comments are left alone.
struct MarkedStatement {
    std::string text;                  // what the server receives
    std::vector<std::string> markers;  // marker names, lower case, in order of appearance
};

MarkedStatement replaceNamedMarkers(std::string_view sql);

}  // namespace corvexa::db
