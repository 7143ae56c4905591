/*
 * Calendar helpers on DateTime values: month arithmetic that moves across year ends, month lengths
 * with leap years, and fixed-width text for dates and times; the month offset is a plain count of
 * months from year 0, split back into year and month.
 */
#include "db/DateTime.h"

#include <cstdio>
#include <stdexcept>

namespace corvexa {

namespace {

// Months counted from year 0, so month offsets are plain integer sums.
long long monthIndex(int year, int month) {
    return static_cast<long long>(year) * 12 + month - 1;
}

// Rounds toward negative infinity: a = -1, b = 12 gives -1, not 0, so an index before year 0 still
// splits into a year and a month from 1 to 12.
int floorDiv(long long a, int b) {
    long long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) {
        --q;
    }
    return static_cast<int>(q);
}

// snprintf with integer conversions only: no locale can change the output.
template <typename... Args>
std::string formatted(const char* pattern, Args... args) {
    char buffer[96];
    const int n = std::snprintf(buffer, sizeof buffer, pattern, args...);
    return std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
}

}  // namespace

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Checked before indexing kDays, which holds only 12 entries.
    if (month < 1 || month > 12) {
        throw std::out_of_range("month out of range");
    }
    // Leap years: 2000 gives 29, 1900 gives 28.
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

DateTime firstOfMonthOffset(const DateTime& d, int months) {
    // Example: March 2024 moved by -3 gives index 24287; year 2023 and month 24287 - 24276 + 1 =
    // 12, so 1 December 2023.
    const long long index = monthIndex(d.year, d.month) + months;
    const int year = floorDiv(index, 12);
    const int month = static_cast<int>(index - static_cast<long long>(year) * 12) + 1;
    return DateTime::date(year, month, 1);
}

DateTime lastOfMonth(const DateTime& d) {
    return DateTime::date(d.year, d.month, daysInMonth(d.year, d.month));
}

std::string formatDdMmYyyy(const DateTime& d) {
    return formatted("%02d/%02d/%04d", d.day, d.month, d.year);
}

std::string formatHhMmSs(const DateTime& d) {
    return formatted("%02d:%02d:%02d", d.hour, d.minute, d.second);
}

std::string formatDdMmYyyyHhMmSs(const DateTime& d) {
    return formatDdMmYyyy(d) + ' ' + formatHhMmSs(d);
}

std::string formatIsoDateTime(const DateTime& d) {
    return formatted("%04d-%02d-%02d ", d.year, d.month, d.day) + formatHhMmSs(d);
}

}  // namespace corvexa
