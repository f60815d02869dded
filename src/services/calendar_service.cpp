#include "services/calendar_service.h"

#include <exception>

namespace scrubline {

CalendarPlatform::~CalendarPlatform() = default;

namespace {

// A platform that throws instead of answering failed.
template <class T, class Call>
PlatformResult<T> guarded(Call call)
{
    try {
        return call();
    } catch (const std::exception &e) {
        return PlatformResult<T>::failure(e.what());
    }
}

} // namespace

bool CalendarService::requestPermissions()
{
    const auto granted = guarded<bool>([&] { return m_platform.hasPermissions(); });
    if (granted.succeeded() && granted.value().value_or(false))
        return true;
    const auto answer = guarded<bool>([&] { return m_platform.requestPermissions(); });
    return answer.succeeded() && answer.value().value_or(false);
}

std::vector<Calendar> CalendarService::getCalendars()
{
    if (!requestPermissions())
        return {};
    auto listed =
        guarded<std::vector<Calendar>>([&] { return m_platform.retrieveCalendars(); });
    if (!listed.succeeded() || !listed.value())
        return {};
    std::vector<Calendar> writable;
    for (const Calendar &c : *listed.value())
        if (!c.readOnly)
            writable.push_back(c);
    return writable;
}

} // namespace scrubline
