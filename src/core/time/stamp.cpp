#include "core/time/stamp.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>
#include <limits>
#include <vector>

#include "core/storage/errors.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace scrubline {

namespace {

constexpr std::int64_t kMicrosPerSecond = 1'000'000;
constexpr std::int64_t kSecondsPerDay = 86'400;
constexpr std::int64_t kMicrosPerDay = kSecondsPerDay * kMicrosPerSecond;
// Keeps every day count representable in int64 microseconds (about ±273,000 years).
constexpr std::int64_t kMaxDays = 100'000'000;

std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

std::int64_t floorMod(std::int64_t a, std::int64_t b)
{
    return a - floorDiv(a, b) * b;
}

bool isLeapYear(std::int64_t y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(std::int64_t year, int month)
{
    static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

// ISO weeks in a year: 53 when 1 January is a Thursday, or a Wednesday in a leap year.
int isoWeeksInYear(std::int64_t year)
{
    const std::int64_t jan1 = daysFromCivil(year, 1, 1);
    const std::int64_t weekday = floorMod(jan1 + 3, 7) + 1; // 1 = Monday
    return (weekday == 4 || (weekday == 3 && isLeapYear(year))) ? 53 : 52;
}

// ---- The two local-time primitives (the only calls into the C library) ----

std::int64_t naiveSeconds(const std::tm &tm)
{
    return daysFromCivil(tm.tm_year + 1900, static_cast<unsigned>(tm.tm_mon + 1),
                         static_cast<unsigned>(tm.tm_mday)) *
               kSecondsPerDay +
           tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec;
}

void ensureTzset()
{
    static const bool done = [] {
#ifdef _WIN32
        _tzset();
#else
        tzset();
#endif
        return true;
    }();
    (void)done;
}

std::int64_t rawLocalOffset(std::int64_t utcSeconds)
{
    const std::time_t t = static_cast<std::time_t>(utcSeconds);
    std::tm tm{};
#ifdef _WIN32
    if (localtime_s(&tm, &t) != 0)
        return 0;
#else
    if (!localtime_r(&t, &tm))
        return 0;
#endif
    return naiveSeconds(tm) - utcSeconds;
}

// ---- Per-thread cache of offset intervals ----
//
// The offset is constant between two transitions (usually half a year
// apart). On a miss the interval around the instant is found by probing
// localtime a week apart up to a year either way and then bisecting to the
// exact second of each transition; later look-ups are a binary search over a
// handful of intervals. (Two transitions less than a week apart would be
// missed; the tz database has none since 1970 in zones in use.)

struct OffsetInterval
{
    std::int64_t start; // first UTC second with this offset
    std::int64_t end;   // first UTC second after it
    std::int64_t offset;
};

constexpr std::int64_t kProbeStep = 7 * kSecondsPerDay;
constexpr int kProbes = 53; // about a year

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

// ---- ISO 8601 reading ----

class IsoReader
{
public:
    explicit IsoReader(std::string_view s) : m_s(s) {}

    bool read(Stamp &out);

private:
    char peek(std::size_t ahead = 0) const
    {
        return m_p + ahead < m_s.size() ? m_s[m_p + ahead] : '\0';
    }
    static bool digit(char c) { return c >= '0' && c <= '9'; }
    bool atEnd() const { return m_p == m_s.size(); }
    std::size_t digitRun() const
    {
        std::size_t n = 0;
        while (m_p + n < m_s.size() && digit(m_s[m_p + n]))
            ++n;
        return n;
    }
    std::int64_t take(std::size_t n)
    {
        std::int64_t v = 0;
        for (std::size_t i = 0; i < n; ++i)
            v = v * 10 + (m_s[m_p + i] - '0');
        m_p += n;
        return v;
    }
    bool readDate(std::int64_t &days, bool &reduced);
    bool readWeek(std::int64_t year, bool extended, std::int64_t &days, bool &reduced);
    bool readTime(std::int64_t &micros);
    bool readZone(bool &hasZone, std::int64_t &offsetSeconds);

    std::string_view m_s;
    std::size_t m_p = 0;
};

bool IsoReader::readWeek(std::int64_t year, bool extended, std::int64_t &days, bool &reduced)
{
    ++m_p; // 'W'
    if (digitRun() < 2)
        return false;
    const std::int64_t week = take(2);
    std::int64_t weekday = 1;
    if (extended && peek() == '-') {
        ++m_p;
        if (digitRun() != 1)
            return false;
        weekday = take(1);
    } else if (!extended && digitRun() == 1) {
        weekday = take(1);
    } else {
        reduced = true;
    }
    if (week < 1 || week > isoWeeksInYear(year) || weekday < 1 || weekday > 7)
        return false;
    // Week 1 holds the year's first Thursday; 4 January is always in it.
    const std::int64_t jan4 = daysFromCivil(year, 1, 4);
    const std::int64_t week1Monday = jan4 - floorMod(jan4 + 3, 7);
    days = week1Monday + (week - 1) * 7 + (weekday - 1);
    return true;
}

bool IsoReader::readDate(std::int64_t &days, bool &reduced)
{
    bool sign = false, negative = false;
    if (peek() == '+' || peek() == '-') {
        sign = true;
        negative = peek() == '-';
        ++m_p;
    }
    const std::size_t n = digitRun();
    enum class Form { Extended, BasicMonthDay, BasicOrdinal } form;
    std::size_t yearDigits = 0;
    if (n == 4 || (sign && (n == 5 || n == 6))) {
        yearDigits = n;
        form = Form::Extended;
    } else if (n == 7 || (sign && n == 9)) {
        yearDigits = n - 3;
        form = Form::BasicOrdinal;
    } else if (n == 8 || (sign && n == 10)) {
        yearDigits = n - 4;
        form = Form::BasicMonthDay;
    } else {
        return false;
    }
    std::int64_t year = take(yearDigits);
    if (negative)
        year = -year;

    std::int64_t month = 1, day = 1, ordinal = 0;
    bool isOrdinal = form == Form::BasicOrdinal;
    switch (form) {
    case Form::BasicMonthDay:
        month = take(2);
        day = take(2);
        break;
    case Form::BasicOrdinal:
        ordinal = take(3);
        break;
    case Form::Extended:
        if (peek() == '-') {
            ++m_p;
            if (peek() == 'W')
                return readWeek(year, true, days, reduced);
            const std::size_t m = digitRun();
            if (m == 3) {
                ordinal = take(3);
                isOrdinal = true;
            } else if (m == 4) { // "2025-0305", as lenient readers accept
                month = take(2);
                day = take(2);
            } else if (m == 2) {
                month = take(2);
                if (peek() == '-' && digit(peek(1))) {
                    ++m_p;
                    if (digitRun() != 2)
                        return false;
                    day = take(2);
                } else {
                    reduced = true; // "2025-03"
                }
            } else {
                return false;
            }
        } else if (peek() == 'W') {
            return readWeek(year, false, days, reduced);
        } else {
            reduced = true; // "2025"
        }
        break;
    }
    if (isOrdinal) {
        if (ordinal < 1 || ordinal > (isLeapYear(year) ? 366 : 365))
            return false;
        days = daysFromCivil(year, 1, 1) + ordinal - 1;
        return true;
    }
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, static_cast<int>(month)))
        return false;
    days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    return true;
}

bool IsoReader::readTime(std::int64_t &micros)
{
    if (digitRun() < 2)
        return false;
    const std::int64_t hour = take(2);
    std::int64_t minute = 0, second = 0, fraction = 0;
    std::int64_t unit = 3600 * kMicrosPerSecond; // what a fraction is a fraction of
    auto component = [&](std::int64_t &value) {
        const std::size_t colon = peek() == ':' ? 1 : 0;
        if (!digit(peek(colon)))
            return false;
        m_p += colon;
        if (digitRun() < 2)
            return false;
        value = take(2);
        return true;
    };
    bool ok = true;
    if (digit(peek()) || peek() == ':') {
        ok = component(minute);
        unit = 60 * kMicrosPerSecond;
        if (ok && (digit(peek()) || peek() == ':')) {
            ok = component(second);
            unit = kMicrosPerSecond;
        }
    }
    if (!ok)
        return false;
    if ((peek() == '.' || peek() == ',') && digit(peek(1))) {
        ++m_p;
        std::int64_t value = 0, scale = 1;
        std::size_t used = 0;
        while (digit(peek())) {
            if (used < 9) { // beyond a nanosecond nothing is kept
                value = value * 10 + (peek() - '0');
                scale *= 10;
                ++used;
            }
            ++m_p;
        }
        fraction = value * unit / scale;
    }
    if (hour > 24 || minute > 59 || second > 60)
        return false;
    if (hour == 24 && (minute != 0 || second != 0 || fraction != 0))
        return false;
    micros = ((hour * 60 + minute) * 60 + second) * kMicrosPerSecond + fraction;
    return true;
}

bool IsoReader::readZone(bool &hasZone, std::int64_t &offsetSeconds)
{
    if (peek() == ' ' && (peek(1) == 'Z' || peek(1) == 'z' || peek(1) == '+' || peek(1) == '-'))
        ++m_p;
    if (peek() == 'Z' || peek() == 'z') {
        ++m_p;
        hasZone = true;
        offsetSeconds = 0;
        return true;
    }
    if (peek() == '+' || peek() == '-') {
        const bool negative = peek() == '-';
        ++m_p;
        if (digitRun() < 2)
            return false;
        const std::int64_t hours = take(2);
        std::int64_t minutes = 0;
        if (peek() == ':') {
            ++m_p;
            if (digitRun() != 2)
                return false;
            minutes = take(2);
        } else if (digitRun() == 2) {
            minutes = take(2);
        }
        if (hours > 23 || minutes > 59)
            return false;
        hasZone = true;
        offsetSeconds = (negative ? -1 : 1) * (hours * 3600 + minutes * 60);
        return true;
    }
    return true;
}

bool IsoReader::read(Stamp &out)
{
    std::int64_t days = 0;
    bool reduced = false;
    if (!readDate(days, reduced))
        return false;
    std::int64_t timeMicros = 0;
    bool hasZone = false;
    std::int64_t offset = 0;
    if (!atEnd()) {
        if (reduced)
            return false;
        const char sep = peek();
        if (sep != 'T' && sep != 't' && sep != ' ')
            return false;
        ++m_p;
        if (!readTime(timeMicros) || !readZone(hasZone, offset))
            return false;
    }
    if (!atEnd())
        return false;
    if (days > kMaxDays || days < -kMaxDays)
        return false;
    const std::int64_t naive = days * kMicrosPerDay + timeMicros;
    if (hasZone) {
        out = Stamp(naive - offset * kMicrosPerSecond, true);
    } else {
        const std::int64_t localSeconds = floorDiv(naive, kMicrosPerSecond);
        out = Stamp(timezone::utcFromLocal(localSeconds) * kMicrosPerSecond +
                        floorMod(naive, kMicrosPerSecond),
                    false);
    }
    return true;
}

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
    const OffsetInterval &h = t_cache.intervals[t_cache.hint];
    return localStart - h.start >= 2 * kSecondsPerDay &&
           h.end - (localStart + kSecondsPerDay) > 2 * kSecondsPerDay;
}

