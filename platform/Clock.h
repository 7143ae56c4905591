#pragma once

#include "core/DateTime.h"

namespace corvexa {

// Where "now" comes from, so that date windows and schedules can be tested
// at any date and time.
class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime now() const = 0;
};

class SystemClock : public Clock {
public:
    DateTime now() const override;  // local time of the machine
};

class FixedClock : public Clock {
public:
    explicit FixedClock(DateTime at) : m_at(at) {}
    DateTime now() const override { return m_at; }
    void set(DateTime at) { m_at = at; }

private:
    DateTime m_at;
};

}  // namespace corvexa
