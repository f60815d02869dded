// Reading any ISO 8601 date or date-time this program accepts (calendar, ordinal and week
// dates, reduced precision, zones): the general reader behind Stamp::tryParse.
#include "core/time/stamp.h"
#include "core/time/time_detail.h"

namespace scrubline::time_detail {

namespace {

// A forward-only cursor over one text. read() runs readDate, then, after a separator, readTime and
// readZone; each consumes what it recognises from m_p on and returns false on a malformed part.
// Nothing rewinds m_p, so an object serves a single read. Characters that a step leaves unread are
// caught by the last atEnd check in read().
class IsoReader
{
public:
    explicit IsoReader(std::string_view s) : m_s(s) {}

    // Assigns out only once every check has passed, so a refused text leaves it unchanged.
    bool read(Stamp &out);

private:
    // Past the end this gives '\0', which matches no digit or separator, so look-ahead needs no
    // length checks. A NUL byte inside the text looks the same, which is why atEnd compares
    // positions instead.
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
    // Does no checking of its own: the caller must have seen at least n digits with digitRun, or
    // this reads non-digits or runs past the end.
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
    // The weekday must follow the style of the week: "2025-W10-3" or "2025W103". Without one the
    // date is the week's Monday and counts as reduced, which bars a time after it.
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
    // Day 0 was a Thursday, so floorMod(day + 3, 7) is 0 on a Monday. For 2025-W10-3, 4 January is
    // day 20092 and gives 5, so week 1 starts on day 20087 (30 December 2024); adding 9 * 7 + 2
    // gives 20152, which is 5 March.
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
    // The length of the first digit run alone decides the form, since basic dates have no
    // separators: 8 digits are a year, month and day, 7 a year and ordinal day. Years longer than
    // four digits need a sign, otherwise their lengths could not be told apart from these.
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
                // A '-' without a digit after it is not consumed, so "2025-03-" ends up refused by
                // read() as having trailing text.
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
    // Reduced dates pass through here too, with month and day left at 1 where absent: "2025"
    // becomes 1 January.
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
    // Reads one two-digit minute or second with an optional colon before it, so "1407" and "14:07"
    // take the same path. The colon is consumed only when a digit follows.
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
    // The fraction belongs to the last component given, so unit has shrunk from an hour to a
    // minute or second by now.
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
        // Multiplying before dividing keeps the precision: "14,5" gives 5 * 3,600,000,000 / 10, or
        // 30 minutes. The limit of nine digits also keeps the product within int64, as it stays
        // below 3.6e18 even for a fraction of an hour.
        fraction = value * unit / scale;
    }
    // Second 60 admits a leap second; the sum below carries it into the next minute, so 23:59:60
    // equals the following midnight. Hour 24 is likewise allowed, but only as exactly 24:00, and
    // lands on the next day.
    if (hour > 24 || minute > 59 || second > 60)
        return false;
    if (hour == 24 && (minute != 0 || second != 0 || fraction != 0))
        return false;
    micros = ((hour * 60 + minute) * 60 + second) * kMicrosPerSecond + fraction;
    return true;
}

bool IsoReader::readZone(bool &hasZone, std::int64_t &offsetSeconds)
{
    // A space is skipped only when a zone follows it; any other space stays unread and makes
    // read() fail.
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
    // Having no zone is a success: hasZone stays false and read() takes the time as local.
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
        // A time needs a full date, so "2025-03T14:07" is refused.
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
    // Checked before the multiplication below, which could otherwise overflow.
    if (days > kMaxDays || days < -kMaxDays)
        return false;
    const std::int64_t naive = days * kMicrosPerDay + timeMicros;
    if (hasZone) {
        // Local is UTC plus offset, so the offset is subtracted: 14:07+02:00 becomes 12:07 UTC.
        out = Stamp(naive - offset * kMicrosPerSecond, true);
    } else {
        // utcFromLocal works in whole seconds, so the microseconds are split off and added back.
        // Flooring keeps them at 0 to 999,999 before 1970 too: -500,000 splits into second -1 and
        // 500,000.
        const std::int64_t localSeconds = floorDiv(naive, kMicrosPerSecond);
        out = Stamp(timezone::utcFromLocal(localSeconds) * kMicrosPerSecond +
                        floorMod(naive, kMicrosPerSecond),
                    false);
    }
    return true;
}

} // namespace

bool readAnyIso(std::string_view s, Stamp &out)
{
    return IsoReader(s).read(out);
}

} // namespace scrubline::time_detail
