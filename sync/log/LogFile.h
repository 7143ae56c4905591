#pragma once

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "core/DateTime.h"
#include "core/LogSink.h"
#include "platform/Clock.h"
#include "sync/log/SecretMask.h"

namespace corvexa::sync {

// Every log line, with its date and time, appended to a file that outlives
// the panel's clearing. The file is rotated when it would pass `maxBytes`,
// keeping `files` files in all (Corvexa.log, Corvexa.log.1, ...). Passwords
// the program knows never reach it.
class LogFile {
public:
    static constexpr std::size_t kMaxBytes = 1024 * 1024;
    static constexpr int kFiles = 5;

    explicit LogFile(std::filesystem::path file, std::size_t maxBytes = kMaxBytes,
                     int files = kFiles);

    // The passwords, masked where a line writes them (SecretMask), and the
    // settings texts that may carry one; empty ones are ignored.
    void setSecrets(std::vector<std::string> secrets,
                    const std::vector<std::string>& carriers = {});
    // Thread-safe. A line that cannot be written is dropped: the log file
    // must never stop the program.
    void write(const DateTime& when, const std::string& line);

    // The line with the passwords it writes replaced by "******". Thread-safe.
    std::string masked(std::string line) const;

    const std::filesystem::path& path() const { return m_file; }

private:
    void rotate();
    std::string maskedLocked(std::string line) const;

    std::filesystem::path m_file;
    std::size_t m_maxBytes;
    int m_files;
    SecretMask m_mask;
    mutable std::mutex m_mutex;
};

// A log sink that also copies each line into the log file, with the file's
// secrets masked. A terminal gets the masked line too (its output may be
// kept or passed on); the window's panel gets the line as it is, since some
// lines are there to tell the operator a password (the registration's
// initial web password).
class TeeLog : public LogSink {
public:
    enum class Inner { Masked, AsIs };
    TeeLog(LogSink& inner, LogFile& file, const Clock& clock, Inner innerGets = Inner::Masked)
        : m_inner(inner), m_file(file), m_clock(clock), m_innerGets(innerGets) {}
    void append(const std::string& line) override {
        const std::string safe = m_file.masked(line);
        m_file.write(m_clock.now(), safe);
        m_inner.append(m_innerGets == Inner::Masked ? safe : line);
    }
    void clear() override { m_inner.clear(); }

private:
    LogSink& m_inner;
    LogFile& m_file;
    const Clock& m_clock;
    Inner m_innerGets;
};

}  // namespace corvexa::sync
