// The time that starts a job's time window as the forms write it ("09:00-11:00").
#pragma once

#include <optional>
#include <string_view>
#include <utility>

namespace scrubline {

// "H:MM" or "HH:MM" at the start of the text (leading blanks allowed), as a valid time of day
// {hour, minute}; none for anything else ("9:5", "24:00", "09:000").
std::optional<std::pair<int, int>> timeWindowStart(std::string_view window);

} // namespace scrubline
