#pragma once

#include <string>
#include <utility>
#include <vector>

namespace corvexa::versions {

// How far a feed's rows may differ between two servers on the same data:
// as far as its statement leaves their order open.
struct RowOrder {
    enum class Kind {
        Fixed,  // ORDER BY a key of each row's own: the same bytes
        Open,   // no ORDER BY at all: the same rows in any order
        // FIRST n ... ORDER BY a count: rows of equal count in any order,
        // and at the cut any rows of the count there
        TopN,
    };
    Kind kind = Kind::Fixed;
    std::string key;  // TopN: the member that carries the count
    std::size_t limit = 0;
};

// The order a feed's statement leaves open, by the path it posts to.
RowOrder rowOrderOf(const std::string& path);

// An item of a feed body whose members are all strings, as comparable
// text: the form bodyDifference compares items in.
std::string textItem(const std::vector<std::pair<std::string, std::string>>& members);

// Empty when `body` stands for `reference` as far as `order` allows, else
// what differs. For TopN, `cutCandidates` are the items (as textItem gives
// them) the statement offers without its FIRST: a row at the cut must be
// one of them.
std::string bodyDifference(const std::string& reference, const std::string& body,
                           const RowOrder& order, const std::vector<std::string>& cutCandidates);

}  // namespace corvexa::versions
