/*
 * Supplies the time in milliseconds from the system clock, or from a replacement kept in one
 * shared slot.
 */
#include "core/clock.h"

#include <chrono>
#include <utility>

namespace fl {

namespace {

std::function<std::int64_t()>& testClock() {
    static std::function<std::int64_t()> clock;
    return clock;
}

} // namespace

std::int64_t nowMs() {
    if (const auto& clock = testClock())
        return clock();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The clock replaced here returns on destruction, so nested overrides must end in reverse order.
ClockOverride::ClockOverride(std::function<std::int64_t()> clock)
    : previous(std::exchange(testClock(), std::move(clock))) {}

ClockOverride::~ClockOverride() {
    testClock() = std::move(previous);
}

} // namespace fl
