// Stamp: an instant (microseconds since the Unix epoch) with a flag that says
// whether it is shown in UTC or in local time. Records use local stamps, the
// sync folder's files UTC stamps. Stamps compare as instants only: a UTC stamp
// equals the local stamp of the same instant.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/time/clock.h"

namespace scrubline {

// The calendar fields of a stamp in its own zone (local or UTC).
struct CivilTime
{
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;   // 0..23
    int minute = 0; // 0..59
    int second = 0; // 0..59
    int microsecond = 0;
    int weekday = 4; // 1 = Monday … 7 = Sunday
};

class Stamp
{
public:
    // The Unix epoch, as a local stamp.
    constexpr Stamp() = default;
    constexpr Stamp(std::int64_t micros, bool isUtc) : m_micros(micros), m_isUtc(isUtc) {}

    // Any ISO 8601 date or date-time: "2025-03-05", "2025-03-05T14:07",
    // "2025-03-05 14:07:09.123456789", "20250305T140709", "2025-064",
    // "2025-W10-3", with a zone "Z", "z", "±HH", "±HHMM" or "±HH:MM" (the
    // stamp is then that instant, marked UTC) or without one (local time).
    // A fraction of any length is kept to the microsecond. Throws FormatError.
    static Stamp parse(std::string_view text);
    // As parse, but false instead of an exception.
    static bool tryParse(std::string_view text, Stamp &out) noexcept;
    // Only the fixed-position forms: "YYYY-MM-DDTHH:MM:SS", then ".mmm" or
    // ".mmmuuu" or nothing, then "Z" or nothing (toIso() writes ".mmm", with
    // "uuu" when the microseconds are not zero). Every byte is checked; false
    // for any other text, even one that parse() reads.
    static bool tryParseWritten(std::string_view text, Stamp &out) noexcept;

    static Stamp nowLocal(const Clock &clock = systemClock());
    static Stamp nowUtc(const Clock &clock = systemClock());
    // The stamp of an edit of a record stamped `previous`: now, or previous + 1 µs when that is
    // later, so that an edit made here always wins over the version it edits, even when that
    // version came from a computer whose clock runs ahead. A local stamp.
    static Stamp editedAfter(const Stamp &previous, const Clock &clock = systemClock());
    // A local (or UTC) wall-clock time; out-of-range fields roll over.
    static Stamp fromLocal(int year, int month, int day, int hour = 0, int minute = 0,
                           int second = 0, int microsecond = 0);
    static Stamp fromUtc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                         int microsecond = 0);

    std::int64_t micros() const { return m_micros; }
    std::int64_t millis() const;
    bool isUtc() const { return m_isUtc; }
    Stamp toLocal() const { return Stamp(m_micros, false); }
    Stamp toUtc() const { return Stamp(m_micros, true); }
    Stamp plusMicros(std::int64_t micros) const { return Stamp(m_micros + micros, m_isUtc); }

    // Calendar fields in the stamp's own zone.
    CivilTime fields() const;

    // "2025-03-05T14:07:09.123" (local) or "2025-03-05T14:07:09.123Z" (UTC);
    // three more digits when the microseconds are not zero.
    std::string toIso() const;

    friend bool operator==(const Stamp &a, const Stamp &b) { return a.m_micros == b.m_micros; }
    friend std::strong_ordering operator<=>(const Stamp &a, const Stamp &b)
    {
        return a.m_micros <=> b.m_micros;
    }

private:
    std::int64_t m_micros = 0;
    bool m_isUtc = false;
};

namespace timezone {

// Offset of local time from UTC, in seconds, at the instant utcSeconds
// (local = UTC + offset). Cached per hour; localtime_r underneath.
std::int64_t localOffsetAt(std::int64_t utcSeconds);
// The UTC seconds of a local wall-clock time given as seconds of the
// proleptic Gregorian calendar counted as if it were UTC. Cached per hour;
// mktime underneath (its choice for times in a gap or an overlap).
std::int64_t utcFromLocal(std::int64_t localSeconds);
// Forgets the cached offsets of this thread (after a change of TZ).
void resetCache();

} // namespace timezone

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and back.
std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day);
void civilFromDays(std::int64_t days, int &year, int &month, int &day);

// Days since 1970-01-01 of the local date on which the stamp's instant falls, whichever zone the
// stamp is written in (a UTC stamp from another device lands on this machine's day).
std::int64_t localDayOf(const Stamp &stamp);

} // namespace scrubline
