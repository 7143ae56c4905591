/*
 * Keeps an INI file as a list of lines, each holding its raw text and ending plus, for sections
 * and entries, a trimmed name and value, so untouched lines are written back exactly as read.
 * parse decodes the bytes with decodeIni, splits them at '\n' and sorts each line with classify;
 * read wraps parse and reports readSettingsFile's outcome. Lookups use ASCII case-insensitive
 * names, with the first matching section block used by get and set. set rewrites or inserts single
 * lines. save resolves the target with iniSaveTarget, refuses read-only files and replaces the
 * file through a temporary copy that is written, flushed and renamed over it.
 */
#include "sync/settings/IniFile.h"

#include "sync/settings/IniSaveTarget.h"
#include "sync/settings/SettingsFileRead.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "core/FailureText.h"
#include "core/SystemErrorText.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace corvexa {

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
// Used only when no existing line has an ending to copy, as in a new file.
constexpr std::string_view kNewline = "\r\n";
#else
constexpr std::string_view kNewline = "\n";
#endif
constexpr std::string_view kBlanks = " \t";

// Trims only spaces and tabs, and an all-blank text gives an empty view. Example: "  a b\t" gives
// "a b".
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

// ASCII only, independent of the C locale, like the profile functions on
// the plain-ASCII names this program uses.
bool sameName(std::string_view a, std::string_view b) {
    // Bytes outside A to Z are compared exactly, so "Config" matches "CONFIG" but accented letters
    // must match case too.
    auto lower = [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : char(c);
    };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

// Used by set to reject names and values that would split into extra lines when saved.
bool hasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

std::string pathText(const fs::path& path) {
    return "'" + path.string() + "'";
}

// Every save failure leaves through this std::runtime_error, which names the file, the step and
// the system's error text.
[[noreturn]] void failSave(const fs::path& file, const std::string& step, std::error_code error) {
    throw std::runtime_error(failureText(FailureKind::SettingsNotSaved, aboutFile(pathText(file)),
                                         step + ": " + systemErrorText(error)));
}

[[noreturn]] void failReadOnly(const fs::path& file) {
    throw std::runtime_error(failureText(FailureKind::SettingsReadOnly, aboutFile(pathText(file))));
}

#ifdef _WIN32

std::error_code lastError() {
    return {int(::GetLastError()), std::system_category()};
}

void replaceFileAtomically(const fs::path& file, std::string_view bytes) {
    const fs::path temp = IniFile::temporaryPathFor(file);
    // A leftover of an interrupted save is replaced; CREATE_NEW then makes
    // sure nothing planted at that name (a hard link to another file) is
    // written through, by an administrator's installer for one.
    if (!::DeleteFileW(temp.c_str()) && ::GetLastError() != ERROR_FILE_NOT_FOUND) {
        failSave(file, "a cópia antiga " + pathText(temp) + " não pôde ser apagada", lastError());
    }
    HANDLE handle = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        failSave(file, "a cópia nova " + pathText(temp) + " não pôde ser criada", lastError());
    }
    // The error is captured before CloseHandle and DeleteFileW can change it. Removing the partial
    // copy leaves the original file untouched.
    auto abandon = [&](const std::string& step) {
        const std::error_code error = lastError();
        ::CloseHandle(handle);
        ::DeleteFileW(temp.c_str());
        failSave(file, step, error);
    };
    while (!bytes.empty()) {
        // WriteFile takes a DWORD count, so each call writes at most 1 GiB, and the loop resumes
        // from the bytes actually written.
        const DWORD chunk = DWORD(std::min<size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(handle, bytes.data(), chunk, &written, nullptr)) {
            abandon("a cópia nova " + pathText(temp) + " não pôde ser gravada");
        }
        bytes.remove_prefix(written);
    }
    // Flushing before the move ensures the new content is on disk before it takes the file's name.
    if (!::FlushFileBuffers(handle)) {
        abandon("a cópia nova " + pathText(temp) + " não pôde ir para o disco");
    }
    // The handle is gone even when closing fails, so only the copy is removed.
    if (!::CloseHandle(handle)) {
        const std::error_code error = lastError();
        ::DeleteFileW(temp.c_str());
        failSave(file, "a cópia nova " + pathText(temp) + " não pôde ser fechada", error);
    }
    // REPLACE_EXISTING lets the copy take the place of the old file, and WRITE_THROUGH returns
    // only after the move is flushed. On failure the old file stays and the copy is removed.
    if (!::MoveFileExW(temp.c_str(), file.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const std::error_code error = lastError();
        ::DeleteFileW(temp.c_str());
        failSave(file, "o arquivo não pôde ser trocado pela cópia nova " + pathText(temp), error);
    }
}

// A missing file gives INVALID_FILE_ATTRIBUTES and passes, since a new file is allowed.
void refuseReadOnly(const fs::path& file) {
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        failReadOnly(file);
    }
}

