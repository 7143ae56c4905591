/*
 * Reads and writes the small update state file and decides from it when the next check is due.
 * readUpdateState picks the three known keys out of key=value lines. writeUpdateState writes a
 * whole new copy beside the file and then moves it over the old one, so a reader sees either the
 * old file or the new one. updateDue and stateAfter both build the date with isoDate, so once
 * stateAfter records a verdict for a day, updateDue stays false for the rest of that day.
 */
#include "update/UpdateState.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "core/FileText.h"
#include "core/PathText.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace corvexa::update {

namespace {

std::string isoDate(const DateTime& d) {
    char text[16];
    // Zero-padded, for example year 2026, month 6, day 15 gives "2026-06-15"; updateDue compares
    // this exact text with verdictOn.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

// A line break inside a value would start another key.
std::string oneLine(std::string text) {
    // For example "a\r\nb" becomes "a  b", so a value can never add a line that readUpdateState
    // would read as another key.
    for (char& c : text) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return text;
}

void replaceFile(const std::filesystem::path& temporary, const std::filesystem::path& file) {
#ifdef _WIN32
    // REPLACE_EXISTING lets the new file take the old one's place; WRITE_THROUGH makes the call
    // return only after the move has reached the disk.
    if (!MoveFileExW(temporary.c_str(), file.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throw std::runtime_error("erro do Windows " + std::to_string(GetLastError()));
#else
    // This throws std::filesystem::error on failure, which writeUpdateState catches like the
    // Windows error.
    std::filesystem::rename(temporary, file);
#endif
}

}  // namespace

UpdateState readUpdateState(const std::filesystem::path& file) {
    UpdateState state;
    const std::string text = readFileBytes(file);
    std::size_t start = 0;
    // Lines without '=' are skipped, such as the "[atualizacao]" header, and so are unknown keys.
    // A repeated key keeps its last value, and only the first '=' splits, so a value may contain
    // '='.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Strips the CR of the CRLF endings that writeUpdateState writes.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (key == "data")
            state.verdictOn = value;
        else if (key == "quando")
            state.checkedAt = value;
        else if (key == "resultado")
            state.outcome = value;
    }
    return state;
}

void writeUpdateState(const std::filesystem::path& file, const UpdateState& state) {
    std::filesystem::path temporary = file;
    temporary += ".novo";
    try {
        {
            // The stream closes at the end of this block, before replaceFile, so the move sees a
            // complete, closed file.
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out << "[atualizacao]\r\n"
                << "data=" << oneLine(state.verdictOn) << "\r\n"
                << "quando=" << oneLine(state.checkedAt) << "\r\n"
                << "resultado=" << oneLine(state.outcome) << "\r\n";
            out.flush();
            // The check comes after flush, so a failed write throws here rather than being lost.
            if (!out)
                throw std::runtime_error("não pôde ser escrito");
        }
        replaceFile(temporary, file);
    } catch (const std::exception& error) {
        // Only the temporary was written, so the old file stays as it was. The temporary is
        // removed quietly and the error is thrown again with the target file named.
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw std::runtime_error("O estado da atualização não pôde ser gravado em " + utf8Of(file) +
                                 " (" + error.what() + ")");
    }
}

bool updateDue(const DateTime& now, const UpdateState& state) {
    // 06:59 is not due, 21:59 is due and 22:00 is not. If verdictOn is "2026-06-15", nothing is
    // due again until 16 June.
    return now.hour >= 7 && now.hour <= 21 && state.verdictOn != isoDate(now);
}

UpdateState stateAfter(const UpdateState& before, const UpdateOutcome& outcome,
                       const DateTime& now) {
    UpdateState after = before;
    // An Unreachable outcome leaves the date unchanged, so updateDue stays true and the check is
    // tried again the same day. The time and the line are updated for every outcome.
    if (outcome.verdict())
        after.verdictOn = isoDate(now);
    after.checkedAt = formatDdMmYyyyHhMmSs(now);
    after.outcome = outcome.line;
    return after;
}

std::string updateStatusText(const UpdateState& state) {
    // An empty checkedAt means no check was ever recorded.
    if (state.checkedAt.empty())
        return "Atualização: nenhuma verificação feita ainda.";
    return "Atualização (" + state.checkedAt + "): " + state.outcome;
}

}  // namespace corvexa::update
