#include "shell/log/LogFile.h"

#include <algorithm>
#include <fstream>

namespace corvexa::shell {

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

}  // namespace

LogFile::LogFile(std::filesystem::path file, std::size_t maxBytes, int files)
    : m_file(std::move(file)), m_maxBytes(maxBytes), m_files(std::max(files, 1)) {}

void LogFile::setSecrets(std::vector<std::string> secrets) {
    std::lock_guard lock(m_mutex);
    secrets.erase(std::remove(secrets.begin(), secrets.end(), std::string()), secrets.end());
    // Longer first, so a secret that contains another is masked whole.
    std::sort(secrets.begin(), secrets.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    m_secrets = std::move(secrets);
}

std::string LogFile::masked(std::string line) const {
    std::lock_guard lock(m_mutex);
    return maskedLocked(std::move(line));
}

std::string LogFile::maskedLocked(std::string line) const {
    for (const auto& secret : m_secrets) {
        for (auto at = line.find(secret); at != std::string::npos; at = line.find(secret, at + 6)) {
            line.replace(at, secret.size(), "******");
        }
    }
    return line;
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
    std::filesystem::create_directories(m_file.parent_path(), ec);
    const auto size = std::filesystem::file_size(m_file, ec);
    if (!ec && size > 0 && size + entry.size() > m_maxBytes)
        rotate();
    std::ofstream out(m_file, std::ios::app | std::ios::binary);
    out << entry;
}

}  // namespace corvexa::shell