#else

// Must be called right after the failing call, before anything else can overwrite errno.
std::error_code lastError() {
    return {errno, std::generic_category()};
}

void replaceFileAtomically(const fs::path& file, std::string_view bytes) {
    const fs::path temp = IniFile::temporaryPathFor(file);
    // A leftover of an interrupted save is replaced; O_EXCL then makes sure
    // nothing planted at that name (a link) is written through.
    if (::unlink(temp.c_str()) != 0 && errno != ENOENT) {
        failSave(file, "a cópia antiga " + pathText(temp) + " não pôde ser apagada", lastError());
    }
    // The 0666 mode is reduced by the process umask, as for any new file.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        failSave(file, "a cópia nova " + pathText(temp) + " não pôde ser criada", lastError());
    }
    auto abandon = [&](const std::string& step) {
        const std::error_code error = lastError();
        ::close(fd);
        ::unlink(temp.c_str());
        failSave(file, step, error);
    };
    // The replacement keeps the permissions of the file it replaces.
    struct stat old {};
    // Only an existing file's mode is copied. & 07777 keeps the permission, setuid, setgid and
    // sticky bits and drops the file-type bits. Failures of fchown and fchmod do not stop the
    // save.
    if (::stat(file.c_str(), &old) == 0) {
        // Owner and group too, where allowed (root saving a file of a group);
        // elsewhere the file becomes the saving user's, as any new one.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            errno = 0;
        }
        ::fchmod(fd, old.st_mode & 07777);
    }
    // write may write fewer bytes than asked, so the loop continues from what was written, and a
    // call interrupted by a signal (EINTR) is retried.
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            abandon("a cópia nova " + pathText(temp) + " não pôde ser gravada");
        }
        bytes.remove_prefix(size_t(written));
    }
    // The copy must be on disk before the rename, or a crash could leave the new name pointing at
    // incomplete data.
    if (::fsync(fd) != 0) {
        abandon("a cópia nova " + pathText(temp) + " não pôde ir para o disco");
    }
    if (::close(fd) != 0) {
        const std::error_code error = lastError();
        ::unlink(temp.c_str());
        failSave(file, "a cópia nova " + pathText(temp) + " não pôde ser fechada", error);
    }
    // rename swaps the names in one step, so readers see either the old file or the new one. On
    // failure the copy is removed.
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        const std::error_code error = lastError();
        ::unlink(temp.c_str());
        failSave(file, "o arquivo não pôde ser trocado pela cópia nova " + pathText(temp), error);
    }
    // Make the rename itself durable; the new content is already in place,
    // so a failure here is not worth reporting.
    fs::path folder = file.parent_path();
    // A bare file name has an empty parent path, so the current folder is synced instead.
    if (folder.empty()) {
        folder = ".";
    }
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

// Even root, who may write anything, leaves a file without write
// permission alone.
void refuseReadOnly(const fs::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        return;  // a new file, or a failure the save itself reports
    }
    // access() alone would pass for root; the mode check also refuses a file whose every write bit
    // is clear.
    const bool noWriteBit = (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    if (noWriteBit || ::access(file.c_str(), W_OK) != 0) {
        failReadOnly(file);
    }
}

#endif

}  // namespace

// Blank and ';' or '#' lines, "[" lines without ']', and lines without '=' or without a name keep
// the default kind and are written back untouched. Example: "  [ BD ] ;x" is a section named "BD",
// and text after ']' is ignored. " a = b=c " is entry "a" with value "b=c", because the split is
// at the first '='.
IniFile::Line IniFile::classify(std::string raw) {
    Line line;
    line.raw = std::move(raw);
    const std::string_view text = trimmed(line.raw);
    if (text.empty() || text.front() == ';' || text.front() == '#') {
        return line;
    }
    if (text.front() == '[') {
        const auto close = text.find(']');
        if (close != std::string_view::npos) {
            line.kind = LineKind::Section;
            line.name = trimmed(text.substr(1, close - 1));
        }
        return line;
    }
    const auto equals = text.find('=');
    if (equals == std::string_view::npos) {
        return line;
    }
    const std::string_view name = trimmed(text.substr(0, equals));
    if (name.empty()) {
        return line;
    }
    line.kind = LineKind::Entry;
    line.name = name;
    line.value = trimmed(text.substr(equals + 1));
    return line;
}

