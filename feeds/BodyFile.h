#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace corvexa::feeds {

// A feed's body written to a temporary file as it is encoded, so that
// memory does not follow the body: a whole history is hundreds of MB. The
// request is sent from the file; the file is removed when this goes.
class BodyFile {
public:
    // In the system's temporary folder; throws std::runtime_error.
    BodyFile();
    ~BodyFile();
    BodyFile(const BodyFile&) = delete;
    BodyFile& operator=(const BodyFile&) = delete;

    // Writes the bytes at the end of the file and clears them.
    void append(std::string& bytes);
    // Everything written; throws std::runtime_error when any of it was not.
    void close();
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
    std::ofstream m_out;
};

}  // namespace corvexa::feeds
