// Reading the form this program writes, "YYYY-MM-DDTHH:MM:SS" with ".mmm" or ".mmmuuu" and an
// optional "Z", at fixed positions: the fast path of every stamp read.
#include <cstring>

#include "core/time/stamp.h"
#include "core/time/time_detail.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace scrubline::time_detail {

namespace {

// The form this program writes, "YYYY-MM-DDTHH:MM:SS", optionally with
// ".mmm" or ".mmmuuu" and "Z": read at fixed positions. Returns false for any
// other text, which then goes through IsoReader.
constexpr char kCanonicalTemplate[] = "0000-00-00T00:00:00.000000";
// The most a byte may exceed its template byte: 9 at a digit, 0 at a separator.
constexpr unsigned char kCanonicalLimit[26] = {9, 9, 9, 9, 0, 9, 9, 0, 9, 9, 0, 9, 9,
                                               0, 9, 9, 0, 9, 9, 0, 9, 9, 9, 9, 9, 9};

// Every byte of the first n (19, 23 or 26) checked against the template.
bool hasCanonicalShape(const char *c, std::size_t n)
{
#if defined(__SSE2__) || defined(_M_X64)
    // Two overlapping 16-byte pieces; a byte below its template byte wraps
    // to a large difference and fails the saturating test too.
    auto piece = [c](std::size_t at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c + at));
        const __m128i t =
            _mm_loadu_si128(reinterpret_cast<const __m128i *>(kCanonicalTemplate + at));
        const __m128i limit =
            _mm_loadu_si128(reinterpret_cast<const __m128i *>(kCanonicalLimit + at));
        const __m128i over = _mm_subs_epu8(_mm_sub_epi8(v, t), limit);
        return _mm_movemask_epi8(_mm_cmpeq_epi8(over, _mm_setzero_si128())) == 0xFFFF;
    };
    return piece(0) && piece(n - 16);
#else
    for (std::size_t i = 0; i < n; ++i) {
        const auto over = static_cast<unsigned char>(c[i] - kCanonicalTemplate[i]);
        if (over > kCanonicalLimit[i])
            return false;
    }
    return true;
#endif
}

// Whether one offset holds over the whole local day that starts at
// localStart, and which (utcFromLocal's shortcut, checked at both ends).
bool uniformLocalDay(std::int64_t localStart, std::int64_t &offset)
{
    offset = cachedOffset(localStart);
    const OffsetCache &cache = offsetCache();
    const OffsetInterval &h = cache.intervals[cache.hint];
    return localStart - h.start >= 2 * kSecondsPerDay &&
           h.end - (localStart + kSecondsPerDay) > 2 * kSecondsPerDay;
}

} // namespace

bool readWrittenForm(std::string_view s, Stamp &out)
{
    std::size_t n = s.size();
    const bool utc = n > 0 && s[n - 1] == 'Z';
    if (utc)
        --n;
    if ((n != 19 && n != 23 && n != 26) || !hasCanonicalShape(s.data(), n))
        return false;
    const char *c = s.data();
    auto d = [c](std::size_t i) { return static_cast<unsigned>(c[i] - '0'); };
    auto sameDate = [c](const DayCache &cached) {
        return std::memcmp(cached.date, c, sizeof cached.date) == 0;
    };
    OffsetCache &cache = offsetCache();
    DayCache *day = &cache.days[0];
    if (!sameDate(*day) && !sameDate(*++day)) {
        const std::int64_t year = d(0) * 1000 + d(1) * 100 + d(2) * 10 + d(3);
        const unsigned month = d(5) * 10 + d(6);
        const unsigned dayOfMonth = d(8) * 10 + d(9);
        if (month < 1 || month > 12 || dayOfMonth < 1 ||
            dayOfMonth > static_cast<unsigned>(daysInMonth(year, static_cast<int>(month))))
            return false;
        day = &cache.days[cache.nextDay];
        cache.nextDay ^= 1;
        std::memcpy(day->date, c, sizeof day->date);
        day->days = daysFromCivil(year, month, dayOfMonth);
        day->local = DayCache::Local::unknown;
    }
    const std::int64_t hour = d(11) * 10 + d(12);
    const std::int64_t minute = d(14) * 10 + d(15);
    const std::int64_t second = d(17) * 10 + d(18);
    std::int64_t micro = 0;
    if (n >= 23)
        micro = (d(20) * 100 + d(21) * 10 + d(22)) * 1000;
    if (n == 26)
        micro += d(23) * 100 + d(24) * 10 + d(25);
    if (hour > 23 || minute > 59 || second > 59)
        return false;
    const std::int64_t dayStart = day->days * kSecondsPerDay;
    const std::int64_t seconds = dayStart + hour * 3600 + minute * 60 + second;
    if (utc) {
        out = Stamp(seconds * kMicrosPerSecond + micro, true);
        return true;
    }
    if (day->local == DayCache::Local::unknown)
        day->local = uniformLocalDay(dayStart, day->offset) ? DayCache::Local::uniform
                                                            : DayCache::Local::mixed;
    const std::int64_t utcSeconds = day->local == DayCache::Local::uniform
                                        ? seconds - day->offset
                                        : timezone::utcFromLocal(seconds);
    out = Stamp(utcSeconds * kMicrosPerSecond + micro, false);
    return true;
}

} // namespace scrubline::time_detail

namespace scrubline {

// Here, beside the reader, so that the common case is one call.
bool Stamp::tryParseWritten(std::string_view text, Stamp &out) noexcept
{
    return time_detail::readWrittenForm(text, out);
}

bool Stamp::tryParse(std::string_view text, Stamp &out) noexcept
{
    return time_detail::readWrittenForm(text, out) || time_detail::readAnyIso(text, out);
}

} // namespace scrubline
