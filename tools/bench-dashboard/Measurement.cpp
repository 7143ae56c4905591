/*
 * Measures and formats what a benchmark reports: wall and CPU times of repeated runs, resident
 * memory read from /proc/self/status, and the machine's load. measureRounds runs several sides in
 * a rotating order and times each run with a Stopwatch. measurePairs uses it for two sides and
 * divides their times round by round. summarize reduces any sample list to median, minimum and
 * maximum, and LoadWatch with goalVerdict marks whether a figure was taken on a quiet machine.
 */
#include "tools/bench-dashboard/Measurement.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace corvexa::bench {

Summary summarize(std::vector<double> samples) {
    // An empty list gives all zeros. The samples arrive by value, so sorting leaves the caller's
    // order alone.
    if (samples.empty())
        return {};
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    // With an even count the two middle values are averaged: {4, 1, 3, 2} sorts to 1 2 3 4, giving
    // median 2.5, min 1 and max 4.
    const double median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
    return Summary{median, samples.front(), samples.back()};
}

double processCpuMilliseconds() {
    timespec now{};
    // This is the whole process's CPU clock, so work done by any thread falls inside a Stopwatch's
    // CPU figure.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

namespace {

// A "Name:   123 kB" line of /proc/self/status; -1 when missing.
std::int64_t statusKiB(const std::string& name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // This is a prefix test. Only the first number after the name is read and the unit is left
        // unread; if no number follows, 0 is returned rather than -1.
        if (line.rfind(name, 0) == 0) {
            std::istringstream fields(line.substr(name.size()));
            std::int64_t kib = 0;
            fields >> kib;
            return kib;
        }
    }
    return -1;
}

}  // namespace

std::int64_t residentKiB() {
    return statusKiB("VmRSS:");
}

std::int64_t peakResidentKiB() {
    // The getrusage fallback is used only when the status file gives no VmHWM line.
    if (const std::int64_t kib = statusKiB("VmHWM:"); kib >= 0)
        return kib;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

bool resetPeakResident() {
    // "5" resets the peak resident size (Linux 4.0 and later).
    std::ofstream clear("/proc/self/clear_refs");
    // False when the file cannot be opened. Flushing and then testing the stream also turns a
    // rejected write into false.
    if (!clear)
        return false;
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

std::string formatKiB(std::int64_t kib) {
    char text[32];
    // 1536 gives "1.5 MB", 512 gives "512 KB"; the switch to MB happens at exactly 1024.
    if (kib >= 1024) {
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(kib) / 1024.0);
    } else {
        std::snprintf(text, sizeof text, "%lld KB", static_cast<long long>(kib));
    }
    return text;
}

std::string formatBytes(std::uint64_t bytes) {
    char text[32];
    // 1536 gives "1.5 KB" and 2097152 gives "2.0 MB"; below 1024 the bytes are printed whole.
    if (bytes >= 1024 * 1024) {
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1048576.0);
    } else if (bytes >= 1024) {
        std::snprintf(text, sizeof text, "%.1f KB", static_cast<double>(bytes) / 1024.0);
    } else {
        std::snprintf(text, sizeof text, "%llu B", static_cast<unsigned long long>(bytes));
    }
    return text;
}

std::string machineLoad() {
    double load[3] = {};
    std::string text = "load average ";
    // getloadavg returns how many samples it filled, so anything short of all three prints
    // "unknown".
    if (getloadavg(load, 3) == 3) {
        char figures[64];
        std::snprintf(figures, sizeof figures, "%.2f %.2f %.2f", load[0], load[1], load[2]);
        text += figures;
    } else {
        text += "unknown";
    }
    return text + " on " + std::to_string(std::thread::hardware_concurrency()) + " cores";
}

namespace {

double oneMinuteLoad() {
    // -1 stands for an unreadable load, both when the call fails and as the starting value.
    double load[1] = {-1};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

}  // namespace

LoadWatch::LoadWatch() : m_start(oneMinuteLoad()) {}

double LoadWatch::now() {
    return oneMinuteLoad();
}

bool LoadWatch::quiet() const {
    const double end = oneMinuteLoad();
    // Quiet needs both readings known and both under kQuiet, so an unknown load counts as loaded.
    // The end is read afresh on every call.
    return m_start >= 0 && end >= 0 && m_start < kQuiet && end < kQuiet;
}

std::string LoadWatch::describe() const {
    char text[128];
    // The end figure and quiet() each read the load again, so the printed end value and the
    // verdict can come from different readings.
    std::snprintf(text, sizeof text, "load average %.2f at the start, %.2f at the end (%s)",
                  m_start, oneMinuteLoad(),
                  quiet() ? "quiet" : "LOADED: wall times and their ratios do not count");
    return text;
}

std::string goalVerdict(bool met, const LoadWatch& load) {
    std::string verdict = met ? "met" : "NOT met";
    if (!load.quiet())
        verdict += ", machine loaded: does not count";
    return verdict;
}

std::vector<SideTimes> measureRounds(int runs, const std::vector<std::function<void()>>& sides,
                                     const std::function<void(std::size_t side)>& check) {
    std::vector<SideTimes> times(sides.size());
    for (int round = 0; round < runs; ++round) {
        for (std::size_t k = 0; k < sides.size(); ++k) {
            // Each round starts one side further on. With three sides, round 0 runs 0 1 2, round 1
            // runs 1 2 0 and round 2 runs 2 0 1.
            const std::size_t side = (static_cast<std::size_t>(round) + k) % sides.size();
            Stopwatch watch;
            sides[side]();
            // Both clocks are read as soon as the side returns, so the check that follows is never
            // timed. An exception from a side or a check ends the whole measurement.
            times[side].wall.push_back(watch.milliseconds());
            times[side].cpu.push_back(watch.cpuMilliseconds());
            if (check)
                check(side);
        }
    }
    return times;
}

PairedTimes measurePairs(int runs, const std::function<void()>& ours,
                         const std::function<void()>& floor,
                         const std::function<void()>& checkOurs) {
    // Only side 0, ours, is checked.
    const std::vector<SideTimes> sides = measureRounds(runs, {ours, floor}, [&](std::size_t side) {
        if (side == 0 && checkOurs)
            checkOurs();
    });
    PairedTimes times{sides[0].wall, sides[1].wall, sides[0].cpu, sides[1].cpu, {}, {}};
    for (std::size_t i = 0; i < times.ours.size(); ++i) {
        // Each ratio pairs runs of the same round; a floor time of zero gives an infinite ratio.
        times.ratios.push_back(times.ours[i] / times.floor[i]);
        times.cpuRatios.push_back(times.oursCpu[i] / times.floorCpu[i]);
    }
    return times;
}

}  // namespace corvexa::bench
