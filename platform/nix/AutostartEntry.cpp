/*
 * Creates, refreshes or removes the XDG autostart desktop entry that starts the running
 * executable, with given arguments, when the user logs on. The entry's path comes from
 * XDG_CONFIG_HOME or the home folder. Its Exec line quotes every argument twice, once for the
 * desktop entry format and once as a string value. Writing goes through a temporary file in the
 * same folder, which is renamed over the entry. Refreshing rewrites the entry only when its bytes
 * differ from the wanted text. Every failure throws std::runtime_error, with the file and the
 * errno text.
 */
#include "platform/nix/AutostartEntry.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "core/SystemErrorText.h"
#include "platform/Platform.h"

namespace corvexa::platform {

namespace {

// Uses HOME when it is set and non-empty, and otherwise the password database's home for the real
// user. With neither, the path is empty and autostartFile becomes the relative
// .config/autostart/Corvexa.desktop.
std::filesystem::path homeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home)
        return home;
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? std::filesystem::path(entry->pw_dir) : std::filesystem::path();
}

// One Exec argument: double-quoted with the characters that the desktop
// entry format reserves inside quotes escaped, then escaped again as a
// string value (so one backslash of the path becomes four in the file).
std::string quotedExecArgument(const std::string& argument) {
    // For the argument a\b$, the first pass gives "a\\b\$" and the second gives "a\\\\b\\$". A
    // percent sign is doubled, so 50% becomes "50%%".
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
        if (c == '%')
            quoted += '%';  // field codes start with %
    }
    quoted += '"';
    std::string value;
    // Newlines, tabs and carriage returns become \n, \t and \r, so an argument cannot split the
    // Exec line into another key.
    for (const char c : quoted) {
        if (c == '\\') {
            value += "\\\\";
        } else if (c == '\n') {
            value += "\\n";
        } else if (c == '\t') {
            value += "\\t";
        } else if (c == '\r') {
            value += "\\r";
        } else {
            value += c;
        }
    }
    return value;
}

// "A entrada <file> não pôde ser gravada: sem permissão (Permission denied)"
[[noreturn]] void fail(const std::string& what, const std::filesystem::path& file, int error) {
    throw std::runtime_error("A entrada " + file.string() + " " + what + ": " +
                             systemErrorText(std::error_code(error, std::generic_category())));
}

// Written beside the target and renamed over it, so a reader never sees half a file.
void writeAtomically(const std::filesystem::path& file, const std::string& text) {
    std::error_code error;
    // Missing parent folders are created first, since a fresh account may not have
    // ~/.config/autostart yet.
    std::filesystem::create_directories(file.parent_path(), error);
    if (error)
        fail("não pôde ser gravada, a sua pasta não pôde ser criada", file, error.value());
    // The temporary file lies in the target's own folder, so the final rename stays within one
    // filesystem, where it replaces the target in one step. mkostemp fills in the six X's and
    // creates the file with mode 0600.
    std::string temporary = file.string() + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        fail("não pôde ser gravada", file, errno);
    std::size_t written = 0;
    // Loops because write may write fewer bytes than asked. An interrupted call is retried, and a
    // write of zero bytes is reported as EIO so the loop cannot spin.
    while (written < text.size()) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int cause = n < 0 ? errno : EIO;
            close(fd);
            unlink(temporary.c_str());
            fail("não pôde ser gravada", file, cause);
        }
        written += static_cast<std::size_t>(n);
    }
    // Desktop entries are read by the session at log-on, not by us: make
    // them readable like any other configuration file.
    if (fchmod(fd, 0644) != 0 || fsync(fd) != 0) {
        const int cause = errno;
        close(fd);
        unlink(temporary.c_str());
        fail("não pôde ser gravada", file, cause);
    }
    close(fd);
    // On any failure after mkostemp, the temporary file is unlinked before throwing, so no
    // leftover file stays beside the entry.
    if (rename(temporary.c_str(), file.c_str()) != 0) {
        const int cause = errno;
        unlink(temporary.c_str());
        fail("não pôde ser gravada", file, cause);
    }
}

}  // namespace

// For example, XDG_CONFIG_HOME=/cfg gives /cfg/autostart/Corvexa.desktop; unset, empty or
// relative, it gives HOME/.config/autostart/Corvexa.desktop.
std::filesystem::path autostartFile() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // The base directory rules ignore a relative value.
    const std::filesystem::path base =
        config && *config == '/' ? std::filesystem::path(config) : homeFolder() / ".config";
    return base / "autostart" / "Corvexa.desktop";
}

std::string autostartEntryText(const std::filesystem::path& executable,
                               const std::vector<std::string>& arguments) {
    // The executable comes first in Exec, then each argument, all quoted by the same rules and
    // joined by single spaces.
    std::string exec = quotedExecArgument(executable.string());
    for (const std::string& argument : arguments)
        exec += " " + quotedExecArgument(argument);
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Corvexa\n"
           "Exec=" +
           exec +
           "\n"
           "X-GNOME-Autostart-enabled=true\n";
}

void applyAutostartEntry(bool wanted, const std::filesystem::path& file,
                         const std::filesystem::path& executable,
                         const std::vector<std::string>& arguments) {
    if (wanted) {
        writeAtomically(file, autostartEntryText(executable, arguments));
        return;
    }
    // A missing entry counts as removed, so removing twice does not throw.
    if (unlink(file.c_str()) != 0 && errno != ENOENT)
        fail("não pôde ser apagada", file, errno);
}

bool refreshAutostartEntry(const std::filesystem::path& file,
                           const std::filesystem::path& executable,
                           const std::vector<std::string>& arguments) {
    const std::string wanted = autostartEntryText(executable, arguments);
    // A missing or unreadable file reads as an empty string with is_open() false, so the entry is
    // written. Otherwise any byte difference, such as an old executable path or other arguments,
    // rewrites it.
    std::ifstream in(file, std::ios::binary);
    const std::string existing{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
    if (in.is_open() && existing == wanted)
        return false;
    applyAutostartEntry(true, file, executable, arguments);
    return true;
}

// Bound to this process's executable path, so the entry points at the running copy.
void applyStartupEntry(bool wanted, const std::vector<std::string>& arguments) {
    applyAutostartEntry(wanted, autostartFile(), executablePath(), arguments);
}

bool refreshStartupEntry(const std::vector<std::string>& arguments) {
    return refreshAutostartEntry(autostartFile(), executablePath(), arguments);
}

}  // namespace corvexa::platform
