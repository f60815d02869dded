/*
 * Reads and rewrites iCalendar text line by line and presents a folder of .ics files as calendars.
 * Reading goes through contentLines, which joins folded lines but keeps views of the physical
 * ones, and property, which splits a joined line into name and value. replaceEvents uses both to
 * copy foreign lines as they were while it swaps the events picked out by a UID suffix. Properties
 * with variable text are written through appendProperty and foldLine. The platform class holds
 * only the folder path and looks at the disk again on each call, so files added or locked in the
 * meantime are noticed.
 */
#include "services/ics_calendar.h"

#include <QStandardPaths>
#include <QString>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <system_error>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "core/app_version.h"
#include "core/storage/errors.h"
#include "services/sync/sync_files.h"

namespace scrubline {

namespace ics {

namespace {

// Octets rather than characters, not counting the CRLF that foldLine puts after them.
constexpr std::size_t kMaxLineOctets = 75;

// The cast to unsigned char matters: std::toupper is undefined for negative values, which the
// bytes of non-ASCII text are where char is signed.
std::string upper(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// A logical line (folds joined) and the physical lines it came from.
struct ContentLine
{
    std::string logical;
    // Views into the text given to contentLines, without line ends but with the leading blank of a
    // continuation. That text must outlive them.
    std::vector<std::string_view> physical;
};

// Splits at LF and drops one CR before it, so CRLF and bare LF both work. "SUMMARY:Win", CRLF, "
// dow" gives one entry with the logical text "SUMMARY:Window" and two physical lines.
std::vector<ContentLine> contentLines(std::string_view text)
{
    std::vector<ContentLine> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // When the last line has no LF this lands one past the size, which ends the loop.
        at = end + 1;
        // A leading blank marks a continuation. On the very first line there is nothing to
        // continue, so it becomes a line of its own.
        if (!lines.empty() && !line.empty() && (line[0] == ' ' || line[0] == '\t')) {
            // Only one blank belongs to the fold; further blanks are part of the text.
            lines.back().logical.append(line.substr(1));
            lines.back().physical.push_back(line);
            continue;
        }
        if (line.empty())
            continue; // blank lines are not content
        lines.push_back({std::string(line), {line}});
    }
    return lines;
}

// The property name (upper case) and the value after the first colon outside quotes.
struct Property
{
    std::string name;
    // Points into the logical line given to property, so that line must stay alive while the value
    // is used.
    std::string_view value;
};

// DTSTART;TZID="A:B":20250305 gives the name DTSTART and the value 20250305, because the colon
// within quotes is passed over. A line with neither ";" nor ":" is all name, with an empty value.
Property property(std::string_view logical)
{
    Property p;
    const std::size_t nameEnd = logical.find_first_of(";:");
    p.name = upper(logical.substr(0, nameEnd));
    bool quoted = false;
    for (std::size_t i = nameEnd; i != std::string_view::npos && i < logical.size(); ++i) {
        if (logical[i] == '"')
            quoted = !quoted;
        else if (logical[i] == ':' && !quoted) {
            p.value = logical.substr(i + 1);
            break;
        }
    }
    return p;
}

bool endsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::optional<std::uint32_t> hexColor(std::string_view value)
{
    // Seven characters are "#" and six digits, nine are "#" and eight; eight hex digits just fill
    // the 32 bits of rgb.
    if (value.empty() || value[0] != '#' || (value.size() != 7 && value.size() != 9))
        return std::nullopt;
    std::uint32_t rgb = 0;
    for (char c : value.substr(1)) {
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                          : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                          : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                                      : -1;
        if (digit < 0)
            return std::nullopt;
        rgb = rgb * 16 + static_cast<std::uint32_t>(digit);
    }
    // Without an alpha part the colour is opaque: "#336699" becomes 0xFF336699. With one,
    // "#33669980" is read as 0x33669980 and turned into 0x80336699.
    if (value.size() == 7)
        return 0xFF000000u | rgb;
    // #RRGGBBAA: alpha moves to the front.
    return (rgb << 24) | (rgb >> 8);
}

// Takes the value as already escaped; text must pass through escapeText first, while dates from
// utcDateTime contain nothing to escape.
void appendProperty(std::string &out, std::string_view name, std::string_view escaped)
{
    std::string line(name);
    line += ':';
    line += escaped;
    out += foldLine(line);
}

} // namespace

// CRLF, a lone CR and a lone LF each become one escaped line break, so the text always stays on a
// single content line.
std::string escapeText(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '\\': out += "\\\\"; break;
        case ';': out += "\\;"; break;
        case ',': out += "\\,"; break;
        case '\r':
            // Skips the LF of a CRLF pair, which would otherwise give a second break.
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += "\\n";
            break;
        case '\n': out += "\\n"; break;
        default:
            // This break leaves the switch without appending, which drops the character. Without
            // the cast, UTF-8 bytes could count as negative and be dropped too.
            if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F)
                break;
            out += c;
        }
    }
    return out;
}

