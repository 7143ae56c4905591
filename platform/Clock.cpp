#include "platform/Clock.h"

#include <chrono>
#include <ctime>

namespace corvexa {

DateTime SystemClock::now() const {
    using namespace std::chrono;
    // The system clock counts from the Unix epoch, so its whole seconds are a
    // time_t; flooring (not to_time_t, which may round) keeps the fraction
    // within the same second.
    const auto sinceEpoch = system_clock::now().time_since_epoch();
    const auto wholeSeconds = floor<seconds>(sinceEpoch);
    const auto fraction = duration_cast<microseconds>(sinceEpoch - wholeSeconds).count() / 100;

    const auto epochSeconds = static_cast<std::time_t>(wholeSeconds.count());
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &epochSeconds);
#else
    localtime_r(&epochSeconds, &local);
#endif
    return DateTime{
        local.tm_year + 1900, local.tm_mon + 1,          local.tm_mday, local.tm_hour, local.tm_min,
        local.tm_sec,         static_cast<int>(fraction)};
}

}  // namespace corvexa
