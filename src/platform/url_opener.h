// Opening an address outside the application, in the program the system registers for it
// (normally the web browser). Needs a QGuiApplication.
#pragma once

#include <string>

namespace scrubline {

// Does not wait for more than the launch; false when the address does not parse or the launch
// failed.
bool openInBrowser(const std::string &address);

} // namespace scrubline
