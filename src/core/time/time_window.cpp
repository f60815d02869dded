/*
 * Reads the clock time at the front of the text in one left-to-right pass; what follows the
 * minutes is ignored unless it is a digit.
 */
#include "core/time/time_window.h"

namespace scrubline {

std::optional<std::pair<int, int>> timeWindowStart(std::string_view window)
{
    std::size_t i = 0;
    while (i < window.size() && (window[i] == ' ' || window[i] == '\t'))
        ++i;
    const auto digit = [&](std::size_t at) {
        return at < window.size() && window[at] >= '0' && window[at] <= '9';
    };
    const auto value = [&](std::size_t at) { return window[at] - '0'; };
    if (!digit(i))
        return std::nullopt;
    int hour = value(i++);
    if (digit(i))
        hour = hour * 10 + value(i++);
    // digit() is false past the end, so a short text fails here; "123:00" fails too, as its third
    // digit stands where the colon must be.
    if (i >= window.size() || window[i] != ':' || !digit(i + 1) || !digit(i + 2) || digit(i + 3))
        return std::nullopt;
    const int minute = value(i + 1) * 10 + value(i + 2);
    if (hour > 23 || minute > 59)
        return std::nullopt;
    return std::pair{hour, minute};
}

} // namespace scrubline
