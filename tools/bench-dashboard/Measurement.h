#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvexa::bench {

// CPU time this process has used (all threads), in milliseconds.
double processCpuMilliseconds();

// Wall time of one measured step, and the CPU time the process spent on it
// (the client's own share; the server's work is not in it), in milliseconds.
class Stopwatch {
public:
    Stopwatch() : m_start(std::chrono::steady_clock::now()), m_cpuStart(processCpuMilliseconds()) {}
    double milliseconds() const {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start)
            .count();
    }
    double cpuMilliseconds() const { return processCpuMilliseconds() - m_cpuStart; }

private:
    std::chrono::steady_clock::time_point m_start;
    double m_cpuStart;
};

struct Summary {
    double median = 0;
    double min = 0;
    double max = 0;
};

Summary summarize(std::vector<double> samples);

// Wall and CPU times of the program's side and of the floor over the same
// runs, and the ratio of each pair.
struct PairedTimes {
    std::vector<double> ours, floor, oursCpu, floorCpu, ratios, cpuRatios;
};
// Runs both sides `runs` times, alternating which goes first so that neither
// always finds the server's cache as the other left it.
PairedTimes measurePairs(int runs, const std::function<void()>& ours,
                         const std::function<void()>& floor,
                         const std::function<void()>& checkOurs = {});

// Wall and CPU times of each of several sides over the same rounds.
struct SideTimes {
    std::vector<double> wall, cpu;
};
// Runs every side once a round, `runs` rounds, starting each round one side
// further on, so that no side always finds the server's cache as another
// left it. `check`, when given, runs after each side's run outside its time
// (to compare what the run gave with the first).
std::vector<SideTimes> measureRounds(int runs, const std::vector<std::function<void()>>& sides,
                                     const std::function<void(std::size_t side)>& check = {});

// The process's peak resident memory in KiB (VmHWM, or ru_maxrss where
// /proc is missing).
std::int64_t peakResidentKiB();
// The process's resident memory now, in KiB (VmRSS).
std::int64_t residentKiB();
// Starts the peak over from the current resident size, so that one phase's
// peak can be read on its own; false where the system does not allow it.
bool resetPeakResident();

// "12.3 MB", "512 KB"
std::string formatKiB(std::int64_t kib);
std::string formatBytes(std::uint64_t bytes);

// "Load average 1.02 0.95 0.80 on 2 cores", so the figures can be judged.
std::string machineLoad();

// The one-minute load average when a measurement starts and when it ends:
// every figure says what the machine was doing while it was taken. A ratio
// counts toward a goal only when the machine was quiet throughout.
class LoadWatch {
public:
    static constexpr double kQuiet = 1.5;  // on the 2 cores the goals are set for
    LoadWatch();
    bool quiet() const;
    // The one-minute load average at the start, and now; -1 when unknown.
    double start() const { return m_start; }
    static double now();
    // "load average 0.42 at the start, 0.61 at the end (quiet)"
    std::string describe() const;

private:
    double m_start;
};

// "met", "NOT met", or either with ", machine loaded: does not count".
std::string goalVerdict(bool met, const LoadWatch& load);

}  // namespace corvexa::bench
