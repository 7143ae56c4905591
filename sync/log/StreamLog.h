#pragma once

#include <cstdio>

#include "core/LogSink.h"

namespace corvexa::sync {

// Log lines written to a stream as they come; clearing does nothing, so the
// whole history stays on the terminal.
class StreamLog : public LogSink {
public:
    explicit StreamLog(std::FILE* stream) : m_stream(stream) {}
    void append(const std::string& line) override {
        std::fwrite(line.data(), 1, line.size(), m_stream);
        std::fputc('\n', m_stream);
        std::fflush(m_stream);
    }
    void clear() override {}

private:
    std::FILE* m_stream;
};

}  // namespace corvexa::sync
