/*
 * Rewrites a statement's named markers as positional question marks in one left-to-right pass,
 * copying quoted runs and comments unchanged, and records each marker name in lower case in the
 * order met. For example, "WHERE d = :Dt1 AND x = ':a'" becomes "WHERE d = ? AND x = ':a'" with
 * markers {"dt1"}; a name used twice is recorded twice.
 */
#include "db/SqlMarkers.h"

#include <cctype>

namespace corvexa::db {

namespace {

// Letters, digits, underscore and dollar make up a marker name; the cast keeps bytes above 0x7F
// from reaching isalnum as negative values.
bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

}  // namespace

MarkedStatement replaceNamedMarkers(std::string_view sql) {
    MarkedStatement out;
    out.text.reserve(sql.size());
    std::size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            // Quoted text or identifier; a doubled quote stays inside.
            const std::size_t end = sql.find(c, i + 1);
            // An unclosed quote runs to the end of the text; 'it''s' is copied as two runs, 'it'
            // and 's', so nothing between them is replaced.
            const std::size_t stop = end == std::string_view::npos ? sql.size() : end + 1;
            out.text.append(sql.substr(i, stop - i));
            i = stop;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            const std::size_t end = sql.find('\n', i);
            const std::size_t stop = end == std::string_view::npos ? sql.size() : end;
            out.text.append(sql.substr(i, stop - i));
            i = stop;
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            const std::size_t end = sql.find("*/", i + 2);
            const std::size_t stop = end == std::string_view::npos ? sql.size() : end + 2;
            out.text.append(sql.substr(i, stop - i));
            i = stop;
        } else if (c == ':' && i + 1 < sql.size() && isNameChar(sql[i + 1]) &&
                   !(i > 0 && isNameChar(sql[i - 1]))) {
            // Reached only for a colon followed by a name character and not preceded by one, so
            // a:b stays as text; the name runs to the first other character.
            std::size_t end = i + 1;
            while (end < sql.size() && isNameChar(sql[end]))
                ++end;
            std::string name(sql.substr(i + 1, end - i - 1));
            for (char& ch : name)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            out.markers.push_back(std::move(name));
            out.text += '?';
            i = end;
        } else {
            out.text += c;
            ++i;
        }
    }
    return out;
}

}  // namespace corvexa::db
