/*
 * Checks the date windows that metrics/Conventions derives from a clock: a chosen month of the
 * current year, today, the current month, and the current month through the end of the month after
 * next. Every window is read from a FixedClock and compared with whole dates built by d(), so any
 * time of day on the clock must be dropped from both ends. The last test moves one clock between
 * calls to show that each window reads the clock when called.
 */
#include <gtest/gtest.h>

#include "metrics/Conventions.h"

namespace corvexa {

// Google Test finds PrintTo through argument-dependent lookup, so it sits in DateTime's namespace;
// failures then show the date in ISO form plus its fraction.
void PrintTo(const DateTime& d, std::ostream* os) {
    *os << formatIsoDateTime(d) << '.' << d.fraction;
}

namespace metrics {
namespace {

// Midnight of the given day, the form every window end takes.
DateTime d(int y, int m, int day) {
    return DateTime::date(y, m, day);
}

TEST(TMes, MonthNumbersFollowTheCalendar) {
    // The list and NumeroMes must agree: position i holds month i + 1.
    ASSERT_EQ(kTodosMeses.size(), 12u);
    for (std::size_t i = 0; i < kTodosMeses.size(); ++i) {
        EXPECT_EQ(NumeroMes(kTodosMeses[i]), static_cast<int>(i) + 1);
    }
    EXPECT_EQ(NumeroMes(TMes::tmjaneiro), 1);
    EXPECT_EQ(NumeroMes(TMes::tmfeveiro), 2);
    EXPECT_EQ(NumeroMes(TMes::tmdezembro), 12);
}

TEST(JanelaMes, AlwaysAMonthOfTheCurrentYear) {
    struct Case {
        DateTime now;
        TMes mes;
        DateTime first;
        DateTime last;
    };
    // The year comes from the clock. December seen from January stays in 2025, January seen from
    // 31 December is 1 January 2025, not 2026, and 2100 is no leap year, so its February ends on
    // the 28th.
    const Case cases[] = {
        // No look back into last year: run in January, December lies ahead.
        {d(2025, 1, 1), TMes::tmdezembro, d(2025, 12, 1), d(2025, 12, 31)},
        {DateTime{2025, 1, 31, 23, 59, 59, 9999}, TMes::tmdezembro, d(2025, 12, 1),
         d(2025, 12, 31)},
        {d(2024, 6, 15), TMes::tmfeveiro, d(2024, 2, 1), d(2024, 2, 29)},
        {d(2025, 6, 15), TMes::tmfeveiro, d(2025, 2, 1), d(2025, 2, 28)},
        {d(2100, 3, 1), TMes::tmfeveiro, d(2100, 2, 1), d(2100, 2, 28)},
        {DateTime{2025, 6, 15, 14, 30, 0, 0}, TMes::tmabril, d(2025, 4, 1), d(2025, 4, 30)},
        {d(2025, 12, 31), TMes::tmjaneiro, d(2025, 1, 1), d(2025, 1, 31)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << formatIsoDateTime(c.now) << " month " << NumeroMes(c.mes));
        const JanelaDatas w = JanelaMes(c.mes, FixedClock(c.now));
        EXPECT_EQ(w.dtInicial, c.first);
        EXPECT_EQ(w.dtFinal, c.last);
    }
}

TEST(JanelaMes, EveryMonthRunsFromDayOneToItsLastDay) {
    const FixedClock clock(DateTime{2024, 7, 4, 8, 0, 0, 0});
    // Month lengths for 2024, a leap year, hence 29 for February.
    const int lastDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (TMes mes : kTodosMeses) {
        const int m = NumeroMes(mes);
        SCOPED_TRACE(m);
        const JanelaDatas w = JanelaMes(mes, clock);
        EXPECT_EQ(w.dtInicial, d(2024, m, 1));
        EXPECT_EQ(w.dtFinal, d(2024, m, lastDays[m - 1]));
    }
}

TEST(JanelaHoje, TodayAsAWholeDateOnBothEnds) {
    // Both ends drop 14:22:05 and its fraction.
    const JanelaDatas w = JanelaHoje(FixedClock(DateTime{2025, 3, 9, 14, 22, 5, 1234}));
    EXPECT_EQ(w.dtInicial, d(2025, 3, 9));
    EXPECT_EQ(w.dtFinal, d(2025, 3, 9));
}

TEST(JanelaMesAtual, DayOneToTheLastDayOfThisMonth) {
    struct Case {
        DateTime now;
        DateTime first;
        DateTime last;
    };
    // The 1 April case shows that a clock on day one still gives the whole month.
    const Case cases[] = {
        {DateTime{2024, 2, 10, 9, 0, 0, 0}, d(2024, 2, 1), d(2024, 2, 29)},
        {d(2025, 2, 28), d(2025, 2, 1), d(2025, 2, 28)},
        {DateTime{2025, 12, 31, 23, 59, 59, 9999}, d(2025, 12, 1), d(2025, 12, 31)},
        {d(2025, 4, 1), d(2025, 4, 1), d(2025, 4, 30)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(formatIsoDateTime(c.now));
        const JanelaDatas w = JanelaMesAtual(FixedClock(c.now));
        EXPECT_EQ(w.dtInicial, c.first);
        EXPECT_EQ(w.dtFinal, c.last);
    }
}

TEST(JanelaMesAtualAteMaisDois, RunsToTheEndOfTheMonthAfterNext) {
    struct Case {
        DateTime now;
        DateTime first;
        DateTime last;
    };
    // The end is the last day of the month two after now, crossing the year where needed. 20
    // November 2025 ends on 31 January 2026, 31 December 2025 on 28 February 2026, and 5 December
    // 2023 on 29 February 2024.
    const Case cases[] = {
        {d(2025, 5, 15), d(2025, 5, 1), d(2025, 7, 31)},
        {DateTime{2025, 11, 20, 18, 45, 0, 0}, d(2025, 11, 1), d(2026, 1, 31)},
        {d(2025, 12, 31), d(2025, 12, 1), d(2026, 2, 28)},
        {d(2023, 12, 5), d(2023, 12, 1), d(2024, 2, 29)},
        {d(2025, 1, 31), d(2025, 1, 1), d(2025, 3, 31)},
        {d(2025, 2, 1), d(2025, 2, 1), d(2025, 4, 30)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(formatIsoDateTime(c.now));
        const JanelaDatas w = JanelaMesAtualAteMaisDois(FixedClock(c.now));
        EXPECT_EQ(w.dtInicial, c.first);
        EXPECT_EQ(w.dtFinal, c.last);
    }
}

// Nothing is cached: the same clock read again after a date change moves the window.
TEST(Janelas, FollowTheClockOnEveryCall) {
    FixedClock clock(d(2025, 12, 31));
    EXPECT_EQ(JanelaMes(TMes::tmjaneiro, clock).dtInicial, d(2025, 1, 1));
    EXPECT_EQ(JanelaHoje(clock).dtInicial, d(2025, 12, 31));
    // Only the clock changes, yet the same calls now give January 2026, so no earlier result is
    // reused.
    clock.set(d(2026, 1, 1));
    EXPECT_EQ(JanelaMes(TMes::tmjaneiro, clock).dtInicial, d(2026, 1, 1));
    EXPECT_EQ(JanelaHoje(clock).dtInicial, d(2026, 1, 1));
    EXPECT_EQ(JanelaMesAtual(clock).dtFinal, d(2026, 1, 31));
}

}  // namespace
}  // namespace metrics
}  // namespace corvexa