// Each line's ending is stored apart from its text, so text() can rebuild the exact bytes. A final
// line without '\n' gets an empty ending.
IniFile IniFile::parse(std::string_view bytes) {
    IniFile ini;
    IniText decoded = decodeIni(bytes);
    ini.m_encoding = decoded.encoding;
    ini.m_oddByte = std::move(decoded.oddByte);
    std::string_view text = decoded.text;
    while (!text.empty()) {
        const auto newline = text.find('\n');
        const size_t end = newline == std::string_view::npos ? text.size() : newline + 1;
        std::string_view raw = text.substr(0, end);
        text.remove_prefix(end);
        // Every CR before the line end belongs to the ending, not the value.
        size_t content = raw.size() - (newline == std::string_view::npos ? 0 : 1);
        // Example: "a=1\r\r\n" gives content "a=1" and ending "\r\r\n".
        while (content > 0 && raw[content - 1] == '\r') {
            --content;
        }
        Line line = classify(std::string(raw.substr(0, content)));
        line.ending = raw.substr(content);
        ini.m_lines.push_back(std::move(line));
    }
    return ini;
}

// `status` and `reason` are optional out-parameters. A file that is not Read gives an IniFile with
// no lines and Bytes encoding, so saving it writes a plain file.
IniFile IniFile::read(const fs::path& file, ReadStatus* status, std::string* reason) {
    SettingsFileBytes content = readSettingsFile(file);
    if (status) {
        *status = content.outcome == SettingsFileBytes::Outcome::Read      ? ReadStatus::Read
                  : content.outcome == SettingsFileBytes::Outcome::Missing ? ReadStatus::Missing
                                                                           : ReadStatus::Unreadable;
    }
    if (reason) {
        *reason = std::move(content.reason);
    }
    if (content.outcome != SettingsFileBytes::Outcome::Read) {
        return {};
    }
    return parse(content.bytes);
}

// The first header with the name wins, so a second block of the same section is never seen by get,
// set or findEntry.
std::optional<size_t> IniFile::findSection(std::string_view section) const {
    const std::string_view wanted = trimmed(section);
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind == LineKind::Section && sameName(m_lines[i].name, wanted)) {
            return i;
        }
    }
    return std::nullopt;
}

// The index of the next header, or of the end of the file when the section is last.
size_t IniFile::sectionEnd(size_t header) const {
    size_t i = header + 1;
    while (i < m_lines.size() && m_lines[i].kind != LineKind::Section) {
        ++i;
    }
    return i;
}

// Searches only the block under `header`; the first matching key wins.
std::optional<size_t> IniFile::findEntry(size_t header, std::string_view key) const {
    const std::string_view wanted = trimmed(key);
    const size_t end = sectionEnd(header);
    for (size_t i = header + 1; i < end; ++i) {
        if (m_lines[i].kind == LineKind::Entry && sameName(m_lines[i].name, wanted)) {
            return i;
        }
    }
    return std::nullopt;
}

// Returns nothing when the section or key is absent, which differs from an empty value; getString
// falls back only in the first case.
std::optional<std::string> IniFile::get(std::string_view section, std::string_view key) const {
    const auto header = findSection(section);
    if (!header) {
        return std::nullopt;
    }
    const auto entry = findEntry(*header, key);
    if (!entry) {
        return std::nullopt;
    }
    return m_lines[*entry].value;
}

std::string IniFile::getString(std::string_view section, std::string_view key,
                               std::string_view fallback) const {
    return get(section, key).value_or(std::string(fallback));
}

bool IniFile::hasSection(std::string_view section) const {
    return findSection(section).has_value();
}

std::vector<std::string> IniFile::sections() const {
    std::vector<std::string> names;
    for (const Line& line : m_lines) {
        if (line.kind == LineKind::Section)
            names.push_back(line.name);
    }
    return names;
}

// Unlike get, this gathers entries from every block with the name, in file order. Entries before
// the first header belong to no section.
std::vector<std::pair<std::string, std::string>> IniFile::entries(std::string_view section) const {
    std::vector<std::pair<std::string, std::string>> found;
    bool inside = false;
    for (const Line& line : m_lines) {
        if (line.kind == LineKind::Section) {
            inside = sameName(line.name, trimmed(section));
        } else if (inside && line.kind == LineKind::Entry) {
            found.emplace_back(line.name, line.value);
        }
    }
    return found;
}

