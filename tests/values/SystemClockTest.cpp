#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace corvexa {
namespace {

#ifndef _WIN32
// A zone three hours behind UTC, written as a POSIX rule so that no zone
// database is needed: a reading in UTC instead of local time shows up.
class SystemClockInZone : public testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        m_hadTz = tz != nullptr;
        if (m_hadTz) {
            m_oldTz = tz;
        }
        setenv("TZ", "<-03>3", 1);
        tzset();
    }
    void TearDown() override {
        if (m_hadTz) {
            setenv("TZ", m_oldTz.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    bool m_hadTz = false;
    std::string m_oldTz;
};

TEST_F(SystemClockInZone, ReadsTheLocalDateAndTime) {
    // Retried until both time() readings fall in the same second as the clock's.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::time_t before = std::time(nullptr);
        const DateTime now = SystemClock().now();
        const std::time_t after = std::time(nullptr);
        if (before != after) {
            continue;
        }
        const std::time_t shifted = before - 3 * 3600;
        std::tm expected{};
        gmtime_r(&shifted, &expected);
        EXPECT_EQ(now.year, expected.tm_year + 1900);
        EXPECT_EQ(now.month, expected.tm_mon + 1);
        EXPECT_EQ(now.day, expected.tm_mday);
        EXPECT_EQ(now.hour, expected.tm_hour);
        EXPECT_EQ(now.minute, expected.tm_min);
        EXPECT_EQ(now.second, expected.tm_sec);
        EXPECT_GE(now.fraction, 0);
        EXPECT_LE(now.fraction, 9999);
        return;
    }
    FAIL() << "time() never stayed within one second";
}
#endif
}  // namespace
}  // namespace corvexa
