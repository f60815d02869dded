// Local time's offset from UTC: the one call into the system (localtime_r over the tz
// database on POSIX; the zone's rules for the year on Windows, which has no tz database and
// whose C library knows only the current year's rules), and a per-thread cache of the
// intervals between transitions so that most look-ups never reach it.
#include <algorithm>
#include <ctime>

#ifdef _WIN32
#include <windows.h>
#endif

#include "core/time/stamp.h"
#include "core/time/time_detail.h"

namespace scrubline {

using namespace time_detail;

namespace {

// ---- The local-time primitive (the only call into the system) ----

std::int64_t naiveSeconds(std::int64_t year, unsigned month, unsigned day, int hour, int minute,
                          int second)
{
    return daysFromCivil(year, month, day) * kSecondsPerDay + hour * 3600 + minute * 60 + second;
}

#ifdef _WIN32

void ensureTzset() {}

// FILETIME counts 100 ns from 1601-01-01 UTC.
constexpr std::int64_t kFileTimeEpoch = 11'644'473'600;

SYSTEMTIME systemTimeAt(std::int64_t utcSeconds)
{
    const std::uint64_t ticks = static_cast<std::uint64_t>(utcSeconds + kFileTimeEpoch) * 10'000'000u;
    FILETIME ft{static_cast<DWORD>(ticks & 0xffffffffu), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME st{};
    FileTimeToSystemTime(&ft, &st);
    return st;
}

// The zone's rules of one year (they change over the years: US daylight saving moved in 2007).
const TIME_ZONE_INFORMATION *zoneForYear(WORD year)
{
    thread_local WORD cachedYear = 0;
    thread_local TIME_ZONE_INFORMATION tzi{};
    thread_local bool known = false;
    if (year != cachedYear) {
        cachedYear = year;
        known = GetTimeZoneInformationForYear(year, nullptr, &tzi) != FALSE;
    }
    return known ? &tzi : nullptr;
}

std::int64_t rawLocalOffset(std::int64_t utcSeconds)
{
    // SYSTEMTIME holds the years 1601 to 30827.
    constexpr std::int64_t kFirst = -kFileTimeEpoch;
    constexpr std::int64_t kLast = 910'600'000'000; // late in 30824
    utcSeconds = std::clamp(utcSeconds, kFirst, kLast);
    const SYSTEMTIME utc = systemTimeAt(utcSeconds);
    SYSTEMTIME local{};
    // A local time in another year than its UTC instant (around New Year) takes that year's rules.
    for (WORD year : {utc.wYear, WORD(0)}) {
        const TIME_ZONE_INFORMATION *tzi = zoneForYear(year ? year : local.wYear);
        if (!tzi || !SystemTimeToTzSpecificLocalTime(tzi, &utc, &local))
            return 0;
        if (local.wYear == utc.wYear)
            break;
    }
    return naiveSeconds(local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute,
                        local.wSecond) -
           utcSeconds;
}

#else

void ensureTzset()
{
    static const bool done = [] {
        tzset();
        return true;
    }();
    (void)done;
}

std::int64_t rawLocalOffset(std::int64_t utcSeconds)
{
    const std::time_t t = static_cast<std::time_t>(utcSeconds);
    std::tm tm{};
    if (!localtime_r(&t, &tm))
        return 0;
    return naiveSeconds(tm.tm_year + 1900, static_cast<unsigned>(tm.tm_mon + 1),
                        static_cast<unsigned>(tm.tm_mday), tm.tm_hour, tm.tm_min, tm.tm_sec) -
           utcSeconds;
}

#endif

// ---- Per-thread cache of offset intervals ----
//
// The offset is constant between two transitions (usually half a year
// apart). On a miss the interval around the instant is found by probing
// localtime a week apart up to a year either way and then bisecting to the
// exact second of each transition; later look-ups are a binary search over a
// handful of intervals. (Two transitions less than a week apart would be
// missed; the tz database has none since 1970 in zones in use.)

constexpr std::int64_t kProbeStep = 7 * kSecondsPerDay;
constexpr int kProbes = 53; // about a year

thread_local OffsetCache t_cache;

// The last second (searching forward) or first second (backward) that still
// has `offset`, given `inside` has it and `outside` does not.
std::int64_t bisect(std::int64_t inside, std::int64_t outside, std::int64_t offset)
{
    while (inside + 1 != outside && inside - 1 != outside) {
        const std::int64_t mid = inside + (outside - inside) / 2;
        if (rawLocalOffset(mid) == offset)
            inside = mid;
        else
            outside = mid;
    }
    return inside;
}

OffsetInterval discover(std::int64_t t)
{
    ensureTzset();
    const std::int64_t offset = rawLocalOffset(t);
    OffsetInterval out{t, t + 1, offset};
    std::int64_t last = t;
    for (int i = 1; i <= kProbes; ++i) {
        const std::int64_t probe = t + i * kProbeStep;
        if (rawLocalOffset(probe) != offset) {
            out.end = bisect(last, probe, offset) + 1;
            break;
        }
        last = probe;
        out.end = probe + 1;
    }
    last = t;
    for (int i = 1; i <= kProbes; ++i) {
        const std::int64_t probe = t - i * kProbeStep;
        if (rawLocalOffset(probe) != offset) {
            out.start = bisect(last, probe, offset);
            break;
        }
        last = probe;
        out.start = probe;
    }
    return out;
}

} // namespace

namespace time_detail {

OffsetCache &offsetCache()
{
    return t_cache;
}

std::int64_t cachedOffset(std::int64_t t)
{
    OffsetCache &c = t_cache;
    if (c.hint < c.intervals.size()) {
        const OffsetInterval &h = c.intervals[c.hint];
        if (t >= h.start && t < h.end)
            return h.offset;
    }
    auto it = std::upper_bound(c.intervals.begin(), c.intervals.end(), t,
                               [](std::int64_t v, const OffsetInterval &i) { return v < i.start; });
    if (it != c.intervals.begin() && t < std::prev(it)->end) {
        c.hint = static_cast<std::size_t>(std::prev(it) - c.intervals.begin());
        return std::prev(it)->offset;
    }
    OffsetInterval found = discover(t);
    // Clip against the neighbours so that the list stays disjoint.
    if (it != c.intervals.begin())
        found.start = std::max(found.start, std::prev(it)->end);
    if (it != c.intervals.end())
        found.end = std::min(found.end, it->start);
    it = c.intervals.insert(it, found);
    c.hint = static_cast<std::size_t>(it - c.intervals.begin());
    return found.offset;
}

} // namespace time_detail

namespace timezone {

std::int64_t localOffsetAt(std::int64_t utcSeconds)
{
    return cachedOffset(utcSeconds);
}

std::int64_t utcFromLocal(std::int64_t localSeconds)
{
    // Solve t + offset(t) = local. A time in a gap (spring forward) has no
    // solution and takes the offset before the gap (02:30 reads as 03:30 of
    // summer time); a time in an overlap takes the solution found first.
    const std::int64_t guess = cachedOffset(localSeconds);
    {
        // Two days inside one interval, local - offset lies in it too and is
        // the only solution (offsets are below a day): one look-up, not three.
        const OffsetInterval &h = t_cache.intervals[t_cache.hint];
        if (localSeconds - h.start >= 2 * kSecondsPerDay &&
            h.end - localSeconds > 2 * kSecondsPerDay)
            return localSeconds - guess;
    }
    const std::int64_t first = cachedOffset(localSeconds - guess);
    const std::int64_t t = localSeconds - first;
    const std::int64_t second = cachedOffset(t);
    if (second == first)
        return t;
    const std::int64_t t2 = localSeconds - second;
    if (cachedOffset(t2) == second)
        return t2;
    return localSeconds - std::min(first, second);
}

void resetCache()
{
    t_cache = OffsetCache{};
}

} // namespace timezone

} // namespace scrubline
