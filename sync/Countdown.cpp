/*
 * Turns the interval box's text into whole minutes and counts them down one second per tick.
 * countFrom parses the text, warns once per distinct out-of-range value and arms the count. tick
 * lowers the count and rewrites the label; at zero it disarms itself and asks for a sync only from
 * 07:00 to 21:59, so start or restart must be called again to count anew.
 */
#include "sync/Countdown.h"

#include <charconv>
#include <cstdio>
#include <optional>

namespace corvexa::sync {

namespace {

// The text as a whole number (optional sign), or nothing when it is not one.
// A number too large for an int still counts as a number.
std::optional<long long> wholeNumber(const std::string& text) {
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars takes no plus sign, so a leading one is skipped by hand, and "+-" is refused.
    if (first != last && *first == '+') {
        ++first;
        if (first != last && *first == '-')
            return std::nullopt;
    }
    long long value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (text.empty() || end != last)
        return std::nullopt;
    // An overflowing value maps to a number just outside the range on its own side. The box then
    // still counts as out of range and gets the warning, unlike text that is no number at all.
    if (error == std::errc::result_out_of_range)
        return *first == '-' ? -1 : kMaxIntervalMinutes + 1LL;
    if (error != std::errc())
        return std::nullopt;
    return value;
}

bool withinRange(long long minutes) {
    return minutes >= 1 && minutes <= kMaxIntervalMinutes;
}

}  // namespace

int intervalMinutes(const std::string& text) {
    const auto minutes = wholeNumber(text);
    return minutes && withinRange(*minutes) ? int(*minutes) : kDefaultIntervalMinutes;
}

bool intervalUsed(const std::string& text) {
    const auto minutes = wholeNumber(text);
    return minutes && withinRange(*minutes);
}

bool intervalOutOfRange(const std::string& text) {
    const auto minutes = wholeNumber(text);
    return minutes && !withinRange(*minutes);
}

std::string countdownText(int seconds) {
    char text[32];
    // "%.2d" pads to two digits: 300 seconds give "05:00", and 86400 give "1440:00".
    std::snprintf(text, sizeof text, "%.2d:%.2d", seconds / 60, seconds % 60);
    return text;
}

void Countdown::countFrom(const std::string& interval) {
    if (intervalOutOfRange(interval) && interval != m_warned) {
        m_warned = interval;
        if (m_log)
            m_log->append("Intervalo de sincronização \"" + interval +
                          "\" fora de 1 a 1440 minutos: usando 5 minutos.");
    }
    m_remaining = intervalMinutes(interval) * 60;
    m_active = true;
}

void Countdown::start(const std::string& interval) {
    countFrom(interval);
    m_label = "Próxima sincronização em: " + countdownText(m_remaining);
}

Countdown::Action Countdown::tick(const DateTime& now) {
    if (!m_active)
        return Action::None;
    --m_remaining;
    m_label = "Próxima  em: " + countdownText(m_remaining);
    if (m_remaining > 0)
        return Action::None;
    m_active = false;
    const bool withinHours = now.hour >= 7 && now.hour < 22;
    return withinHours ? Action::SyncThenRestart : Action::Restart;
}

void Countdown::restart(const std::string& intervalBox) {
    countFrom(intervalBox);
}

}  // namespace corvexa::sync
