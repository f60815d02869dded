// The device calendar link: asking for calendar access and listing the calendars the user may
// choose, over a small platform interface (the iCalendar folder on Linux, a fake in tests), and
// the link's settings (which calendar, on or off).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <string>
#include <utility>
#include <vector>

namespace scrubline {

class StorageService;

// One calendar as the platform delivers it.
struct Calendar
{
    std::string id;
    std::optional<std::string> name;
    bool readOnly = false;
    // 0xAARRGGBB.
    std::optional<std::uint32_t> color;

    friend bool operator==(const Calendar &, const Calendar &) = default;
};

// A platform call's outcome: succeeded (maybe with nothing) or failed with an error text.
template <class T>
class PlatformResult
{
public:
    static PlatformResult success(std::optional<T> value = std::nullopt)
    {
        PlatformResult r;
        r.m_value = std::move(value);
        return r;
    }
    static PlatformResult failure(std::string error)
    {
        PlatformResult r;
        r.m_failed = true;
        r.m_error = std::move(error);
        return r;
    }

    bool succeeded() const { return !m_failed; }
    const std::optional<T> &value() const { return m_value; }
    const std::string &error() const { return m_error; }

private:
    bool m_failed = false;
    std::optional<T> m_value;
    std::string m_error;
};

class CalendarPlatform
{
public:
    virtual ~CalendarPlatform();
    // Whether access is granted already.
    virtual PlatformResult<bool> hasPermissions() = 0;
    // Asks for access; the value is the answer.
    virtual PlatformResult<bool> requestPermissions() = 0;
    virtual PlatformResult<std::vector<Calendar>> retrieveCalendars() = 0;
};

class CalendarService
{
public:
    explicit CalendarService(CalendarPlatform &platform) : m_platform(platform) {}

    // True when access was granted already or is granted now. Any failure of the platform
    // (an exception too) counts as a refusal.
    bool requestPermissions();
    // The calendars that are not read-only, in the platform's order; empty without access or
    // when the platform fails.
    std::vector<Calendar> getCalendars();

private:
    CalendarPlatform &m_platform;
};

// The stored "calendar_id" and "calendar_sync_enabled"; every read goes to the store.
class CalendarSettings
{
public:
    explicit CalendarSettings(StorageService &storage) : m_storage(storage) {}

    std::optional<std::string> calendarId() const;
    // "calendar_sync_enabled" is exactly "true".
    bool syncEnabled() const;
    void setCalendarId(std::string_view id);
    void setSyncEnabled(bool on);

private:
    StorageService &m_storage;
};

} // namespace scrubline
