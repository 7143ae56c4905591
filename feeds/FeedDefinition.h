#pragma once

#include <string_view>
#include <vector>

#include "api/ReportingApi.h"

namespace corvexa::feeds {

// How an item member is read from its column and written.
enum class MemberKind {
    Text,          // the column as text; NULL ""
    DateTime,      // "yyyy-mm-dd hh:nn:ss"; NULL 1899-12-30 00:00:00
    Time,          // "hh:nn:ss"; NULL 00:00:00
    Number,        // JSON number; NULL 0
    DecimalComma,  // the column's decimal text with a comma, as a string (25,5)
    MonthYear,     // no column: the month and year of the call, "mmyyyy"
};

struct Member {
    std::string_view name;
    std::string_view column;
    MemberKind kind;
};

// The feed's log lines; each prefix is followed by the reply or the message.
struct LogTexts {
    std::string_view success;
    std::string_view empty;
    std::string_view errorBefore;   // the query, the items, the document
    std::string_view errorRequest;  // the address and the exchange
    std::string_view errorStatus;   // a reply whose status is not a success
    bool statusWithBody = false;    // status line, " - " and the reply body
};

// Texts of a feed with one error prefix for every failure.
constexpr LogTexts logTexts(std::string_view success, std::string_view empty,
                            std::string_view error) {
    return LogTexts{success, empty, error, error, error, false};
}

// Everything that sets one table feed apart from the others.
struct FeedDefinition {
    std::string_view sql;
    bool orderMarker = false;  // "/*ordem*/" takes "ORDER BY codigo "
    std::string_view wrapperKey;
    std::vector<Member> members;
    std::string_view endpoint;
    api::FeedProfile profile = api::FeedProfile::Standard;
    LogTexts texts;
};

}  // namespace corvexa::feeds
