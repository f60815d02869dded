// The source of "now" for records and services. Production code uses
// systemClock(); tests pass a FixedClock they can set and advance.
#pragma once

#include <cstdint>

namespace scrubline {

class Clock
{
public:
    virtual ~Clock();
    // Microseconds since the Unix epoch (UTC).
    virtual std::int64_t nowMicros() const = 0;
};

// The real time of the system clock.
class SystemClock final : public Clock
{
public:
    std::int64_t nowMicros() const override;
};

// A clock that stands still until a test moves it.
class FixedClock final : public Clock
{
public:
    explicit FixedClock(std::int64_t micros = 0) : m_micros(micros) {}
    std::int64_t nowMicros() const override { return m_micros; }
    void set(std::int64_t micros) { m_micros = micros; }
    void advance(std::int64_t micros) { m_micros += micros; }

private:
    std::int64_t m_micros;
};

// The process's one SystemClock.
Clock &systemClock();

} // namespace scrubline
