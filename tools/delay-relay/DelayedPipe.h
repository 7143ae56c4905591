#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace corvexa::relay {

// One direction of a relayed connection: what is read from `from` is written
// to `to` once `delay` has passed since it was read. The reader never waits
// for the writer, so the delay adds to the time on the wire without limiting
// the bandwidth (as a longer cable would). At the end of `from` the write
// side of `to` is shut down after the last bytes.
class DelayedPipe {
public:
    DelayedPipe(int from, int to, std::chrono::microseconds delay);
    ~DelayedPipe();  // waits for both threads
    DelayedPipe(const DelayedPipe&) = delete;
    DelayedPipe& operator=(const DelayedPipe&) = delete;

private:
    using Clock = std::chrono::steady_clock;
    struct Chunk {
        Clock::time_point due;
        std::vector<char> bytes;  // empty: the end of the stream
    };
    void readLoop();
    void writeLoop();
    void push(Chunk chunk);

    int m_from;
    int m_to;
    std::chrono::microseconds m_delay;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<Chunk> m_chunks;
    std::thread m_reader;
    std::thread m_writer;
};

}  // namespace corvexa::relay
