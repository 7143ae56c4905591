/*
 * Converts between calendar dates and day numbers counted from 1970-01-01 using integer arithmetic
 * only, and builds weekdays, month stepping, ISO parsing and formatting on that pair. dayNumber
 * and calendarDate undo each other. firstOfMonthBefore goes from day number to date, then to a
 * month count, then back to a day number. parseIsoDate checks day ranges with the same leap rule
 * that monthLength uses.
 */
#include "tools/erp-generator/CalendarDay.h"

#include <charconv>
#include <cstdio>
#include <ctime>

namespace corvexa::erpgen {

namespace {

// Gregorian rule: 2000 is a leap year, 1900 is not.
bool isLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int monthLength(int year, int month) {
    static const int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // month must be 1 to 12 to index the table; parseIsoDate checks that before calling.
    return month == 2 && isLeap(year) ? 29 : kLengths[month - 1];
}

}  // namespace

// Counts in 400-year eras starting on 1 March, where the leap day falls at the
// end of the year and every month length but February's is fixed.
int dayNumber(const CalendarDate& date) {
    // Traced for 1970-01-01: January counts in the year before, so y is 1969, era 4, yearOfEra
    // 369, shiftedMonth 10, dayOfYear 306 and dayOfEra 135080; 4 × 146097 + 135080 is 719468, and
    // subtracting 719468 gives 0.
    const int y = date.year - (date.month <= 2 ? 1 : 0);
    // Subtracting 399 first makes the division round down for negative years instead of toward
    // zero.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = y - era * 400;
    const int shiftedMonth = date.month > 2 ? date.month - 3 : date.month + 9;
    const int dayOfYear = (153 * shiftedMonth + 2) / 5 + date.day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

CalendarDate calendarDate(int number) {
    const int z = number + 719468;
    // The same round-down trick handles days before an era's start; yearOfEra then removes the
    // leap days already passed before dividing by 365. Day 0 comes back as yearOfEra 369,
    // dayOfYear 306 and shifted month 10, which is 1 January 1970.
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const int dayOfEra = z - era * 146097;
    const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const int month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    const int year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return CalendarDate{year, month, day};
}

int weekday(int number) {
    // 1970-01-01 was a Thursday.
    const int w = (number + 4) % 7;
    // % keeps the sign of a negative number: day -5 gives -1, moved to 6, a Saturday.
    return w < 0 ? w + 7 : w;
}

int firstOfMonthBefore(int number, int monthsBack) {
    const CalendarDate date = calendarDate(number);
    // Counting months from year 0 makes the year roll over by itself: from any January, going back
    // 1 gives December of the year before, and from March going back 2 gives January.
    const int months = date.year * 12 + (date.month - 1) - monthsBack;
    return dayNumber(CalendarDate{months / 12, months % 12 + 1, 1});
}

std::optional<CalendarDate> parseIsoDate(std::string_view text) {
    // The length and dash checks come first, so each from_chars call reads exactly its own digits,
    // and a field with anything left over fails the ptr test.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    CalendarDate date;
    auto read = [&](std::size_t at, std::size_t length, int& out) {
        const char* first = text.data() + at;
        const auto result = std::from_chars(first, first + length, out);
        return result.ec == std::errc() && result.ptr == first + length;
    };
    if (!read(0, 4, date.year) || !read(5, 2, date.month) || !read(8, 2, date.day)) {
        return std::nullopt;
    }
    // Years before 1900 are refused, and the day is checked against the real month length, so 29
    // February passes only in leap years.
    if (date.year < 1900 || date.month < 1 || date.month > 12 || date.day < 1 ||
        date.day > monthLength(date.year, date.month)) {
        return std::nullopt;
    }
    return date;
}

std::string isoDate(const CalendarDate& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

CalendarDate localToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    // tm_year counts from 1900 and tm_mon from 0.
    return CalendarDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace corvexa::erpgen
