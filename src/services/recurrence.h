// The days on which a series of repeat cleanings falls. Days are local calendar days counted
// from 1970-01-01 (daysFromCivil), so a visit keeps its local time across daylight-saving
// changes: the time of day is put on each day afterwards.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "models/models.h"

namespace scrubline::recurrence {

struct Rule
{
    RepeatFrequency frequency = RepeatFrequency::weekly;
    std::int64_t firstDay = 0;
    // Inclusive; none: no last day.
    std::optional<std::int64_t> lastDay;
    // How many visits at most; none: no limit.
    std::optional<std::int64_t> maxVisits;
};

struct Occurrence
{
    // 0 for the first visit.
    std::int64_t index = 0;
    std::int64_t day = 0;
};

// The rule of a stored series.
Rule ruleOf(const RecurringJob &series);

// The day of visit `index` (whatever the end says).
std::int64_t dayOf(const Rule &rule, std::int64_t index);

// The visits that fall on fromDay … toDay (both inclusive), in order, within the rule's end.
std::vector<Occurrence> occurrences(const Rule &rule, std::int64_t fromDay, std::int64_t toDay);

// The visit planned on `day`; none when the series has no visit that day.
std::optional<Occurrence> occurrenceOn(const Rule &rule, std::int64_t day);

// The start of visit `index` as a local stamp: its day at the series' start time of day.
Stamp visitStart(const RecurringJob &series, std::int64_t day);

// 1 … 5: which of the month's weekdays of its kind the day is (the 2nd Tuesday: 2).
int weekdayOrdinal(std::int64_t day);
// Whether the day is the last of its weekday in its month.
bool lastWeekdayOfMonth(std::int64_t day);

} // namespace scrubline::recurrence
