#pragma once

#include <cstddef>
#include <string_view>

namespace corvexa::shell {

// The log panel's line count, capped: a day of failing runs must not grow
// the panel (and the program's memory) without end, while the log file
// keeps everything. Past the cap the oldest lines go first. The window
// appends each entry here as well and drops what append() says.
class LogPanelCap {
public:
    static constexpr std::size_t kMaxLines = 1000;

    explicit LogPanelCap(std::size_t maxLines = kMaxLines) : m_max(maxLines < 1 ? 1 : maxLines) {}

    // One entry appended to the panel (each line break in it makes one more
    // line); returns how many of the oldest lines must go now.
    std::size_t append(std::string_view entry);
    // The panel was cleared.
    void clear() { m_lines = 0; }
    std::size_t lines() const { return m_lines; }

private:
    std::size_t m_max;
    std::size_t m_lines = 0;
};

}  // namespace corvexa::shell
