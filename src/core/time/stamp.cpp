/*
 * Makes stamps from the clock or from calendar fields, and turns them back into fields and ISO
 * text. Calendar input is first counted as if it were UTC by naiveMicros; local input then goes
 * through timezone::utcFromLocal to become an instant. On the way out, fields() adds the local
 * offset unless the stamp is UTC, and toIso() formats its result. Instants before 1970 are
 * negative, so splitting them uses floorDiv and floorMod rather than plain division.
 */
#include "core/time/stamp.h"

#include "core/storage/errors.h"
#include "core/time/time_detail.h"

namespace scrubline {

using namespace time_detail;

namespace {

// Fills exactly width characters from the right, padding with zeros and dropping higher digits
// that do not fit. The value must not be negative. Returns the position after the last digit and
// writes no terminator.
char *putDigits(char *p, std::int64_t value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        p[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return p + width;
}

} // namespace

Stamp Stamp::parse(std::string_view text)
{
    Stamp out;
    if (!tryParse(text, out)) {
        const std::string_view shown = text.substr(0, 64);
        throw FormatError("Not an ISO 8601 date or date-time: \"" + std::string(shown) +
                          (shown.size() < text.size() ? "…\"" : "\""));
    }
    return out;
}

Stamp Stamp::nowLocal(const Clock &clock)
{
    return Stamp(clock.nowMicros(), false);
}

Stamp Stamp::editedAfter(const Stamp &previous, const Clock &clock)
{
    // The >= matters: an edit in the same microsecond as the previous stamp must still come out
    // later.
    const Stamp now = nowLocal(clock);
    return previous.micros() >= now.micros() ? previous.plusMicros(1).toLocal() : now;
}

Stamp Stamp::nowUtc(const Clock &clock)
{
    return Stamp(clock.nowMicros(), true);
}

namespace {

std::int64_t naiveMicros(int year, int month, int day, int hour, int minute, int second,
                         int microsecond)
{
    // Months roll over into years: month 14 of 2025 gives m0 = 13, so February 2026, and month 0
    // gives December 2024. The other fields are simply added, so day 0 is the last day of the
    // month before.
    const std::int64_t m0 = static_cast<std::int64_t>(month) - 1;
    const std::int64_t days =
        daysFromCivil(year + floorDiv(m0, 12), static_cast<unsigned>(floorMod(m0, 12) + 1), 1) +
        (day - 1);
    return days * kMicrosPerDay +
           ((static_cast<std::int64_t>(hour) * 60 + minute) * 60 + second) * kMicrosPerSecond +
           microsecond;
}

} // namespace

Stamp Stamp::fromLocal(int year, int month, int day, int hour, int minute, int second,
                       int microsecond)
{
    const std::int64_t naive = naiveMicros(year, month, day, hour, minute, second, microsecond);
    return Stamp(timezone::utcFromLocal(floorDiv(naive, kMicrosPerSecond)) * kMicrosPerSecond +
                     floorMod(naive, kMicrosPerSecond),
                 false);
}

Stamp Stamp::fromUtc(int year, int month, int day, int hour, int minute, int second,
                     int microsecond)
{
    return Stamp(naiveMicros(year, month, day, hour, minute, second, microsecond), true);
}

std::int64_t Stamp::millis() const
{
    // Rounds towards the past: -1 µs is millisecond -1, not 0.
    return floorDiv(m_micros, 1000);
}

CivilTime Stamp::fields() const
{
    std::int64_t seconds = floorDiv(m_micros, kMicrosPerSecond);
    CivilTime f;
    f.microsecond = static_cast<int>(floorMod(m_micros, kMicrosPerSecond));
    // The offset is looked up at the UTC second, before the shift to local time.
    if (!m_isUtc)
        seconds += timezone::localOffsetAt(seconds);
    const std::int64_t days = floorDiv(seconds, kSecondsPerDay);
    const std::int64_t sod = floorMod(seconds, kSecondsPerDay);
    civilFromDays(days, f.year, f.month, f.day);
    f.hour = static_cast<int>(sod / 3600);
    f.minute = static_cast<int>(sod / 60 % 60);
    f.second = static_cast<int>(sod % 60);
    f.weekday = static_cast<int>(floorMod(days + 3, 7) + 1);
    return f;
}

std::int64_t localDayOf(const Stamp &stamp)
{
    std::int64_t seconds = floorDiv(stamp.micros(), kMicrosPerSecond);
    seconds += timezone::localOffsetAt(seconds);
    return floorDiv(seconds, kSecondsPerDay);
}

std::string Stamp::toIso() const
{
    const CivilTime f = fields();
    char buf[40];
    char *p = buf;
    // Years outside -9999 to 9999 take a sign and six digits, a length readDate accepts only with
    // a sign.
    if (f.year >= 0 && f.year <= 9999) {
        p = putDigits(p, f.year, 4);
    } else if (f.year < 0 && f.year >= -9999) {
        *p++ = '-';
        p = putDigits(p, -static_cast<std::int64_t>(f.year), 4);
    } else {
        *p++ = f.year < 0 ? '-' : '+';
        p = putDigits(p, f.year < 0 ? -static_cast<std::int64_t>(f.year) : f.year, 6);
    }
    *p++ = '-';
    p = putDigits(p, f.month, 2);
    *p++ = '-';
    p = putDigits(p, f.day, 2);
    *p++ = 'T';
    p = putDigits(p, f.hour, 2);
    *p++ = ':';
    p = putDigits(p, f.minute, 2);
    *p++ = ':';
    p = putDigits(p, f.second, 2);
    *p++ = '.';
    p = putDigits(p, f.microsecond / 1000, 3);
    // 123,456 µs is written ".123456" but 123,000 µs just ".123", the two fraction lengths that
    // readWrittenForm takes.
    if (f.microsecond % 1000 != 0)
        p = putDigits(p, f.microsecond % 1000, 3);
    if (m_isUtc)
        *p++ = 'Z';
    return std::string(buf, p);
}

} // namespace scrubline
