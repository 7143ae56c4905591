/*
 * Holds a feed body in memory until it would pass kKeptInMemory, then spills it to a uniquely
 * named temporary file and writes every later chunk there. Close flushes the file, and the
 * destructor deletes the file only when one was made.
 */
#include "feeds/FeedBody.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <system_error>

namespace corvexa::feeds {

namespace {

std::filesystem::path freshName() {
    std::random_device random;
    char name[64];
    std::snprintf(name, sizeof name, "corvexa-corpo-%08x%08x.json", random(), random());
    return std::filesystem::temp_directory_path() / name;
}

}  // namespace

FeedBody::~FeedBody() {
    if (!inFile())
        return;
    if (m_out.is_open())
        m_out.close();
    std::error_code ignored;
    std::filesystem::remove(m_path, ignored);
}

void FeedBody::moveToFile() {
    std::filesystem::path path = freshName();
    m_out.open(path, std::ios::binary | std::ios::trunc);
    if (!m_out) {
        throw std::runtime_error("não foi possível criar o arquivo temporário do envio em " +
                                 path.parent_path().string());
    }
    // The path is taken only after the open succeeds, so a failed open leaves inFile false and the
    // body still in memory; after the copy the memory buffer is released.
    m_path = std::move(path);
    m_out.write(m_memory.data(), static_cast<std::streamsize>(m_memory.size()));
    m_memory = std::string();
}

void FeedBody::append(std::string& bytes) {
    m_size += bytes.size();
    if (!inFile()) {
        const std::size_t needed = m_memory.size() + bytes.size();
        // Example: with 900 KiB held, appending 200 KiB needs 1100 KiB, past the 1024 KiB limit,
        // so both parts go to the file; m_size counts every byte either way.
        if (needed <= kKeptInMemory) {
            // Room in few steps, up to the limit: doubling from small copied
            // the body again at every step, into fresh pages each time (a
            // fifth of a 1 MB feed's CPU).
            if (needed > m_memory.capacity())
                m_memory.reserve(std::min(kKeptInMemory, 4 * needed));
            m_memory += bytes;
            bytes.clear();
            return;
        }
        moveToFile();
    }
    m_out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.clear();
}

void FeedBody::close() {
    if (!inFile())
        return;
    m_out.close();
    if (m_out.fail())
        throw std::runtime_error(
            "não foi possível gravar o arquivo temporário do envio (disco cheio?)");
}

}  // namespace corvexa::feeds
