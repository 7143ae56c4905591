#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace corvexa::feeds {

// A feed's body as it is encoded. Up to kKeptInMemory it stays in memory:
// most feed calls send a few rows, and a file costs more to create, write,
// read back and remove than such a body does to hold. Past that it goes to a
// temporary file, so that memory does not follow the body (a whole history
// is hundreds of MB), and the request is sent from the file. The file is
// removed when this goes.
class FeedBody {
public:
    static constexpr std::size_t kKeptInMemory = 1024 * 1024;

    FeedBody() = default;
    ~FeedBody();
    FeedBody(const FeedBody&) = delete;
    FeedBody& operator=(const FeedBody&) = delete;

    // Adds the bytes at the end and clears them. Throws std::runtime_error
    // when the temporary file cannot be created (in the system's temporary
    // folder).
    void append(std::string& bytes);
    // Everything written; throws std::runtime_error when any of it was not.
    void close();

    bool inFile() const { return !m_path.empty(); }
    const std::filesystem::path& path() const { return m_path; }  // in a file
    const std::string& bytes() const { return m_memory; }         // in memory
    std::string takeBytes() { return std::move(m_memory); }
    std::uint64_t size() const { return m_size; }

private:
    void moveToFile();

    std::string m_memory;
    std::filesystem::path m_path;
    std::ofstream m_out;
    std::uint64_t m_size = 0;
};

}  // namespace corvexa::feeds
