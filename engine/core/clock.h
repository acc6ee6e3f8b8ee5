#pragma once

// The program's one clock, so that tests can fix the time.

#include <cstdint>
#include <functional>

namespace fl {

// Milliseconds since 1970-01-01 UTC.
std::int64_t nowMs();

// While alive, nowMs() answers from `clock` instead of the system clock (tests only).
class ClockOverride {
public:
    explicit ClockOverride(std::function<std::int64_t()> clock);
    ~ClockOverride();
    ClockOverride(const ClockOverride&) = delete;
    ClockOverride& operator=(const ClockOverride&) = delete;

private:
    std::function<std::int64_t()> previous;
};

} // namespace fl
