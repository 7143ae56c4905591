#include "tools/delay-relay/DelayedPipe.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace corvexa::relay {

namespace {

constexpr std::size_t kChunkBytes = 65536;

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

}  // namespace

DelayedPipe::DelayedPipe(int from, int to, std::chrono::microseconds delay)
    : m_from(from), m_to(to), m_delay(delay) {
    m_writer = std::thread([this] { writeLoop(); });
    m_reader = std::thread([this] { readLoop(); });
}

DelayedPipe::~DelayedPipe() {
    m_reader.join();
    m_writer.join();
}

void DelayedPipe::push(Chunk chunk) {
    {
        std::lock_guard lock(m_mutex);
        m_chunks.push_back(std::move(chunk));
    }
    m_ready.notify_one();
}

void DelayedPipe::readLoop() {
    std::vector<char> buffer(kChunkBytes);
    for (;;) {
        const ssize_t got = ::recv(m_from, buffer.data(), buffer.size(), 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        push(
            Chunk{Clock::now() + m_delay, std::vector<char>(buffer.begin(), buffer.begin() + got)});
    }
    push(Chunk{Clock::now() + m_delay, {}});
}

void DelayedPipe::writeLoop() {
    bool open = true;
    for (;;) {
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [this] { return !m_chunks.empty(); });
        const Clock::time_point due = m_chunks.front().due;
        // Chunks are due in the order they came, so only the first is waited for.
        while (Clock::now() < due)
            m_ready.wait_until(lock, due);
        Chunk chunk = std::move(m_chunks.front());
        m_chunks.pop_front();
        lock.unlock();
        if (chunk.bytes.empty()) {
            ::shutdown(m_to, SHUT_WR);
            // The other side may still be sending; stop reading it so that the
            // peer's reader ends too.
            ::shutdown(m_from, SHUT_RD);
            return;
        }
        // After a failed write the rest is dropped, but the stream is still
        // read to its end so the reader's thread finishes.
        if (open && !writeAll(m_to, chunk.bytes.data(), chunk.bytes.size())) {
            open = false;
            ::shutdown(m_from, SHUT_RD);
        }
    }
}

}  // namespace corvexa::relay
