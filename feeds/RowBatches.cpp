/*
 * Hands row batches from a fetching thread to an encoding thread through two queues guarded by one
 * mutex and one condition variable. The fetcher gets an empty batch from free(), fills it with
 * end() and keep() or with append(), then put()s it. The encoder take()s it and recycle()s it.
 * Batches are made on demand up to the limit, and after that only recycled ones go round. finish()
 * ends the stream once the queued batches drain, and stop() makes both sides return null at once.
 */
#include "feeds/RowBatches.h"

#include <algorithm>
#include <cstring>

namespace corvexa::feeds {

// Grows only when the room is used up: it doubles from 16 up to m_maxRows, so with 100 rows per
// batch it goes 0, 16, 32, 64, 100. Callers check full() first, since a full batch cannot grow any
// further.
unsigned char* RowBatches::Batch::end() {
    if (m_rows == m_room) {
        constexpr std::size_t kFirstRoom = 16;
        const std::size_t room = std::min(std::max(m_room * 2, kFirstRoom), m_maxRows);
        std::unique_ptr<unsigned char[]> grown(new unsigned char[room * m_rowLength]);
        // Skipped on the first allocation, while m_bytes is still null.
        if (m_rows != 0)
            std::memcpy(grown.get(), m_bytes.get(), m_rows * m_rowLength);
        m_bytes = std::move(grown);
        m_room = room;
    }
    return m_bytes.get() + m_rows * m_rowLength;
}

void RowBatches::Batch::append(const unsigned char* row) {
    std::memcpy(end(), row, m_rowLength);
    keep();
}

std::unique_ptr<RowBatches::Batch> RowBatches::free() {
    std::unique_lock lock(m_mutex);
    // A new batch is made only while none waits in m_free and fewer than the limit have been made.
    if (m_free.empty() && m_unmade > 0 && !m_stopped) {
        --m_unmade;
        return std::make_unique<Batch>(m_rowLength, m_rowsPerBatch);
    }
    m_changed.wait(lock, [this] { return m_stopped || !m_free.empty(); });
    if (m_stopped)
        return nullptr;
    auto batch = std::move(m_free.front());
    m_free.pop_front();
    // A recycled batch keeps its bytes and room; only its row count restarts.
    batch->clear();
    return batch;
}

void RowBatches::put(std::unique_ptr<Batch> batch) {
    {
        std::lock_guard lock(m_mutex);
        m_full.push_back(std::move(batch));
    }
    // Both sides wait on m_changed for different conditions, so every change wakes them all.
    m_changed.notify_all();
}

void RowBatches::finish() {
    {
        std::lock_guard lock(m_mutex);
        m_finished = true;
    }
    m_changed.notify_all();
}

std::unique_ptr<RowBatches::Batch> RowBatches::take() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_stopped || m_finished || !m_full.empty(); });
    // Stop wins over queued batches. After finish(), take() still drains m_full before it returns
    // null.
    if (m_stopped || m_full.empty())
        return nullptr;
    auto batch = std::move(m_full.front());
    m_full.pop_front();
    return batch;
}

void RowBatches::recycle(std::unique_ptr<Batch> batch) {
    {
        std::lock_guard lock(m_mutex);
        m_free.push_back(std::move(batch));
    }
    m_changed.notify_all();
}

void RowBatches::stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    m_changed.notify_all();
}

}  // namespace corvexa::feeds
