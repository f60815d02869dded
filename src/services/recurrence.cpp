/*
 * Turns a repeat rule into calendar days by plain arithmetic on day numbers. ruleOf reduces a
 * stored series to whole days, dayOf maps a visit's index to its day, and occurrences works out a
 * starting index and walks forward from there until the window or the rule ends. Nothing is
 * remembered between calls, so the same rule gives the same days each time.
 */
#include "services/recurrence.h"

#include <algorithm>

namespace scrubline::recurrence {

namespace {

// The remainder is negative for days before 1970, so 7 is added before the second modulo. Day 0
// gives (0 + 7 + 3) % 7 + 1 = 4, Thursday.
int weekdayOf(std::int64_t day)
{
    // 1970-01-01 was a Thursday; 1 = Monday … 7 = Sunday.
    return int(((day % 7) + 7 + 3) % 7) + 1;
}

int daysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// 0 tells dayOf and occurrences to count in months instead of a fixed number of days.
std::int64_t stepDays(RepeatFrequency frequency)
{
    switch (frequency) {
    case RepeatFrequency::weekly:
        return 7;
    case RepeatFrequency::everyTwoWeeks:
        return 14;
    case RepeatFrequency::everyFourWeeks:
        return 28;
    default:
        return 0; // monthly
    }
}

std::int64_t monthNumber(std::int64_t day)
{
    int y, m, d;
    civilFromDays(day, y, m, d);
    return std::int64_t(y) * 12 + (m - 1);
}

bool withinEnd(const Rule &rule, const Occurrence &o)
{
    return (!rule.lastDay || o.day <= *rule.lastDay) && (!rule.maxVisits || o.index < *rule.maxVisits);
}

} // namespace

Rule ruleOf(const RecurringJob &series)
{
    Rule rule;
    rule.frequency = series.frequency;
    rule.firstDay = localDayOf(series.startDate);
    if (series.endDate)
        rule.lastDay = localDayOf(*series.endDate);
    rule.maxVisits = series.maxVisits;
    return rule;
}

int weekdayOrdinal(std::int64_t day)
{
    int y, m, d;
    civilFromDays(day, y, m, d);
    return (d - 1) / 7 + 1;
}

bool lastWeekdayOfMonth(std::int64_t day)
{
    int y, m, d;
    civilFromDays(day, y, m, d);
    return d + 7 > daysInMonth(y, m);
}

std::int64_t dayOf(const Rule &rule, std::int64_t index)
{
    if (const std::int64_t step = stepDays(rule.frequency))
        return rule.firstDay + step * index;
    int y0, m0, d0;
    civilFromDays(rule.firstDay, y0, m0, d0);
    // Months are counted from year 0 so that the index carries over year ends: November 2024 plus
    // 3 is 24301, which splits into year 2025 and month 2.
    const std::int64_t month = std::int64_t(y0) * 12 + (m0 - 1) + index;
    const int year = int(month / 12);
    const int mon = int(month % 12) + 1;
    const int length = daysInMonth(year, mon);
    // The day is cut to the month's length but taken from the first visit each time: a series from
    // 31 January falls on 28 February, then on 31 March again.
    if (rule.frequency == RepeatFrequency::monthlyOnDay)
        return daysFromCivil(year, unsigned(mon), unsigned(std::min(d0, length)));
    // monthlyOnWeekday: the n-th such weekday, a fifth one meaning the month's last.
    const int weekday = weekdayOf(rule.firstDay);
    const int ordinal = (d0 - 1) / 7 + 1;
    const std::int64_t first = daysFromCivil(year, unsigned(mon), 1);
    // For Tuesday (2) in a month that starts on Friday (5), (2 - 5 + 7) % 7 = 4 days on, the 5th.
    const std::int64_t firstMatch = first + (weekday - weekdayOf(first) + 7) % 7;
    if (ordinal < 5)
        return firstMatch + 7 * (ordinal - 1);
    std::int64_t last = firstMatch;
    while (last + 7 < first + length)
        last += 7;
    return last;
}

std::vector<Occurrence> occurrences(const Rule &rule, std::int64_t fromDay, std::int64_t toDay)
{
    std::vector<Occurrence> out;
    fromDay = std::max(fromDay, rule.firstDay);
    if (rule.lastDay)
        toDay = std::min(toDay, *rule.lastDay);
    if (fromDay > toDay)
        return out;
    std::int64_t index = 0;
    // Rounds up to the first visit on or after fromDay: 10 days into a weekly series, (10 + 6) / 7
    // = 2, day 14. Monthly rules start one month early, and the loop drops what lies before
    // fromDay.
    if (const std::int64_t step = stepDays(rule.frequency))
        index = (fromDay - rule.firstDay + step - 1) / step;
    else
        index = std::max<std::int64_t>(0, monthNumber(fromDay) - monthNumber(rule.firstDay) - 1);
    for (;; ++index) {
        const Occurrence o{index, dayOf(rule, index)};
        if (o.day > toDay || !withinEnd(rule, o))
            break;
        if (o.day >= fromDay)
            out.push_back(o);
    }
    return out;
}

std::optional<Occurrence> occurrenceOn(const Rule &rule, std::int64_t day)
{
    const std::vector<Occurrence> found = occurrences(rule, day, day);
    if (found.empty())
        return std::nullopt;
    return found.front();
}

Stamp visitStart(const RecurringJob &series, std::int64_t day)
{
    const CivilTime start = series.startDate.toLocal().fields();
    int y, m, d;
    civilFromDays(day, y, m, d);
    return Stamp::fromLocal(y, m, d, start.hour, start.minute);
}

} // namespace scrubline::recurrence