std::string unescapeText(std::string_view value)
{
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const char next = value[++i];
        // Besides "n" and "N", the escaped character stands for itself, which covers backslash,
        // ";" and ",".
        out += (next == 'n' || next == 'N') ? '\n' : next;
    }
    return out;
}

// 160 ASCII octets become lines of 75, then a blank and 74, then a blank and the last 11.
std::string foldLine(std::string_view line)
{
    std::string out;
    out.reserve(line.size() + line.size() / 70 * 3 + 2);
    std::size_t limit = kMaxLineOctets;
    while (line.size() > limit) {
        // line[cut] would open the next line, and it exists because the line is longer than the
        // limit. Backing up stops at 1, so each pass takes at least one octet and the loop ends
        // even for bytes that are not valid UTF-8.
        std::size_t cut = limit;
        // Back up to the start of a UTF-8 sequence.
        while (cut > 1 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            --cut;
        out.append(line.substr(0, cut));
        out += "\r\n ";
        line.remove_prefix(cut);
        limit = kMaxLineOctets - 1; // the leading blank counts
    }
    out.append(line);
    out += "\r\n";
    return out;
}

std::string utcDateTime(const Stamp &stamp)
{
    const CivilTime t = stamp.toUtc().fields();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02d%02d%02dZ", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return buf;
}

// Members that are not set leave their property out altogether instead of writing an empty one.
std::string eventText(const Event &event)
{
    std::string out = "BEGIN:VEVENT\r\n";
    appendProperty(out, "UID", escapeText(event.uid));
    appendProperty(out, "DTSTAMP", utcDateTime(event.stamp));
    appendProperty(out, "DTSTART", utcDateTime(event.start));
    if (event.end)
        appendProperty(out, "DTEND", utcDateTime(*event.end));
    appendProperty(out, "SUMMARY", escapeText(event.summary));
    if (event.location)
        appendProperty(out, "LOCATION", escapeText(*event.location));
    if (event.description)
        appendProperty(out, "DESCRIPTION", escapeText(*event.description));
    out += "END:VEVENT\r\n";
    return out;
}

// replaceEvents also starts from this text when it is given a blank one, so it has to pass the
// checks made there.
std::string emptyCalendar(std::optional<std::string_view> name)
{
    std::string out = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    appendProperty(out, "PRODID", std::string("-//Quillfen//Scrubline ") + kAppVersion + "//EN");
    out += "CALSCALE:GREGORIAN\r\n";
    if (name)
        appendProperty(out, "X-WR-CALNAME", escapeText(*name));
    out += "END:VCALENDAR\r\n";
    return out;
}

// Does not throw for malformed text; what is not found just stays unset. Depth 1 is the calendar
// itself, so a COLOR inside an event, at depth 2, is ignored.
CalendarProperties readCalendarProperties(std::string_view text)
{
    CalendarProperties props;
    std::optional<std::uint32_t> appleColor;
    int depth = 0;
    for (const ContentLine &line : contentLines(text)) {
        const Property p = property(line.logical);
        if (p.name == "BEGIN") {
            ++depth;
        } else if (p.name == "END") {
            if (--depth <= 0)
                break; // the first calendar only
        } else if (depth == 1) {
            // The first name wins. A colour that hexColor rejects, such as a colour word, leaves
            // the member unset, so a later one can still fill it.
            if (p.name == "X-WR-CALNAME" && !props.name)
                props.name = unescapeText(p.value);
            else if (p.name == "COLOR" && !props.color)
                props.color = hexColor(p.value);
            else if (p.name == "X-APPLE-CALENDAR-COLOR" && !appleColor)
                appleColor = hexColor(p.value);
        }
    }
    // Decided after the loop because the two colour properties may come in either order.
    if (!props.color)
        props.color = appleColor;
    return props;
}

// With our event A and a foreign event B in the text and C in events, the result holds B and then
// C. The result is returned only once the whole text has been checked, so a caller that writes
// what it gets back never stores half a calendar.
std::string replaceEvents(std::string_view existing, const std::vector<Event> &events,
                          std::string_view ownSuffix, std::size_t *removed)
{
    std::size_t dropped = 0;
    // Also true for an empty text, as all_of holds for an empty range.
    const bool blank = std::all_of(existing.begin(), existing.end(), [](char c) {
        return std::isspace(static_cast<unsigned char>(c));
    });
    // Declared outside the block because existing, and through it the views in lines, may point
    // into it until the end.
    std::string fresh;
    if (blank) {
        fresh = emptyCalendar(std::nullopt);
        existing = fresh;
    }

    const std::vector<ContentLine> lines = contentLines(existing);
    if (lines.empty() || property(lines.front().logical).name != "BEGIN" ||
        upper(property(lines.front().logical).value) != "VCALENDAR")
        throw FormatError("Not an iCalendar file");

    std::string out;
    out.reserve(existing.size() + events.size() * 400);
    // Writes the physical lines, not the joined one, so another program's folding survives.
    const auto keep = [&out](const ContentLine &line) {
        for (std::string_view physical : line.physical) {
            out.append(physical);
            out += "\r\n";
        }
    };

    // Names of the open components, outermost first. Size 1 means the line stands directly inside
    // a top-level component.
    std::vector<std::string> stack;
    bool inserted = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Property p = property(lines[i].logical);
        if (p.name == "BEGIN" && stack.size() == 1 && upper(p.value) == "VEVENT") {
            // A whole event: find its end and its UID, then keep it or drop it.
            std::size_t end = i + 1;
            // Counts nested components such as alarms, so that their END does not close the event
            // and their UID is not taken for the event's.
            int depth = 1;
            std::string uid;
            for (; end < lines.size(); ++end) {
                const Property q = property(lines[end].logical);
                if (q.name == "BEGIN")
                    ++depth;
                else if (q.name == "END" && --depth == 0)
                    break;
                else if (depth == 1 && q.name == "UID")
                    uid = unescapeText(q.value);
            }
            if (end == lines.size())
                throw FormatError("An event of the calendar has no end");
            // An event without a UID leaves uid empty and is kept, provided ownSuffix is not
            // empty; an empty suffix matches every event.
            if (endsWith(uid, ownSuffix))
                ++dropped;
            else
                for (std::size_t k = i; k <= end; ++k)
                    keep(lines[k]);
            // Stops on the event's END line; the loop's own step then moves past it.
            i = end;
            continue;
        }
        if (p.name == "BEGIN") {
            stack.push_back(upper(p.value));
        } else if (p.name == "END") {
            if (stack.empty() || stack.back() != upper(p.value))
                throw FormatError("The calendar's components do not nest");
            // Size 1 at an END means a top-level component is closing. The new events go out
            // before its END line is kept below, and only for the first one.
            if (stack.size() == 1 && !inserted) {
                for (const Event &e : events)
                    out += eventText(e);
                inserted = true;
            }
            stack.pop_back();
        }
        keep(lines[i]);
    }
    // A text cut off before its last END leaves names on the stack.
    if (!stack.empty() || !inserted)
        throw FormatError("The calendar has no end");
    // Set only on success; after an exception the caller's variable is untouched.
    if (removed)
        *removed = dropped;
    return out;
}

} // namespace ics

