#include "sync/log/LogFile.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <string_view>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace corvexa::sync {

namespace {

// Appended to the path itself: a detour through a narrow string would lose
// accented folder names on Windows.
std::filesystem::path numbered(std::filesystem::path file, int n) {
    return file += "." + std::to_string(n);
}

// "15/12/2026 - 09:05:07", the date line that closes a run's outcome: it
// already says when, so the file takes it without a stamp of its own.
bool soDataHora(const std::string& line) {
    static constexpr char kForma[] = "00/00/0000 - 00:00:00";
    if (line.size() != sizeof kForma - 1)
        return false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const bool digito = line[i] >= '0' && line[i] <= '9';
        if (kForma[i] == '0' ? !digito : line[i] != kForma[i])
            return false;
    }
    return true;
}

#ifdef _WIN32
void prepareFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
}

void append(const std::filesystem::path& file, const std::string& entry) {
    std::ofstream out(file, std::ios::app | std::ios::binary);
    out << entry;
}
#else
// The log holds the CNPJ, the addresses and the server's replies: the
// folder and the files are the user's alone, whatever the umask.
void prepareFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder.parent_path(), ec);
    ::mkdir(folder.c_str(), 0700);
    struct stat info {};
    if (::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
        info.st_uid == ::geteuid() && (info.st_mode & 077) != 0) {
        ::chmod(folder.c_str(), info.st_mode & 0700);
    }
}

void append(const std::filesystem::path& file, const std::string& entry) {
    const int fd =
        ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && (info.st_mode & 077) != 0)
        ::fchmod(fd, info.st_mode & 0600);
    std::string_view rest = entry;
    while (!rest.empty()) {
        const ssize_t written = ::write(fd, rest.data(), rest.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    ::close(fd);
}
#endif

}  // namespace

LogFile::LogFile(std::filesystem::path file, std::size_t maxBytes, int files)
    : m_file(std::move(file)), m_maxBytes(maxBytes), m_files(std::max(files, 1)) {}

void LogFile::setSecrets(std::vector<std::string> secrets,
                         const std::vector<std::string>& carriers) {
    std::lock_guard lock(m_mutex);
    m_mask.set(std::move(secrets), carriers);
}

std::string LogFile::masked(std::string line) const {
    std::lock_guard lock(m_mutex);
    return maskedLocked(std::move(line));
}

std::string LogFile::maskedLocked(std::string line) const {
    return m_mask.apply(std::move(line));
}

void LogFile::rotate() {
    std::error_code ec;
    std::filesystem::remove(numbered(m_file, m_files - 1), ec);
    for (int n = m_files - 2; n >= 1; --n) {
        std::filesystem::rename(numbered(m_file, n), numbered(m_file, n + 1), ec);
    }
    if (m_files > 1) {
        std::filesystem::rename(m_file, numbered(m_file, 1), ec);
    } else {
        std::filesystem::remove(m_file, ec);
    }
}

void LogFile::write(const DateTime& when, const std::string& line) {
    std::lock_guard lock(m_mutex);
    // Empty lines separate runs, as in the panel: no stamp on them either.
    const std::string entry =
        (line.empty() || soDataHora(line) ? "" : formatDdMmYyyyHhMmSs(when) + " ") +
        maskedLocked(line) + "\n";
    std::error_code ec;
    prepareFolder(m_file.parent_path());
    const auto size = std::filesystem::file_size(m_file, ec);
    if (!ec && size > 0 && size + entry.size() > m_maxBytes)
        rotate();
    append(m_file, entry);
}

}  // namespace corvexa::sync
