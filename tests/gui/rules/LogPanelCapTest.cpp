#include "shell/desktop/LogPanelCap.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace corvexa::shell {
namespace {

// A panel as the window keeps it: entries split into lines, the oldest
// dropped as the cap says.
struct Panel {
    explicit Panel(std::size_t cap) : cap(cap) {}
    void append(const std::string& entry) {
        std::size_t start = 0;
        for (std::size_t end; (end = entry.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(entry.substr(start, end - start));
        lines.push_back(entry.substr(start));
        for (std::size_t drop = cap.append(entry); drop > 0; --drop)
            lines.pop_front();
    }
    LogPanelCap cap;
    std::deque<std::string> lines;
};

// A day of failing runs every 5 minutes used to keep every line.
TEST(LogPanelCap, KeepsTheNewestLinesDroppingTheOldestFirst) {
    Panel panel(LogPanelCap::kMaxLines);
    for (int run = 0; run < 180; ++run) {
        panel.append("Erro ao enviar os dados.");
        panel.append("15/06/2026 - 10:" + std::to_string(run));
        panel.append("");
        panel.append("Falha ao atualizar JSON - 15/06/2026 10:00:00\nCould not connect");
        panel.append("run " + std::to_string(run));
    }
    ASSERT_EQ(panel.lines.size(), LogPanelCap::kMaxLines);
    EXPECT_EQ(panel.cap.lines(), LogPanelCap::kMaxLines);
    EXPECT_EQ(panel.lines.back(), "run 179");
    // 180 runs of 6 lines: the first 80 lines (13 runs and 2 lines) went.
    EXPECT_EQ(panel.lines.front(), "");
    EXPECT_EQ(panel.lines[1], "Falha ao atualizar JSON - 15/06/2026 10:00:00");
}

TEST(LogPanelCap, CountsLinesWithinEntriesAndStartsAgainWhenCleared) {
    struct Case {
        std::size_t cap;
        std::string entry;
        std::size_t dropped;  // after three lines already in the panel
    };
    const Case cases[] = {
        {4, "one", 0}, {4, "one\ntwo", 1}, {3, "", 1}, {3, "a\nb\nc\nd\ne", 5}, {1, "x\ny", 2},
    };
    for (const Case& c : cases) {
        LogPanelCap cap(c.cap);
        for (const char* line : {"1", "2", "3"})
            cap.append(line);
        cap.clear();
        for (const char* line : {"1", "2", "3"})
            cap.append(line);
        EXPECT_EQ(cap.append(c.entry), c.dropped) << c.cap << " " << c.entry;
        EXPECT_EQ(cap.lines(), c.cap);
    }
}

}  // namespace
}  // namespace corvexa::shell
