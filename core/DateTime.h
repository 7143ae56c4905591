#pragma once

#include <compare>
#include <string>

namespace corvexa {

// A calendar date and time of day in the machine's local time, as the ERP
// stores them (no time zone). The zero value is 30/12/1899 00:00:00, which
// is what a NULL date or time reads as.
struct DateTime {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int fraction = 0;  // ten-thousandths of a second, as Firebird keeps them

    static DateTime date(int y, int m, int d) { return DateTime{y, m, d, 0, 0, 0, 0}; }
    DateTime dateOnly() const { return DateTime{year, month, day, 0, 0, 0, 0}; }
    bool isZero() const { return *this == DateTime{}; }

    auto operator<=>(const DateTime&) const = default;
};

bool isLeapYear(int year);
int daysInMonth(int year, int month);
// Day 1 of the month that lies `months` after the month of `d` (may be negative).
DateTime firstOfMonthOffset(const DateTime& d, int months);
DateTime lastOfMonth(const DateTime& d);

// Locale-independent texts used by logs and documents.
std::string formatDdMmYyyy(const DateTime& d);        // 15/12/2026
std::string formatHhMmSs(const DateTime& d);          // 09:05:00
std::string formatDdMmYyyyHhMmSs(const DateTime& d);  // 15/12/2026 09:05:00
std::string formatIsoDateTime(const DateTime& d);     // 2026-12-15 09:05:00
// The same texts appended, for writers of large documents.
void appendHhMmSs(std::string& out, const DateTime& d);
void appendIsoDateTime(std::string& out, const DateTime& d);

}  // namespace corvexa
