#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace corvexa::feeds {

// Rows copied out of a query in batches and handed from the thread that
// fetches them to the one that encodes them. A fixed number of batches go
// round, so the fetching side waits when the encoder falls behind and
// memory stays the same however many rows the statement gives.
class RowBatches {
public:
    struct Batch {
        std::vector<unsigned char> bytes;  // rows one after the other
        std::size_t rows = 0;
    };

    RowBatches(std::size_t rowLength, std::size_t rowsPerBatch, std::size_t batches);

    std::size_t rowLength() const { return m_rowLength; }
    std::size_t rowsPerBatch() const { return m_rowsPerBatch; }

    // Fetching side: a free batch (waits for one); none once stopped.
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
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::unique_ptr<Batch>> m_free;
    std::deque<std::unique_ptr<Batch>> m_full;
    bool m_finished = false;
    bool m_stopped = false;
};

}  // namespace corvexa::feeds
