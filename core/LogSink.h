#pragma once

#include <string>
#include <vector>

namespace corvexa {

// Where the engine writes what the operator reads: the log panel of the
// window, standard output of the command line, or a list in a test.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void append(const std::string& line) = 0;
    // A successful run empties the panel.
    virtual void clear() = 0;
};

// Tray balloons.
class BalloonSink {
public:
    virtual ~BalloonSink() = default;
    virtual void show(const std::string& text) = 0;
};

class MemoryLog : public LogSink {
public:
    void append(const std::string& line) override { lines.push_back(line); }
    void clear() override { lines.clear(); }
    std::vector<std::string> lines;
};

}  // namespace corvexa
