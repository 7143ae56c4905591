/*
 * Tests for the calendar helpers and the DateTime value: month lengths and leap years, moving to
 * the first or last day of a month, fixed-width day/month/year and ISO texts, ordering, and the
 * zero value. Table-driven tests tag every failure with its input through SCOPED_TRACE.
 */
#include "core/DateTime.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace corvexa {

// Lets gtest print a DateTime in failures as its ISO text followed by a dot and the fraction.
void PrintTo(const DateTime& d, std::ostream* os) {
    *os << formatIsoDateTime(d) << '.' << d.fraction;
}

namespace {

TEST(DateTimeCalendar, LeapYearsAndMonthLengths) {
    struct Case {
        int year;
        int month;
        int days;
    };
    // 1900 and 2100 divide by 100 but not by 400, so they are not leap years; 2000 divides by 400
    // and is.
    const Case cases[] = {
        {2024, 2, 29}, {2025, 2, 28},  {1900, 2, 28},  {2000, 2, 29}, {2100, 2, 28},
        {2025, 1, 31}, {2025, 4, 30},  {2025, 6, 30},  {2025, 7, 31}, {2025, 8, 31},
        {2025, 9, 30}, {2025, 11, 30}, {2025, 12, 31},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << '-' << c.month);
        EXPECT_EQ(daysInMonth(c.year, c.month), c.days);
    }
    EXPECT_TRUE(isLeapYear(2024));
    EXPECT_FALSE(isLeapYear(1900));
    EXPECT_TRUE(isLeapYear(2000));
    // Months outside 1..12 throw rather than wrapping into another year.
    EXPECT_THROW(daysInMonth(2025, 0), std::out_of_range);
    EXPECT_THROW(daysInMonth(2025, 13), std::out_of_range);
}

TEST(DateTimeCalendar, FirstOfMonthOffsetCrossesYearsBothWays) {
    struct Case {
        DateTime from;
        int months;
        DateTime expected;
    };
    // The result drops time and fraction and lands on day 1. Negative offsets borrow years: March
    // 2025 minus 14 months is January 2024, minus 15 is December 2023.
    const Case cases[] = {
        {DateTime{2025, 5, 15, 12, 30, 45, 1234}, 0, DateTime::date(2025, 5, 1)},
        {DateTime::date(2025, 11, 20), 2, DateTime::date(2026, 1, 1)},
        {DateTime::date(2025, 12, 31), 1, DateTime::date(2026, 1, 1)},
        {DateTime::date(2025, 1, 31), -1, DateTime::date(2024, 12, 1)},
        {DateTime::date(2025, 3, 10), -14, DateTime::date(2024, 1, 1)},
        {DateTime::date(2025, 3, 10), -15, DateTime::date(2023, 12, 1)},
        {DateTime::date(2025, 1, 1), 24, DateTime::date(2027, 1, 1)},
        {DateTime::date(2025, 1, 1), -12, DateTime::date(2024, 1, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << formatIsoDateTime(c.from) << " + " << c.months);
        EXPECT_EQ(firstOfMonthOffset(c.from, c.months), c.expected);
    }
}

TEST(DateTimeCalendar, LastOfMonthIsAWholeDate) {
    struct Case {
        DateTime from;
        DateTime expected;
    };
    // The time goes too: 2024-02-10 23:59:59 gives 2024-02-29 at midnight, and a date already on
    // its month's last day stays as it is.
    const Case cases[] = {
        {DateTime{2024, 2, 10, 23, 59, 59, 9999}, DateTime::date(2024, 2, 29)},
        {DateTime::date(2025, 2, 1), DateTime::date(2025, 2, 28)},
        {DateTime::date(1900, 2, 1), DateTime::date(1900, 2, 28)},
        {DateTime::date(2025, 12, 31), DateTime::date(2025, 12, 31)},
        {DateTime::date(2025, 4, 30), DateTime::date(2025, 4, 30)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(formatIsoDateTime(c.from));
        EXPECT_EQ(lastOfMonth(c.from), c.expected);
    }
}

TEST(DateTimeFormat, FixedWidthTextsWhateverTheValue) {
    struct Case {
        DateTime value;
        const char* dmy;
        const char* hms;
        const char* iso;
    };
    const Case cases[] = {
        {DateTime{2026, 12, 15, 9, 5, 0, 0}, "15/12/2026", "09:05:00", "2026-12-15 09:05:00"},
        {DateTime{2025, 1, 2, 23, 59, 59, 9999}, "02/01/2025", "23:59:59", "2025-01-02 23:59:59"},
        {DateTime{}, "30/12/1899", "00:00:00", "1899-12-30 00:00:00"},
        {DateTime{987, 3, 4, 0, 0, 7, 0}, "04/03/0987", "00:00:07", "0987-03-04 00:00:07"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.iso);
        EXPECT_EQ(formatDdMmYyyy(c.value), c.dmy);
        EXPECT_EQ(formatHhMmSs(c.value), c.hms);
        EXPECT_EQ(formatDdMmYyyyHhMmSs(c.value), std::string(c.dmy) + " " + c.hms);
        EXPECT_EQ(formatIsoDateTime(c.value), c.iso);
    }
}

TEST(DateTimeCompare, OrdersByDateThenTimeThenFraction) {
    // Each entry is strictly later than the one before; the fraction decides when everything else
    // is equal.
    const DateTime ordered[] = {
        DateTime{},
        DateTime{2024, 12, 31, 23, 59, 59, 9999},
        DateTime::date(2025, 1, 1),
        DateTime{2025, 1, 1, 0, 0, 0, 1},
        DateTime{2025, 1, 1, 0, 0, 1, 0},
        DateTime{2025, 1, 1, 0, 1, 0, 0},
        DateTime{2025, 1, 1, 1, 0, 0, 0},
        DateTime::date(2025, 1, 2),
        DateTime::date(2025, 2, 1),
    };
    for (std::size_t i = 0; i + 1 < std::size(ordered); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LT(ordered[i], ordered[i + 1]);
        EXPECT_NE(ordered[i], ordered[i + 1]);
    }
}

TEST(DateTimeValue, ZeroValueAndDateOnly) {
    EXPECT_TRUE(DateTime{}.isZero());
    EXPECT_TRUE(DateTime::date(1899, 12, 30).isZero());
    // One unit of fraction is enough to make the value non-zero.
    EXPECT_FALSE((DateTime{1899, 12, 30, 0, 0, 0, 1}).isZero());
    EXPECT_EQ((DateTime{2025, 6, 7, 8, 9, 10, 11}).dateOnly(), DateTime::date(2025, 6, 7));
}

}  // namespace
}  // namespace corvexa
