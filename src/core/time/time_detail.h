// Internal to core/time: the pieces the stamp's files share (unit constants, floor division,
// calendar facts, the per-thread cache of local offsets, and the two readers of ISO 8601 text).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/time/stamp.h"

namespace scrubline::time_detail {

inline constexpr std::int64_t kMicrosPerSecond = 1'000'000;
inline constexpr std::int64_t kSecondsPerDay = 86'400;
inline constexpr std::int64_t kMicrosPerDay = kSecondsPerDay * kMicrosPerSecond;
// Keeps every day count representable in int64 microseconds (about ±273,000 years).
inline constexpr std::int64_t kMaxDays = 100'000'000;

inline std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

inline std::int64_t floorMod(std::int64_t a, std::int64_t b)
{
    return a - floorDiv(a, b) * b;
}

// ---- calendar facts (calendar_days.cpp) ----

bool isLeapYear(std::int64_t y);
int daysInMonth(std::int64_t year, int month);
// ISO weeks in a year: 53 when 1 January is a Thursday, or a Wednesday in a leap year.
int isoWeeksInYear(std::int64_t year);

// ---- the per-thread cache of local offsets (local_offset.cpp) ----

struct OffsetInterval
{
    std::int64_t start; // first UTC second with this offset
    std::int64_t end;   // first UTC second after it
    std::int64_t offset;
};

// A date lately read in the written form: a record's stamps mostly fall on
// one or two days, whose days-since-epoch and local offset need working out once.
struct DayCache
{
    char date[10] = {}; // "YYYY-MM-DD"; all zero while empty
    std::int64_t days = 0;
    enum class Local : std::uint8_t { unknown, uniform, mixed } local = Local::unknown;
    std::int64_t offset = 0; // local = UTC + offset, at every second of the day when uniform
};

struct OffsetCache
{
    std::vector<OffsetInterval> intervals; // sorted, not overlapping
    std::size_t hint = 0;
    std::array<DayCache, 2> days;
    std::size_t nextDay = 0; // the one to replace
};

// This thread's cache (timezone::resetCache empties it).
OffsetCache &offsetCache();
// The offset at UTC second t; the interval holding t is then offsetCache().intervals[hint].
std::int64_t cachedOffset(std::int64_t t);

// ---- reading ISO 8601 text ----

// The form this program writes, at fixed positions (stamp_written_form.cpp); false for any
// other text.
bool readWrittenForm(std::string_view s, Stamp &out);
// Any ISO 8601 date or date-time this program accepts (iso_reader.cpp).
bool readAnyIso(std::string_view s, Stamp &out);

} // namespace scrubline::time_detail
