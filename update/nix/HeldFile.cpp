/*
 * Keeps a POSIX descriptor open on a downloaded file, and the size and SHA-256 are read through
 * that descriptor, not the path. As a result, both describe the file that was opened. Starting an
 * installer is refused on this system, and discard closes the descriptor before deleting by path.
 */
#include "update/HeldFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace corvexa::update {

std::unique_ptr<HeldFile> HeldFile::open(const std::filesystem::path& file) {
    // O_NOFOLLOW makes the open fail when the last path component is a symbolic link. O_CLOEXEC
    // keeps the descriptor out of programs started later.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    struct stat status {};
    // A directory, device or pipe is refused just like a failed open, and the descriptor is closed
    // before throwing.
    if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        throw std::runtime_error("o arquivo " + file.string() + " não pôde ser aberto (" +
                                 std::strerror(error) + ")");
    }
    return std::unique_ptr<HeldFile>(new HeldFile(file, fd));
}

HeldFile::~HeldFile() {
    close();
}

void HeldFile::close() {
    // -1 marks the handle as closed, so the destructor after discard or a second close does
    // nothing.
    if (m_handle >= 0)
        ::close(static_cast<int>(m_handle));
    m_handle = -1;
}

std::uint64_t HeldFile::size() const {
    struct stat status {};
    if (::fstat(static_cast<int>(m_handle), &status) != 0)
        throw std::runtime_error("o tamanho de " + m_path.string() + " não pôde ser lido");
    return static_cast<std::uint64_t>(status.st_size);
}

Sha256Digest HeldFile::sha256() const {
    Sha256 hash;
    char buffer[64 * 1024];
    for (off_t at = 0;;) {
        // pread takes its own offset, so every call hashes from byte 0 without moving a shared
        // file position. EINTR retries at the same offset, and a read of 0 bytes is the end of the
        // file.
        const ssize_t got = ::pread(static_cast<int>(m_handle), buffer, sizeof buffer, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw std::runtime_error("o arquivo " + m_path.string() + " não pôde ser lido (" +
                                     std::strerror(errno) + ")");
        if (got == 0)
            return hash.finish();
        hash.add(buffer, static_cast<std::size_t>(got));
        at += got;
    }
}

void HeldFile::start(const std::vector<std::string>&) {
    throw std::runtime_error("este sistema não executa instaladores baixados");
}

void HeldFile::discard() {
    close();
    std::error_code ignored;
    std::filesystem::remove(m_path, ignored);
}

}  // namespace corvexa::update
