/*
 * Reads a settings file into memory without blocking and within kMaxSettingsFileBytes. The result
 * is a SettingsFileBytes whose outcome is Missing when default-constructed, or else Read, or
 * Unreadable with a Portuguese reason from unreadable. The Windows version checks type and size by
 * name with std::filesystem, then reads one byte past the cap. The POSIX version opens first,
 * checks the open descriptor with fstat, then reads in 16 KiB chunks and stops as soon as the
 * total passes the cap.
 */
#include "sync/settings/SettingsFileRead.h"

#include "core/SystemErrorText.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace corvexa {

namespace fs = std::filesystem;

namespace {

constexpr const char* kNotRegular = "não é um arquivo comum";

SettingsFileBytes unreadable(std::string reason) {
    SettingsFileBytes result;
    result.outcome = SettingsFileBytes::Outcome::Unreadable;
    result.reason = std::move(reason);
    return result;
}

// With the 1 MiB cap, the message says 1024 KiB.
SettingsFileBytes tooLarge() {
    return unreadable("tem mais de " + std::to_string(kMaxSettingsFileBytes / 1024) +
                      " KiB, mais do que um arquivo de configuração");
}

}  // namespace

#ifdef _WIN32
SettingsFileBytes readSettingsFile(const fs::path& file) {
    std::error_code error;
    const fs::file_status info = fs::status(file, error);
    // A missing file is tested before the error and gives the default result, Missing with no
    // bytes.
    if (info.type() == fs::file_type::not_found)
        return {};
    if (error)
        return unreadable(systemErrorText(error));
    if (!fs::is_regular_file(info))
        return unreadable(kNotRegular);
    const auto size = fs::file_size(file, error);
    // If file_size fails, this early check is passed over; the bounded read below still enforces
    // the cap.
    if (!error && size > kMaxSettingsFileBytes)
        return tooLarge();
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open())
        return unreadable("não pôde ser aberto");
    SettingsFileBytes result;
    // The buffer is one byte larger than the cap, so a file that has grown since the size check
    // reads kMaxSettingsFileBytes + 1 bytes and is refused below.
    result.bytes.resize(kMaxSettingsFileBytes + 1);
    in.read(result.bytes.data(), static_cast<std::streamsize>(result.bytes.size()));
    if (in.bad())
        return unreadable("erro de leitura");
    result.bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (result.bytes.size() > kMaxSettingsFileBytes)
        return tooLarge();
    result.outcome = SettingsFileBytes::Outcome::Read;
    return result;
}
#else
SettingsFileBytes readSettingsFile(const fs::path& file) {
    // Non-blocking, so that opening a FIFO returns at once; the checks are
    // made on what was opened, not on the name.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    // ENOENT maps to Missing, as on Windows; any other open failure is Unreadable with the
    // system's text.
    if (fd < 0) {
        if (errno == ENOENT)
            return {};
        return unreadable(systemErrorText(std::error_code(errno, std::generic_category())));
    }
    // Closes the descriptor on every return once the open has succeeded.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return unreadable(systemErrorText(std::error_code(errno, std::generic_category())));
    if (!S_ISREG(info.st_mode))
        return unreadable(kNotRegular);
    // st_size allows only an early refusal; the loop below checks the size again as the bytes
    // arrive.
    if (info.st_size > static_cast<off_t>(kMaxSettingsFileBytes))
        return tooLarge();
    SettingsFileBytes result;
    char buffer[16 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            // A read interrupted by a signal is retried instead of being reported as unreadable.
            if (errno == EINTR)
                continue;
            return unreadable(systemErrorText(std::error_code(errno, std::generic_category())));
        }
        if (got == 0)
            break;
        result.bytes.append(buffer, static_cast<std::size_t>(got));
        // A file that grows while it is read is held to the same bound.
        if (result.bytes.size() > kMaxSettingsFileBytes)
            return tooLarge();
    }
    result.outcome = SettingsFileBytes::Outcome::Read;
    return result;
}
#endif

}  // namespace corvexa
