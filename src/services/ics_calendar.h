// Calendars as iCalendar files (*.ics) in one folder: the text format (escaping, folding,
// reading a calendar's name and colour, replacing our own events while keeping everyone
// else's) and the calendar platform over such a folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/time/stamp.h"
#include "services/calendar_service.h"

namespace scrubline {

namespace ics {

// A TEXT value: backslash, ";", "," and line breaks escaped; other control characters (which
// the format does not allow) dropped.
std::string escapeText(std::string_view text);
std::string unescapeText(std::string_view value);

// One content line ending in CRLF, folded so no line is longer than 75 octets (never inside a
// UTF-8 sequence).
std::string foldLine(std::string_view line);

// "20250305T190709Z": the instant in UTC, whole seconds.
std::string utcDateTime(const Stamp &stamp);

struct Event
{
    std::string uid;
    // When the information was last changed.
    Stamp stamp;
    Stamp start;
    // None: the event ends when it starts.
    std::optional<Stamp> end;
    std::string summary;
    std::optional<std::string> location;
    std::optional<std::string> description;
};

// BEGIN:VEVENT … END:VEVENT, folded.
std::string eventText(const Event &event);

// A calendar with no events; X-WR-CALNAME only when a name is given.
std::string emptyCalendar(std::optional<std::string_view> name);

struct CalendarProperties
{
    std::optional<std::string> name;
    std::optional<std::uint32_t> color; // 0xAARRGGBB
};

// X-WR-CALNAME and COLOR (else X-APPLE-CALENDAR-COLOR) of the first calendar, when the colour
// is "#RRGGBB" or "#RRGGBBAA".
CalendarProperties readCalendarProperties(std::string_view text);

// The calendar text with every event whose UID ends in ownSuffix removed and `events` put in
// before the end of the first calendar. Everything else stays as it was, line for line (line
// ends become CRLF). An empty text starts a new calendar. Throws FormatError for a text that is
// not a complete calendar, so a file we cannot understand is never overwritten. `removed`, when
// given, receives the number of events taken out.
std::string replaceEvents(std::string_view existing, const std::vector<Event> &events,
                          std::string_view ownSuffix, std::size_t *removed = nullptr);

} // namespace ics

// Calendars on Linux: every *.ics file in one folder is a calendar, its file name its id.
class IcsCalendarPlatform final : public CalendarPlatform
{
public:
    static constexpr std::string_view kDefaultCalendarFile = "Scrubline Jobs.ics";
    static constexpr std::string_view kDefaultCalendarName = "Scrubline Jobs";

    explicit IcsCalendarPlatform(std::filesystem::path folder);
    // The "calendars" folder in the user's application data folder.
    static std::filesystem::path defaultFolder();

    const std::filesystem::path &folder() const { return m_folder; }

    // The folder exists and may be written.
    PlatformResult<bool> hasPermissions() override;
    // Makes the folder, and "Scrubline Jobs.ics" when it holds no calendar, so there is always
    // one to choose.
    PlatformResult<bool> requestPermissions() override;
    // The folder's calendars by file name.
    PlatformResult<std::vector<Calendar>> retrieveCalendars() override;

    // The file of the writable calendar with that id; none for an id that names no calendar
    // file of the folder or a read-only one.
    std::optional<std::filesystem::path> writableFile(std::string_view id) const;
    // The folder's calendar files, by name.
    std::vector<std::filesystem::path> calendarFiles() const;
    static bool isReadOnly(const std::filesystem::path &file);

private:
    std::filesystem::path m_folder;
};

} // namespace scrubline
