// Calendar arithmetic of the proleptic Gregorian calendar: days since 1970-01-01 and back,
// leap years, month lengths, ISO weeks.
#include <array>

#include "core/time/stamp.h"
#include "core/time/time_detail.h"

namespace scrubline {

namespace time_detail {

bool isLeapYear(std::int64_t y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(std::int64_t year, int month)
{
    static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1..12, as it indexes the table directly.
    return month == 2 && isLeapYear(year) ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

int isoWeeksInYear(std::int64_t year)
{
    const std::int64_t jan1 = daysFromCivil(year, 1, 1);
    // Day 0, 1970-01-01, was a Thursday: 0 + 3 gives 3, plus 1 is 4.
    const std::int64_t weekday = floorMod(jan1 + 3, 7) + 1; // 1 = Monday
    // A year has 53 ISO weeks if it starts on a Thursday, or on a Wednesday in a leap year, such
    // as 2020.
    return (weekday == 4 || (weekday == 3 && isLeapYear(year))) ? 53 : 52;
}

} // namespace time_detail

std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // Years run from March here, which puts the leap day last; January and February count to the
    // year before.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01: 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

void civilFromDays(std::int64_t z, int &year, int &month, int &day)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // The divisions take out the leap days, so the last day of an era, 146096, gives 399 and not
    // 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = yoe + era * 400;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

} // namespace scrubline