// ---- IcsCalendarPlatform ----

namespace fs = std::filesystem;

namespace {

bool isCalendarName(const fs::path &file)
{
    const std::string name = file.filename().string();
    if (name.empty() || name[0] == '.') // hidden, and our own temporary files
        return false;
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".ics";
}

// Putting a file into a folder takes both write and search permission on it, hence W_OK and X_OK
// together. On Windows only the folder's existence is checked.
bool writableFolder(const fs::path &folder)
{
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return false;
#ifndef _WIN32
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
#else
    return true;
#endif
}

} // namespace

IcsCalendarPlatform::IcsCalendarPlatform(fs::path folder) : m_folder(std::move(folder)) {}

fs::path IcsCalendarPlatform::defaultFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return fs::path(data.toStdString()) / "calendars";
}

// A missing folder is a successful answer of false, not a failure.
PlatformResult<bool> IcsCalendarPlatform::hasPermissions()
{
    return PlatformResult<bool>::success(writableFolder(m_folder));
}

// The folder has to be made first, since calendarFiles throws when it cannot open it. The default
// file is written only when no calendar was found.
PlatformResult<bool> IcsCalendarPlatform::requestPermissions()
{
    try {
        fs::create_directories(m_folder);
        if (calendarFiles().empty())
            sync::writeFileAtomically(m_folder / kDefaultCalendarFile,
                                      ics::emptyCalendar(kDefaultCalendarName));
        return PlatformResult<bool>::success(writableFolder(m_folder));
    } catch (const std::exception &e) {
        return PlatformResult<bool>::failure(e.what());
    }
}

