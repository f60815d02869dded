/*
 * Asks a calendar platform for access and lists the calendars that can be written to. Platform
 * calls pass through one wrapper that turns a standard exception into a failed result, and the
 * service reduces failures to "no" or an empty list. The settings class works apart from that and
 * holds no copy of its values.
 */
#include "services/calendar_service.h"

#include <exception>

#include "core/storage/storage_service.h"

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
    // A failed check does not end here: it falls through to asking, just like access not yet
    // granted.
    const auto granted = guarded<bool>([&] { return m_platform.hasPermissions(); });
    if (granted.succeeded() && granted.value().value_or(false))
        return true;
    const auto answer = guarded<bool>([&] { return m_platform.requestPermissions(); });
    // A call that succeeds without a value counts as a refusal.
    return answer.succeeded() && answer.value().value_or(false);
}

std::vector<Calendar> CalendarService::getCalendars()
{
    // Listing can therefore put the access question to the user.
    if (!requestPermissions())
        return {};
    auto listed =
        guarded<std::vector<Calendar>>([&] { return m_platform.retrieveCalendars(); });
    // Success may come without a list, so the value is tested before it is dereferenced below.
    if (!listed.succeeded() || !listed.value())
        return {};
    std::vector<Calendar> writable;
    for (const Calendar &c : *listed.value())
        if (!c.readOnly)
            writable.push_back(c);
    return writable;
}

namespace {

constexpr std::string_view kCalendarId = "calendar_id";
constexpr std::string_view kCalendarEnabled = "calendar_sync_enabled";

} // namespace

std::optional<std::string> CalendarSettings::calendarId() const
{
    return m_storage.getSetting(kCalendarId);
}

bool CalendarSettings::syncEnabled() const
{
    const std::optional<std::string> value = m_storage.getSetting(kCalendarEnabled);
    // A missing setting, "TRUE" or "1" all mean off.
    return value && *value == "true";
}

void CalendarSettings::setCalendarId(std::string_view id)
{
    m_storage.setSetting(kCalendarId, id);
}

void CalendarSettings::setSyncEnabled(bool on)
{
    m_storage.setSetting(kCalendarEnabled, on ? "true" : "false");
}

} // namespace scrubline
