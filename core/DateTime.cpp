/*
 * Calendar arithmetic and locale-free text for DateTime. A month offset goes through a count of
 * months from year 0 and a floor division, so negative offsets cross into earlier years correctly.
 * Text is written digit by digit when every field fits its fixed width, and otherwise through
 * snprintf with the same patterns, so both paths give the same output.
 */
#include "core/DateTime.h"

#include <cstdio>
#include <stdexcept>

namespace corvexa {

namespace {

// Months counted from year 0, so month offsets are plain integer sums.
long long monthIndex(int year, int month) {
    // Example: 2026-01 gives 2026 * 12 + 0 = 24312.
    return static_cast<long long>(year) * 12 + month - 1;
}

int floorDiv(long long a, int b) {
    long long q = a / b;
    // C++ division truncates toward zero; this steps down one when the division is inexact and the
    // signs differ, so floorDiv(-1, 12) is -1, not 0.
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
    // A negative return from snprintf (an encoding error) gives an empty string.
    return std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
}

// Writes `width` digits of 0 <= value < 10^width.
char* writeDigits(char* at, int value, int width) {
    for (int i = width - 1; i >= 0; --i) {
        at[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return at + width;
}

// Fields that fit their fixed widths are written digit by digit; anything
// else goes through snprintf so the text is the same either way.
bool fitsFixedWidth(const DateTime& d) {
    // Hour, minute and second are only checked against 0..99, not their calendar ranges: 25:61:00
    // takes the fixed-width path as it is.
    const auto twoDigits = [](int v) { return v >= 0 && v <= 99; };
    return d.year >= 0 && d.year <= 9999 && twoDigits(d.month) && twoDigits(d.day) &&
           twoDigits(d.hour) && twoDigits(d.minute) && twoDigits(d.second);
}

char* writeHhMmSs(char* at, const DateTime& d) {
    at = writeDigits(at, d.hour, 2);
    *at++ = ':';
    at = writeDigits(at, d.minute, 2);
    *at++ = ':';
    return writeDigits(at, d.second, 2);
}

}  // namespace

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) {
        throw std::out_of_range("month out of range");
    }
    // Example: 1900 is not a leap year (divisible by 100 but not 400), so its February has 28
    // days; 2000 is, so its February has 29.
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

DateTime firstOfMonthOffset(const DateTime& d, int months) {
    const long long index = monthIndex(d.year, d.month) + months;
    const int year = floorDiv(index, 12);
    // Example: January 2026 minus one month gives index 24311, year floorDiv(24311, 12) = 2025,
    // and month 24311 - 24300 + 1 = 12, that is 01/12/2025.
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
    std::string text;
    appendHhMmSs(text, d);
    return text;
}

std::string formatDdMmYyyyHhMmSs(const DateTime& d) {
    return formatDdMmYyyy(d) + ' ' + formatHhMmSs(d);
}

std::string formatIsoDateTime(const DateTime& d) {
    std::string text;
    appendIsoDateTime(text, d);
    return text;
}

void appendHhMmSs(std::string& out, const DateTime& d) {
    if (!fitsFixedWidth(d)) {
        out += formatted("%02d:%02d:%02d", d.hour, d.minute, d.second);
        return;
    }
    char text[8];
    // The buffer holds exactly the eight characters HH:MM:SS; append takes the range, so no
    // terminator is needed.
    out.append(text, writeHhMmSs(text, d));
}

void appendIsoDateTime(std::string& out, const DateTime& d) {
    if (!fitsFixedWidth(d)) {
        // Out of range: the date goes through snprintf, then appendHhMmSs makes the same check and
        // also takes its snprintf path.
        out += formatted("%04d-%02d-%02d ", d.year, d.month, d.day);
        appendHhMmSs(out, d);
        return;
    }
    // Nineteen characters: YYYY-MM-DD HH:MM:SS.
    char text[19];
    char* at = writeDigits(text, d.year, 4);
    *at++ = '-';
    at = writeDigits(at, d.month, 2);
    *at++ = '-';
    at = writeDigits(at, d.day, 2);
    *at++ = ' ';
    out.append(text, writeHhMmSs(at, d));
}

}  // namespace corvexa
