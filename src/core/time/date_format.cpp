/*
 * Turns a stamp into fixed English text, whatever the process locale is. formatDate() converts to
 * local time once, then picks the layout by skeleton; the four layouts with a day share
 * monthDayYear(), and "jm" goes through formatTimeOfDay().
 */
#include "core/time/date_format.h"

#include <array>
#include <stdexcept>

namespace scrubline {

namespace {

constexpr std::array<std::string_view, 12> kMonths = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
// Starts with Monday because the weekday field counts from 1 = Monday.
constexpr std::array<std::string_view, 7> kWeekdays = {
    "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

std::string_view month(const CivilTime &f)
{
    return kMonths[static_cast<std::size_t>(f.month - 1)];
}
std::string_view weekday(const CivilTime &f)
{
    return kWeekdays[static_cast<std::size_t>(f.weekday - 1)];
}

std::string monthDayYear(const CivilTime &f, bool fullMonth)
{
    // The short form is the first three letters, so May reads the same in both.
    std::string out(fullMonth ? month(f) : month(f).substr(0, 3));
    out += ' ';
    out += std::to_string(f.day);
    out += ", ";
    out += std::to_string(f.year);
    return out;
}

} // namespace

std::string formatDate(const Stamp &stamp, std::string_view skeleton)
{
    const CivilTime f = stamp.toLocal().fields();
    if (skeleton == "yMMMd")
        return monthDayYear(f, false);
    if (skeleton == "yMMMEd")
        return std::string(weekday(f).substr(0, 3)) + ", " + monthDayYear(f, false);
    if (skeleton == "yMMMMd")
        return monthDayYear(f, true);
    if (skeleton == "yMMMMEEEEd")
        return std::string(weekday(f)) + ", " + monthDayYear(f, true);
    if (skeleton == "yMMMM")
        return std::string(month(f)) + " " + std::to_string(f.year);
    if (skeleton == "jm")
        return formatTimeOfDay(f.hour, f.minute);
    throw std::invalid_argument("Unknown date skeleton: " + std::string(skeleton));
}

std::string formatTimeOfDay(int hour, int minute)
{
    // Hours 0 and 12 both show as 12, and 13 becomes 1.
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    std::string out = std::to_string(hour12);
    out += ':';
    // Two separate digits keep the leading zero: minute 5 gives "05".
    out += static_cast<char>('0' + minute / 10);
    out += static_cast<char>('0' + minute % 10);
    out += hour < 12 ? " AM" : " PM";
    return out;
}

} // namespace scrubline
