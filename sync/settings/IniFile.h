#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sync/settings/IniEncoding.h"

namespace corvexa {

// A Windows-style INI document, kept line by line so that a save rewrites
// only the values that were set: comments, blank lines, unknown keys and
// unknown sections come back exactly where they were.
//
// Reading follows the Windows profile functions: section and key names match
// without regard to (ASCII) case, blanks around names and values are
// dropped, the first matching section and the first matching key win, and
// lines before the first section belong to none. Values are otherwise taken
// as written (no quote stripping, no inline comments). Lines starting with
// ';' or '#' are comments. Text is kept as bytes (normally UTF-8); a file
// with a byte order mark (UTF-8, UTF-16 LE or BE) is read through it and
// written back in the same form. Each line keeps its own line ending, so
// lines that are not set come back byte for byte.
class IniFile {
public:
    enum class ReadStatus {
        Read,        // the file was read
        Missing,     // no such file: an empty document, as Windows treats it
        Unreadable,  // it exists but could not be read: empty document too
    };

    static IniFile parse(std::string_view text);

    // Never throws for file trouble: a missing or unreadable file gives an
    // empty document, and `status` (when given) says which it was, `reason`
    // why it could not be read. Only a regular file of at most 1 MiB is
    // read (SettingsFileRead.h): a FIFO, a device or a huge file is
    // unreadable, never waited on or loaded.
    static IniFile read(const std::filesystem::path& file, ReadStatus* status = nullptr,
                        std::string* reason = nullptr);

    // The value, or nothing when the section or the key is absent. A key
    // written with nothing after '=' gives an empty text.
    std::optional<std::string> get(std::string_view section, std::string_view key) const;
    std::string getString(std::string_view section, std::string_view key,
                          std::string_view fallback = {}) const;
    bool hasSection(std::string_view section) const;
    // Section names as written, in file order.
    std::vector<std::string> sections() const;
    // The entries of a section (every section of that name), key and value.
    std::vector<std::pair<std::string, std::string>> entries(std::string_view section) const;

    // Replaces the value of an existing key in place, keeping the key's own
    // spelling; a new key goes after the last key of its section, a new
    // section at the end of the document. Throws std::invalid_argument for a
    // name or value that could not be read back (line breaks, '=' in a key,
    // ']' in a section name, empty names).
    void set(std::string_view section, std::string_view key, std::string_view value);

    // Drops every line of `key` in every section of that name; the other
    // lines stay as they are. Nothing happens when there is none.
    void remove(std::string_view section, std::string_view key);

    // The document as file content. New lines end like the document's first
    // line (else with the platform's line ending).
    std::string text() const;
    IniEncoding encoding() const { return m_encoding; }

    // Replaces `file` atomically: the content goes to temporaryPathFor(file),
    // is flushed to disk and then renamed over the file, so readers and a
    // crash see either the old or the new content. Throws std::runtime_error
    // naming the file and the system's reason; the old file is then intact.
    // A read-only file (no write permission, or the read-only attribute on
    // Windows) is refused rather than replaced: someone locked it on purpose.
    void save(const std::filesystem::path& file) const;

    // Where save() writes before the rename: beside the file, same folder.
    static std::filesystem::path temporaryPathFor(const std::filesystem::path& file);

private:
    enum class LineKind { Other, Section, Entry };
    struct Line {
        std::string raw;     // the line as written, without its line ending
        std::string ending;  // its line ending as written ("" on an unfinished last line)
        LineKind kind = LineKind::Other;
        std::string name;   // section or key name, blanks trimmed
        std::string value;  // entries only, blanks trimmed
    };

    static Line classify(std::string raw);
    std::optional<size_t> findSection(std::string_view section) const;
    size_t sectionEnd(size_t header) const;
    std::string newLineEnding() const;
    void insertLine(size_t at, std::string raw);
    std::optional<size_t> findEntry(size_t header, std::string_view key) const;

    std::vector<Line> m_lines;
    IniEncoding m_encoding = IniEncoding::Bytes;
    std::string m_oddByte;  // see IniText
};

}  // namespace corvexa
