/*
 * Reads the system's wall clock in microseconds since the Unix epoch and shares one lazily created
 * SystemClock.
 */
#include "core/time/clock.h"

#include <chrono>

namespace scrubline {

Clock::~Clock() = default;

std::int64_t SystemClock::nowMicros() const
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

Clock &systemClock()
{
    static SystemClock clock;
    return clock;
}

} // namespace scrubline
