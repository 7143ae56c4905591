#pragma once

#include <string>

#include "core/DateTime.h"
#include "core/LogSink.h"

namespace corvexa::sync {

inline constexpr int kDefaultIntervalMinutes = 5;
inline constexpr int kMaxIntervalMinutes = 1440;  // one day
// The interval box takes digits only, as many as the longest interval has.
inline constexpr int kIntervalDigits = 4;
static_assert(kMaxIntervalMinutes >= 1000 && kMaxIntervalMinutes <= 9999);

// The interval box's text in minutes: empty or not a whole number counts as
// 5, and so does a number outside 1 to 1440 (zero or less would sync at
// every tick; a huge one would overflow the count of seconds).
int intervalMinutes(const std::string& text);

// A whole number outside 1 to 1440: worth a log line, unlike an empty box.
bool intervalOutOfRange(const std::string& text);

// A whole number from 1 to 1440: the interval is the text's own.
bool intervalUsed(const std::string& text);

// "%.2d:%.2d" of the seconds left, minutes and seconds each truncated toward
// zero, so minus one second reads 00:-01.
std::string countdownText(int seconds);

// The countdown of automatic sync, one call per one-second tick of the
// window's timer. It decides; the window shows the label and runs the sync.
class Countdown {
public:
    enum class Action {
        None,            // keep counting
        Restart,         // reached zero outside 07:00-21:59: restart only
        SyncThenRestart  // reached zero within the hours: run, then restart
    };

    // Start-up with automatic sync on: the count and the first label.
    void start(const std::string& interval);
    // One tick at `now`. While it returns an action other than None the
    // countdown is stopped until restart() is called.
    Action tick(const DateTime& now);
    // After the tick's action (also when the run failed): a new count from
    // the interval box, as it reads now.
    void restart(const std::string& intervalBox);

    // Where the line about an interval out of range goes; written once per
    // offending text, not at every restart.
    void setLog(LogSink* log) { m_log = log; }

    bool active() const { return m_active; }
    void stop() { m_active = false; }
    int remaining() const { return m_remaining; }
    const std::string& label() const { return m_label; }

private:
    void countFrom(const std::string& interval);

    LogSink* m_log = nullptr;
    std::string m_warned;  // the out-of-range text already logged
    int m_remaining = 0;
    bool m_active = false;
    std::string m_label = "....";
};

}  // namespace corvexa::sync