PlatformResult<std::vector<Calendar>> IcsCalendarPlatform::retrieveCalendars()
{
    std::error_code ec;
    if (!fs::is_directory(m_folder, ec))
        return PlatformResult<std::vector<Calendar>>::failure("No calendar folder " +
                                                              m_folder.string());
    std::vector<Calendar> calendars;
    try {
        for (const fs::path &file : calendarFiles()) {
            Calendar c;
            c.id = file.filename().string();
            c.readOnly = isReadOnly(file);
            // The inner try keeps one unreadable file from hiding the others: it is still listed
            // by its id, without name or colour.
            try {
                const ics::CalendarProperties props =
                    ics::readCalendarProperties(sync::readWholeFile(file));
                c.name = props.name;
                c.color = props.color;
            } catch (const std::exception &) {
                c.readOnly = true; // what cannot be read cannot be merged into
            }
            calendars.push_back(std::move(c));
        }
    } catch (const std::exception &e) {
        return PlatformResult<std::vector<Calendar>>::failure(e.what());
    }
    return PlatformResult<std::vector<Calendar>>::success(std::move(calendars));
}

std::vector<fs::path> IcsCalendarPlatform::calendarFiles() const
{
    std::vector<fs::path> files;
    for (const fs::directory_entry &entry : fs::directory_iterator(m_folder)) {
        // With an error code, an entry that has vanished or cannot be examined counts as not
        // regular and is passed over instead of throwing.
        std::error_code ec;
        if (entry.is_regular_file(ec) && isCalendarName(entry.path()))
            files.push_back(entry.path());
    }
    // Directory iteration has no defined order, so sorting keeps the list stable between calls.
    std::sort(files.begin(), files.end());
    return files;
}

// Answers true when the file's state cannot be determined, so doubt prevents writing.
bool IcsCalendarPlatform::isReadOnly(const fs::path &file)
{
    std::error_code ec;
    const fs::perms perms = fs::status(file, ec).permissions();
    if (ec)
        return true;
    // No write bit at all is read-only even for a user (root) whom access() would let write.
    if ((perms & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) ==
        fs::perms::none)
        return true;
#ifndef _WIN32
    return ::access(file.c_str(), W_OK) != 0;
#else
    return false;
#endif
}

std::optional<fs::path> IcsCalendarPlatform::writableFile(std::string_view id) const
{
    // An id with a folder part, such as "../a.ics", differs from its own filename and is refused,
    // so the result lies directly in m_folder.
    const fs::path name(id);
    if (id.empty() || name.filename() != name || !isCalendarName(name) || !writableFolder(m_folder))
        return std::nullopt;
    const fs::path file = m_folder / name;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec) || isReadOnly(file))
        return std::nullopt;
    return file;
}

} // namespace scrubline