// A ']' in the section would end the header early, and '=' in the key would split the name. A key
// starting with '[', ';' or '#' would read back as a section or a comment, so each of these throws
// std::invalid_argument.
void IniFile::set(std::string_view section, std::string_view key, std::string_view value) {
    section = trimmed(section);
    key = trimmed(key);
    if (section.empty() || hasLineBreak(section) || section.find(']') != std::string_view::npos) {
        throw std::invalid_argument("invalid INI section name '" + std::string(section) + "'");
    }
    if (key.empty() || hasLineBreak(key) || key.find('=') != std::string_view::npos ||
        key.front() == '[' || key.front() == ';' || key.front() == '#') {
        throw std::invalid_argument("invalid INI key name '" + std::string(key) + "'");
    }
    if (hasLineBreak(value)) {
        throw std::invalid_argument("INI value of '" + std::string(key) + "' holds a line break");
    }

    auto header = findSection(section);
    if (!header) {
        // A new section goes at the end, after a blank line unless the file is empty or already
        // ends with a blank line.
        if (!m_lines.empty() && !trimmed(m_lines.back().raw).empty()) {
            insertLine(m_lines.size(), "");
        }
        insertLine(m_lines.size(), "[" + std::string(section) + "]");
        header = m_lines.size() - 1;
    }
    // The line is rebuilt as name "=" value, keeping the stored spelling of the name and its
    // ending. Example: " Tempo = 5" set to "10" becomes "Tempo=10".
    if (const auto entry = findEntry(*header, key)) {
        std::string ending = std::move(m_lines[*entry].ending);
        m_lines[*entry] = classify(m_lines[*entry].name + "=" + std::string(value));
        m_lines[*entry].ending = std::move(ending);
        return;
    }
    // After the section's last key, so blank lines and comments that lead
    // into the next section stay with it.
    size_t at = *header + 1;
    const size_t end = sectionEnd(*header);
    // With no entry in the section, `at` stays just after the header.
    for (size_t i = *header + 1; i < end; ++i) {
        if (m_lines[i].kind == LineKind::Entry) {
            at = i + 1;
        }
    }
    insertLine(at, std::string(key) + "=" + std::string(value));
}

// Removes every matching key in every block of the section; the section headers stay, even if left
// empty.
void IniFile::remove(std::string_view section, std::string_view key) {
    bool inside = false;
    std::erase_if(m_lines, [&](const Line& line) {
        if (line.kind == LineKind::Section)
            inside = sameName(line.name, trimmed(section));
        return inside && line.kind == LineKind::Entry && sameName(line.name, trimmed(key));
    });
}

// Copies the ending of the first line that has one. "\r\n" is tested first because it also ends
// with '\n'.
std::string IniFile::newLineEnding() const {
    for (const Line& line : m_lines) {
        if (line.ending.ends_with("\r\n")) {
            return "\r\n";
        }
        if (line.ending.ends_with('\n')) {
            return "\n";
        }
    }
    return std::string(kNewline);
}

// `at` may equal the line count, which appends.
void IniFile::insertLine(size_t at, std::string raw) {
    const std::string ending = newLineEnding();
    // An unfinished last line is finished before anything follows it.
    if (at > 0 && m_lines[at - 1].ending.find('\n') == std::string::npos) {
        m_lines[at - 1].ending += ending;
    }
    Line line = classify(std::move(raw));
    line.ending = ending;
    m_lines.insert(m_lines.begin() + std::ptrdiff_t(at), std::move(line));
}

// Joins every raw line with its ending, then re-encodes in the encoding read, odd byte included.
std::string IniFile::text() const {
    IniText out;
    out.encoding = m_encoding;
    out.oddByte = m_oddByte;
    for (const Line& line : m_lines) {
        out.text += line.raw;
        out.text += line.ending;
    }
    return encodeIni(out);
}

// The read-only check runs before any temporary copy is made, so a refused save writes nothing.
void IniFile::save(const fs::path& file) const {
    // A link of one's own is written through, not replaced by a plain file.
    const fs::path target = iniSaveTarget(file);
    refuseReadOnly(target);
    replaceFileAtomically(target, text());
}

// "app.ini" becomes "app.ini.tmp" in the same folder, so the final rename stays within one file
// system.
fs::path IniFile::temporaryPathFor(const fs::path& file) {
    fs::path temp = file;
    temp += ".tmp";
    return temp;
}

}  // namespace corvexa
