#include "feeds/RowBatches.h"

namespace corvexa::feeds {

RowBatches::RowBatches(std::size_t rowLength, std::size_t rowsPerBatch, std::size_t batches)
    : m_rowLength(rowLength), m_rowsPerBatch(rowsPerBatch) {
    for (std::size_t i = 0; i < batches; ++i) {
        auto batch = std::make_unique<Batch>();
        batch->bytes.resize(rowLength * rowsPerBatch);
        m_free.push_back(std::move(batch));
    }
}

std::unique_ptr<RowBatches::Batch> RowBatches::free() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_stopped || !m_free.empty(); });
    if (m_stopped)
        return nullptr;
    auto batch = std::move(m_free.front());
    m_free.pop_front();
    batch->rows = 0;
    return batch;
}

void RowBatches::put(std::unique_ptr<Batch> batch) {
    {
        std::lock_guard lock(m_mutex);
        m_full.push_back(std::move(batch));
    }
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
