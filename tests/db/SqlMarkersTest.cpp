/*
 * Checks replaceNamedMarkers against a table of SQL texts. Each case gives the input, the text
 * expected once every recognised colon-name has become a question mark, and the marker names
 * expected in order of appearance, lower-cased as the second case shows.
 */
#include "db/SqlMarkers.h"

#include <gtest/gtest.h>

namespace corvexa::db {
namespace {

TEST(SqlMarkers, NamedMarkersBecomePositionalOutsideQuotesAndComments) {
    struct Case {
        const char* sql;
        const char* text;
        std::vector<std::string> markers;
    };
    // Colons inside single or double quotes, doubled-quote escapes, block comments and line
    // comments are left as written. A text made only of comments gives no markers.
    const Case cases[] = {
        {"select 1 from t where d between :dt1 and :dt2",
         "select 1 from t where d between ? and ?",
         {"dt1", "dt2"}},
        {"WHERE data BETWEEN :DATA1 AND :data2", "WHERE data BETWEEN ? AND ?", {"data1", "data2"}},
        {"select ':dt1' from t where x = :dt1", "select ':dt1' from t where x = ?", {"dt1"}},
        {"select 'it''s :a' from t", "select 'it''s :a' from t", {}},
        {"select 1 /* :dt1 */ from t -- :dt2\nwhere a=:x",
         "select 1 /* :dt1 */ from t -- :dt2\nwhere a=?",
         {"x"}},
        {"select \"A:B\" from t", "select \"A:B\" from t", {}},
        {"/*where*/\n/*ordem*/", "/*where*/\n/*ordem*/", {}},
    };
    for (const auto& c : cases) {
        const MarkedStatement marked = replaceNamedMarkers(c.sql);
        EXPECT_EQ(marked.text, c.text) << c.sql;
        EXPECT_EQ(marked.markers, c.markers) << c.sql;
    }
}

}  // namespace
}  // namespace corvexa::db
