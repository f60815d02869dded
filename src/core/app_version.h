// The application's version, used by the sync export, the backup, the update
// check and the Settings screen.
#pragma once

namespace scrubline {

inline constexpr const char *kAppVersion = "1.0.8";

} // namespace scrubline