bool readCanonical(std::string_view s, Stamp &out)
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
    DayCache *day = &t_cache.days[0];
    if (!sameDate(*day) && !sameDate(*++day)) {
        const std::int64_t year = d(0) * 1000 + d(1) * 100 + d(2) * 10 + d(3);
        const unsigned month = d(5) * 10 + d(6);
        const unsigned dayOfMonth = d(8) * 10 + d(9);
        if (month < 1 || month > 12 || dayOfMonth < 1 ||
            dayOfMonth > static_cast<unsigned>(daysInMonth(year, static_cast<int>(month))))
            return false;
        day = &t_cache.days[t_cache.nextDay];
        t_cache.nextDay ^= 1;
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

char *putDigits(char *p, std::int64_t value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        p[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return p + width;
}

} // namespace

std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(std::int64_t z, int &year, int &month, int &day)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = yoe + era * 400;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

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

namespace {
// Out of line, so the common canonical form does not pay for its frame.
[[gnu::noinline]] bool readAnyIso(std::string_view text, Stamp &out)
{
    return IsoReader(text).read(out);
}
} // namespace

bool Stamp::tryParseWritten(std::string_view text, Stamp &out) noexcept
{
    return readCanonical(text, out);
}

bool Stamp::tryParse(std::string_view text, Stamp &out) noexcept
{
    return readCanonical(text, out) || readAnyIso(text, out);
}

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
    return floorDiv(m_micros, 1000);
}

CivilTime Stamp::fields() const
{
    std::int64_t seconds = floorDiv(m_micros, kMicrosPerSecond);
    CivilTime f;
    f.microsecond = static_cast<int>(floorMod(m_micros, kMicrosPerSecond));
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
    if (f.microsecond % 1000 != 0)
        p = putDigits(p, f.microsecond % 1000, 3);
    if (m_isUtc)
        *p++ = 'Z';
    return std::string(buf, p);
}

} // namespace scrubline
