/*
 * Streams a feed body into a uniquely named file in the system's temporary folder. The constructor
 * creates it, append writes and empties each chunk, close flushes and reports any failed write,
 * and the destructor closes and deletes the file, ignoring removal errors.
 */
#include "feeds/BodyFile.h"

#include <cstdio>
#include <random>
#include <stdexcept>
#include <system_error>

namespace corvexa::feeds {

namespace {

std::filesystem::path freshName() {
    std::random_device random;
    char name[64];
    // Two random 32-bit draws printed as sixteen hex digits make a clash with another body's file
    // unlikely; the open below truncates in any case.
    std::snprintf(name, sizeof name, "corvexa-corpo-%08x%08x.json", random(), random());
    return std::filesystem::temp_directory_path() / name;
}

}  // namespace

BodyFile::BodyFile() {
    std::error_code error;
    m_path = freshName();
    m_out.open(m_path, std::ios::binary | std::ios::trunc);
    if (!m_out) {
        throw std::runtime_error("não foi possível criar o arquivo temporário do envio em " +
                                 m_path.parent_path().string());
    }
}

BodyFile::~BodyFile() {
    if (m_out.is_open())
        m_out.close();
    std::error_code ignored;
    std::filesystem::remove(m_path, ignored);
}

void BodyFile::append(std::string& bytes) {
    m_out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.clear();
}

void BodyFile::close() {
    m_out.close();
    if (m_out.fail())
        throw std::runtime_error(
            "não foi possível gravar o arquivo temporário do envio (disco cheio?)");
}

}  // namespace corvexa::feeds
