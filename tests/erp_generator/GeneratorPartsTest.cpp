/*
 * Unit tests for the generator's helpers that need no database: calendar arithmetic, schema script
 * splitting and embedding, command-line parsing with its demo defaults, and the seeded random
 * source. Day numbers are plain integers, with day 0 at 1970-01-01; firebirdDate shifts them to
 * Firebird's own count. Option values with derived defaults are read through accessors such as
 * saleCount() and salesMonths(), which the tests check alongside the plain fields.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/support/TestDatabase.h"
#include "tools/erp-generator/CalendarDay.h"
#include "tools/erp-generator/ErpSchema.h"
#include "tools/erp-generator/GeneratorOptions.h"
#include "tools/erp-generator/Random.h"

namespace corvexa::erpgen {
namespace {

TEST(CalendarDay, DayNumbersRoundTripAndMatchKnownDates) {
    // Converts every day from 1899-12-30 to 2100-03-01, about 73,000 days, to a date and back.
    // ASSERT stops at the first mismatch, so one bad day does not flood the output.
    for (int day = dayNumber({1899, 12, 30}); day <= dayNumber({2100, 3, 1}); ++day) {
        ASSERT_EQ(dayNumber(calendarDate(day)), day);
    }
    EXPECT_EQ(dayNumber({1970, 1, 1}), 0);
    EXPECT_EQ(firebirdDate(dayNumber({1858, 11, 17})), 0) << "Firebird's day zero";
    EXPECT_EQ(dayNumber({2024, 3, 1}) - dayNumber({2024, 2, 28}), 2) << "leap year";
    // 2100 is divisible by 100 but not by 400, so it has no 29 February.
    EXPECT_EQ(dayNumber({2100, 3, 1}) - dayNumber({2100, 2, 28}), 1) << "no leap day in 2100";
    // Weekdays run from 0 for Sunday to 6 for Saturday.
    EXPECT_EQ(weekday(dayNumber({2025, 6, 15})), 0) << "a Sunday";
    EXPECT_EQ(weekday(dayNumber({2025, 6, 14})), 6);
}

// firstOfMonthBefore ignores the day of the month and returns the first day of the month n months
// earlier. For example, 2025-03-31 minus 13 months lands on 2024-02-01, so a day 31 causes no
// trouble.
TEST(CalendarDay, MonthsBackCrossYears) {
    struct Case {
        CalendarDate from;
        int monthsBack;
        CalendarDate expected;
    };
    const Case cases[] = {
        {{2025, 6, 15}, 0, {2025, 6, 1}},
        {{2025, 1, 31}, 1, {2024, 12, 1}},
        {{2025, 3, 31}, 13, {2024, 2, 1}},
        {{2025, 12, 1}, 24, {2023, 12, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(calendarDate(firstOfMonthBefore(dayNumber(c.from), c.monthsBack)), c.expected)
            << isoDate(c.from) << " - " << c.monthsBack;
    }
}

// Only a four-digit year, two-digit month and two-digit day separated by hyphens are accepted, and
// the date must exist. 2024-02-29 is accepted; 2025-02-29 and trailing text are refused.
TEST(CalendarDay, ParsesOnlyRealIsoDates) {
    EXPECT_EQ(parseIsoDate("2024-02-29"), (CalendarDate{2024, 2, 29}));
    for (const char* bad : {"2025-02-29", "2025-13-01", "2025-00-10", "2025-1-01", "2025/01/01",
                            "20250101", "abcd-ef-gh", "2025-01-01x"}) {
        EXPECT_FALSE(parseIsoDate(bad).has_value()) << bad;
    }
    EXPECT_EQ(isoDate({2025, 3, 9}), "2025-03-09");
}

// A statement ends at a semicolon that ends its line, whether the line ends in \n or \r\n. Lines
// that start with "--" after optional spaces are dropped even when they contain a semicolon, while
// "--" after code stays. The last statement, which has no semicolon, keeps its trailing newline.
TEST(ErpSchema, ScriptIsCutAtSemicolonsAtLineEndsSkippingComments) {
    const auto statements = splitSqlScript(
        "-- heading; with a semicolon\n"
        "CREATE TABLE a (\n"
        "    x INTEGER, -- not a comment line\n"
        "    y CHAR(1)\n"
        ");\n"
        "\n"
        "  -- indented comment;\n"
        "CREATE TABLE b (z DATE);\r\n"
        "CREATE TABLE c (w TIME)");
    ASSERT_EQ(statements.size(), 3u);
    EXPECT_EQ(statements[0],
              "CREATE TABLE a (\n    x INTEGER, -- not a comment line\n    y CHAR(1)\n)");
    EXPECT_EQ(statements[1], "CREATE TABLE b (z DATE)");
    EXPECT_EQ(statements[2], "CREATE TABLE c (w TIME)\n");
}

// The script is compiled into the binary, so it must match the fixture file byte for byte; a stale
// copy shows up here.
TEST(ErpSchema, CompiledInCopyIsTheFixtureFile) {
    std::ifstream in(testing::sourceFile("tests/fixtures/erp_schema.sql"));
    std::stringstream file;
    file << in.rdbuf();
    EXPECT_EQ(erpSchemaScript(), file.str()) << "rerun cmake after editing the fixture";
}

// Every flag is given, including "--replace", which takes no value. Sales, months and payables are
// read through their accessors.
TEST(GeneratorOptions, ParsesEveryArgument) {
    const auto options = parseGeneratorArguments({"--output",
                                                  "/tmp/x.fdb",
                                                  "--server",
                                                  "127.0.0.1/3055",
                                                  "--password",
                                                  "pw",
                                                  "--user",
                                                  "BOB",
                                                  "--sales",
                                                  "200000",
                                                  "--months",
                                                  "14",
                                                  "--open-registers",
                                                  "20",
                                                  "--receivables",
                                                  "50000",
                                                  "--payables",
                                                  "7",
                                                  "--lines-per-sale",
                                                  "4",
                                                  "--seed",
                                                  "99",
                                                  "--charset",
                                                  "ISO8859_1",
                                                  "--today",
                                                  "2025-06-15",
                                                  "--replace",
                                                  "--rows-per-execute",
                                                  "8"});
    EXPECT_EQ(options.output, "/tmp/x.fdb");
    EXPECT_EQ(options.server, "127.0.0.1/3055");
    EXPECT_EQ(options.password, "pw");
    EXPECT_EQ(options.user, "BOB");
    EXPECT_EQ(options.saleCount(), 200000);
    EXPECT_EQ(options.salesMonths(), 14);
    EXPECT_EQ(options.openRegisters, 20);
    EXPECT_EQ(options.receivables, 50000);
    EXPECT_EQ(options.payableCount(), 7);
    EXPECT_EQ(options.linesPerSale, 4);
    EXPECT_EQ(options.seed, 99u);
    EXPECT_EQ(options.charset, "ISO8859_1");
    EXPECT_EQ(options.today, (CalendarDate{2025, 6, 15}));
    EXPECT_TRUE(options.replace);
    EXPECT_EQ(options.rowsPerExecute, 8);
}

// With today on 2025-03-10, the demo covers January to March, so three months starting 2025-01-01.
// That is 31 + 28 + 10 = 69 days of sales. Payables default to the receivables count, and an empty
// server means an embedded file.
TEST(GeneratorOptions, DemoDefaultsCoverTheCurrentYearUpToToday) {
    const auto options = parseGeneratorArguments({"--output", "d.fdb", "--today", "2025-03-10"});
    EXPECT_TRUE(options.server.empty());
    EXPECT_EQ(options.charset, "WIN1252");
    EXPECT_EQ(options.salesMonths(), 3);
    EXPECT_EQ(calendarDate(options.firstSalesDay()), (CalendarDate{2025, 1, 1}));
    EXPECT_EQ(options.saleCount(), 69 * GeneratorOptions::kDemoSalesPerDay);
    EXPECT_EQ(options.payableCount(), options.receivables);
    EXPECT_EQ(options.openRegisters, 2);
}

// The cases cover: no output, a missing value, zero, a suffixed number, a negative number, zero
// registers, a non-ISO date, 21 lines per sale and an unknown flag. Each one must throw
// UsageError.
TEST(GeneratorOptions, RejectsBadArguments) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--sales", "10"},
        {"--output", "x.fdb", "--sales"},
        {"--output", "x.fdb", "--sales", "0"},
        {"--output", "x.fdb", "--sales", "12k"},
        {"--output", "x.fdb", "--months", "-1"},
        {"--output", "x.fdb", "--open-registers", "0"},
        {"--output", "x.fdb", "--today", "15/06/2025"},
        {"--output", "x.fdb", "--lines-per-sale", "21"},
        {"--output", "x.fdb", "--colour", "blue"},
    };
    for (const auto& arguments : cases) {
        std::string shown;
        for (const auto& a : arguments)
            shown += a + " ";
        EXPECT_THROW(parseGeneratorArguments(arguments), UsageError) << shown;
    }
}

// Random takes a seed and a stream. Equal pairs must give identical draws. Changing either one
// must change at least one of the first 100 draws.
TEST(Random, SeedAndStreamFixTheSequence) {
    Random a(42, 1), b(42, 1), otherStream(42, 2), otherSeed(43, 1);
    bool streamDiffers = false, seedDiffers = false;
    for (int i = 0; i < 100; ++i) {
        const auto x = a.next();
        ASSERT_EQ(x, b.next());
        streamDiffers |= x != otherStream.next();
        seedDiffers |= x != otherSeed.next();
    }
    EXPECT_TRUE(streamDiffers);
    EXPECT_TRUE(seedDiffers);
}

// between() is inclusive at both ends, and 2000 draws must reach -3 and 3. popular(n) must stay
// below n.
TEST(Random, DrawsStayInRangeAndReachBothEnds) {
    Random random(7, 0);
    bool low = false, high = false;
    for (int i = 0; i < 2000; ++i) {
        const auto v = random.between(-3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LE(v, 3);
        low |= v == -3;
        high |= v == 3;
        // With weights {0, 5, 0, 1}, only indices 1 and 3 may come back.
        const int weights[] = {0, 5, 0, 1};
        const auto w = random.weighted(weights);
        ASSERT_TRUE(w == 1 || w == 3) << "zero weights are never drawn";
        ASSERT_LT(random.popular(10), 10u);
    }
    EXPECT_TRUE(low);
    EXPECT_TRUE(high);
}

}  // namespace
}  // namespace corvexa::erpgen
