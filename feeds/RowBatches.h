#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>

namespace corvexa::feeds {

// Rows copied out of a query in batches and handed from the thread that
// fetches them to the one that encodes them. At most a fixed number of
// batches go round, so the fetching side waits when the encoder falls behind
// and memory stays the same however many rows the statement gives.
class RowBatches {
public:
    // Rows one after the other. The room grows with them (doubling, up to
    // the batch's size) and is never cleared first: a statement of a few
    // rows, the most common feed call, allocates and touches only those.
    class Batch {
    public:
        Batch(std::size_t rowLength, std::size_t maxRows)
            : m_rowLength(rowLength), m_maxRows(maxRows) {}

        // Room for one more row at the end, for a row read straight into
        // it; keep() adds it to the batch.
        unsigned char* end();
        void keep() { ++m_rows; }
        void append(const unsigned char* row);
        const unsigned char* row(std::size_t index) const {
            return m_bytes.get() + index * m_rowLength;
        }
        std::size_t rows() const { return m_rows; }
        bool full() const { return m_rows == m_maxRows; }
        void clear() { m_rows = 0; }

    private:
        std::size_t m_rowLength;
        std::size_t m_maxRows;
        std::unique_ptr<unsigned char[]> m_bytes;
        std::size_t m_room = 0;  // rows
        std::size_t m_rows = 0;
    };

    // No batch is made before it is first asked for.
    RowBatches(std::size_t rowLength, std::size_t rowsPerBatch, std::size_t batches)
        : m_rowLength(rowLength), m_rowsPerBatch(rowsPerBatch), m_unmade(batches) {}

    // Fetching side: an empty batch (waits for one); none once stopped.
    std::unique_ptr<Batch> free();
    void put(std::unique_ptr<Batch> batch);
    // No more batches will be put.
    void finish();

    // Encoding side: the next full batch (waits for one); none at the end or
    // once stopped.
    std::unique_ptr<Batch> take();
    void recycle(std::unique_ptr<Batch> batch);

    // Either side gave up: the other stops waiting.
    void stop();

private:
    std::size_t m_rowLength;
    std::size_t m_rowsPerBatch;
    std::size_t m_unmade;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::unique_ptr<Batch>> m_free;
    std::deque<std::unique_ptr<Batch>> m_full;
    bool m_finished = false;
    bool m_stopped = false;
};

}  // namespace corvexa::feeds
