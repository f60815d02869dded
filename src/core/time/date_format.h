// Date texts of the locale en_US for the CLDR skeletons the screens use.
#pragma once

#include <string>
#include <string_view>

#include "core/time/stamp.h"

namespace scrubline {

// The stamp is shown in local time (a UTC stamp is converted first):
//   "yMMMd"      Mar 5, 2025
//   "yMMMEd"     Wed, Mar 5, 2025
//   "yMMMMd"     March 5, 2025
//   "yMMMMEEEEd" Wednesday, March 5, 2025
//   "yMMMM"      March 2025
//   "jm"         9:05 AM (12:30 AM just after midnight, 12:30 PM after noon)
// Any other skeleton throws std::invalid_argument.
std::string formatDate(const Stamp &stamp, std::string_view skeleton);

// Skeleton "jm" for a time of day without a date (hour 0..23, minute 0..59): "9:05 AM".
std::string formatTimeOfDay(int hour, int minute);

} // namespace scrubline
