// The name people read for a service type: "Standard Clean", "Move In/Out", … (the screens and
// the calendar events share it).
#pragma once

#include <string_view>

#include "models/models.h"

namespace scrubline {

std::string_view serviceTypeDisplayName(ServiceType type);

} // namespace scrubline
