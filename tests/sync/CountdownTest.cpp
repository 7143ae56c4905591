/*
 * Tests the sync countdown. Its interval text is parsed into minutes, accepting only 1 to 1440 and
 * falling back to 5. The label shows minutes and seconds left. At zero, the countdown asks for a
 * sync only between 07:00 and 21:59:59, otherwise only a restart. A bad interval text is logged
 * once per distinct text.
 */
#include "sync/Countdown.h"

#include <gtest/gtest.h>

namespace corvexa::sync {
namespace {

DateTime at(int h, int m, int s) {
    // Only the time of day matters to the countdown, so the day is fixed.
    return DateTime{2026, 6, 15, h, m, s, 0};
}

TEST(Countdown, StartsFromTheStoredIntervalAndCountsDown) {
    Countdown c;
    EXPECT_EQ(c.label(), "....");
    c.start("");
    // An empty box means 5 minutes. After the first tick, the label takes its shorter running
    // form.
    EXPECT_EQ(c.label(), "Próxima sincronização em: 05:00");
    EXPECT_EQ(c.tick(at(10, 0, 0)), Countdown::Action::None);
    EXPECT_EQ(c.label(), "Próxima  em: 04:59");
    c.start("12");
    EXPECT_EQ(c.label(), "Próxima sincronização em: 12:00");
}

TEST(Countdown, ReachingZeroRunsOnlyWithinTheDailyHours) {
    struct Case {
        DateTime when;
        Countdown::Action expected;
    };
    const Case cases[] = {
        {at(21, 59, 59), Countdown::Action::SyncThenRestart},
        {at(22, 0, 0), Countdown::Action::Restart},
        {at(6, 59, 59), Countdown::Action::Restart},
        {at(7, 0, 0), Countdown::Action::SyncThenRestart},
        {at(0, 0, 0), Countdown::Action::Restart},
    };
    for (const auto& c : cases) {
        Countdown countdown;
        // "1" gives 60 seconds, so the first 59 ticks return None and the 60th reaches zero.
        countdown.start("1");
        for (int i = 0; i < 59; ++i)
            ASSERT_EQ(countdown.tick(c.when), Countdown::Action::None);
        EXPECT_EQ(countdown.tick(c.when), c.expected) << formatHhMmSs(c.when);
        EXPECT_EQ(countdown.label(), "Próxima  em: 00:00");
        // After reaching zero, the countdown stays inactive, and further ticks return None until a
        // restart.
        EXPECT_FALSE(countdown.active()) << "stopped until the run ends";
        EXPECT_EQ(countdown.tick(c.when), Countdown::Action::None);
    }
}

// Zero or less used to sync at every tick, and 35791395 or more overflowed
// the count of seconds; both now count as an empty box, with one log line.
TEST(Countdown, IntervalOutOfRangeCountsAsFiveMinutesAndIsLoggedOnce) {
    const char* outOfRange[] = {"0", "-3", "1441", "35791395", "99999999999999999999999"};
    for (const char* text : outOfRange) {
        MemoryLog log;
        Countdown c;
        c.setLog(&log);
        c.start(text);
        EXPECT_EQ(c.label(), "Próxima sincronização em: 05:00") << text;
        EXPECT_EQ(c.tick(at(10, 0, 0)), Countdown::Action::None) << text;
        // Restarting with the same text must not add a second log line, so the size check expects
        // exactly one.
        c.restart(text);
        EXPECT_EQ(c.remaining(), 300) << text;
        ASSERT_EQ(log.lines.size(), 1u) << text;
        EXPECT_EQ(log.lines[0], std::string("Intervalo de sincronização \"") + text +
                                    "\" fora de 1 a 1440 minutos: usando 5 minutos.");
    }

    // Empty or not a number: 5 minutes as always, nothing to say.
    MemoryLog log;
    Countdown c;
    c.setLog(&log);
    c.start("");
    // Non-numeric text falls back silently, unlike a number out of range.
    c.restart("abc");
    EXPECT_TRUE(log.lines.empty());
    // Another offending text is logged again.
    c.restart("0");
    c.restart("2000");
    // The repeated "2000" is not logged again, so "0" and the first "2000" give the two lines.
    c.restart("2000");
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST(Countdown, TheIntervalBoxIsReadAgainAtEachRestart) {
    Countdown c;
    c.start("1");
    for (int i = 0; i < 60; ++i)
        c.tick(at(23, 0, 0));
    // After the 60 ticks end the count, each restart parses the box again: "abc" gives 300 s and
    // "2" gives 120 s.
    c.restart("abc");
    EXPECT_EQ(c.remaining(), 300);
    c.restart("2");
    EXPECT_EQ(c.remaining(), 120);
    EXPECT_TRUE(c.active());
}

TEST(Countdown, IntervalTextAndLabelForms) {
    const std::pair<const char*, int> intervals[] = {
        {"", 5},      {"abc", 5},     {"1x", 5},   {" 3", 5},       {"+-3", 5},
        {"10", 10},   {"+7", 7},      {"1", 1},    {"0", 5},        {"-1", 5},
        {"999", 999}, {"1440", 1440}, {"1441", 5}, {"35791395", 5}, {"2147483648", 5}};
    for (const auto& [text, minutes] : intervals) {
        EXPECT_EQ(intervalMinutes(text), minutes) << text;
    }
    const std::pair<int, const char*> labels[] = {
        {300, "05:00"},   {59, "00:59"},     {0, "00:00"},      {-1, "00:-01"},
        {-61, "-01:-01"}, {59940, "999:00"}, {86400, "1440:00"}};
    for (const auto& [seconds, text] : labels)
        EXPECT_EQ(countdownText(seconds), text) << seconds;
}

}  // namespace
}  // namespace corvexa::sync
