/*
 * Tracks the panel's line count against its cap.
 */
#include "shell/desktop/LogPanelCap.h"

#include <algorithm>

namespace corvexa::shell {

std::size_t LogPanelCap::append(std::string_view entry) {
    m_lines += 1 + std::size_t(std::count(entry.begin(), entry.end(), '\n'));
    if (m_lines <= m_max)
        return 0;
    // With 999 lines and a cap of 1000, a two-line entry gives 1001, so the excess is 1.
    const std::size_t excess = m_lines - m_max;
    m_lines = m_max;
    return excess;
}

}  // namespace corvexa::shell
