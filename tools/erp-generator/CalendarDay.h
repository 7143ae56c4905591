#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvexa::erpgen {

// A calendar date handled as a day count (days since 1970-01-01), so the
// generator can step through days and draw dates in a range with plain
// integer arithmetic.
struct CalendarDate {
    int year = 1970;
    int month = 1;
    int day = 1;
    bool operator==(const CalendarDate&) const = default;
};

int dayNumber(const CalendarDate& date);
CalendarDate calendarDate(int dayNumber);
int weekday(int dayNumber);  // 0 = Sunday ... 6 = Saturday
// Day 1 of the month `monthsBack` months before the month of `dayNumber`.
int firstOfMonthBefore(int dayNumber, int monthsBack);

// Firebird keeps dates as days since 17/11/1858.
inline int firebirdDate(int dayNumber) {
    return dayNumber + 40587;
}

std::optional<CalendarDate> parseIsoDate(std::string_view text);  // YYYY-MM-DD
std::string isoDate(const CalendarDate& date);
CalendarDate localToday();

}  // namespace corvexa::erpgen
