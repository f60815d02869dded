// The iCalendar text (escaping, folding, reading a calendar's name and colour, replacing our
// events among other people's) and the calendar folder as the platform.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/storage/errors.h"
#include "services/ics_calendar.h"
#include "services/sync/sync_files.h"
#include "support/temp_dir.h"

namespace scrubline {
namespace {

namespace fs = std::filesystem;

// The temporary stream closes at the end of the statement, so the text is on disk when the
// function returns. Binary mode keeps line ends as given. Missing parent folders are not created,
// so callers make them first.
void writeFile(const fs::path &path, std::string_view text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The content lines with folds joined again.
std::string unfold(std::string_view folded)
{
    std::string out;
    for (std::size_t i = 0; i < folded.size(); ++i) {
        if (folded.substr(i, 3) == "\r\n " || folded.substr(i, 3) == "\r\n\t") {
            // Two here plus the loop's own increment skip all three characters of a fold. A line
            // break with no space or tab after it is copied as it is.
            i += 2;
            continue;
        }
        out += folded[i];
    }
    return out;
}

TEST(IcsText, EscapingKeepsTheValueOneTextAndReadsBack)
{
    struct Case
    {
        std::string_view text;
        std::string_view escaped;
        std::string_view readBack;
    };
    // Text and readBack differ only where escaping loses something: CRLF and lone CR come back as
    // LF, and control characters other than tab and line breaks are dropped. A literal backslash
    // followed by n has its backslash doubled, so it does not return as a line break. Because real
    // breaks become the two characters \n, a text holding END:VEVENT cannot close the event. The
    // explicit length 12 covers eight kept characters and four dropped ones, the last being a NUL
    // that would otherwise end the string_view.
    const Case cases[] = {
        {"plain text: with colon", "plain text: with colon", "plain text: with colon"},
        {"a;b,c\\d", "a\\;b\\,c\\\\d", "a;b,c\\d"},
        {"O\\Neil \\n", "O\\\\Neil \\\\n", "O\\Neil \\n"},
        {"line one\nline two\r\nthree\rfour", "line one\\nline two\\nthree\\nfour",
         "line one\nline two\nthree\nfour"},
        {"END:VEVENT\nBEGIN:VEVENT", "END:VEVENT\\nBEGIN:VEVENT", "END:VEVENT\nBEGIN:VEVENT"},
        {std::string_view("tab\there\x01\x1f\x7f\0", 12), "tab\there", "tab\there"},
        {"Café ☕", "Café ☕", "Café ☕"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ics::escapeText(c.text), c.escaped) << c.text;
        EXPECT_EQ(ics::unescapeText(ics::escapeText(c.text)), c.readBack) << c.text;
    }
}

TEST(IcsText, FoldingKeepsEveryLineWithin75OctetsAndNeverSplitsACharacter)
{
    std::string ascii = "SUMMARY:";
    for (int i = 0; i < 200; ++i)
        ascii += static_cast<char>('a' + i % 26);
    // Three-octet characters land across every possible cut.
    std::string wide = "DESCRIPTION:x";
    // The prefix has 13 octets and each € has three, so 20 of them end at octet 73 and a cut at 75
    // would split the 21st.
    for (int i = 0; i < 60; ++i)
        wide += "€";

    // The last two lines sit on either side of the limit: 75 octets fit on one line, 76 need a
    // fold.
    for (const std::string &line : {ascii, wide, std::string(75, 'x'), std::string(76, 'y')}) {
        const std::string folded = ics::foldLine(line);
        ASSERT_TRUE(folded.size() >= 2 && folded.substr(folded.size() - 2) == "\r\n");
        // Unfolding must give back the input exactly, plus the final line end.
        EXPECT_EQ(unfold(folded), line + "\r\n");
        std::size_t start = 0;
        while (start < folded.size()) {
            const std::size_t end = folded.find("\r\n", start);
            ASSERT_NE(end, std::string::npos);
            // The limit counts the leading space of a continued line but not the CRLF.
            EXPECT_LE(end - start, 75u) << line.substr(0, 12);
            // A physical line never begins in the middle of a UTF-8 sequence.
            const std::size_t first = start == 0 ? 0 : start + 1;
            if (first < end) {
                // UTF-8 continuation octets have the form 10xxxxxx, so masking with 0xC0 yields
                // 0x80 only for them. For continued lines the octet tested is the one after the
                // fold's space.
                EXPECT_NE(static_cast<unsigned char>(folded[first]) & 0xC0, 0x80);
            }
            start = end + 2;
        }
    }
    EXPECT_EQ(ics::foldLine(std::string(75, 'x')), std::string(75, 'x') + "\r\n");
}

TEST(IcsText, CalendarNameAndColourComeFromTheCalendarNotItsEvents)
{
    struct Case
    {
        const char *what;
        std::string text;
        std::optional<std::string> name;
        std::optional<std::uint32_t> color;
    };
    // Six-digit colours become opaque: #1a2B3c gives 0xFF1A2B3C. The Apple form carries alpha last
    // and it moves to the front: #FF000080 gives 0x80FF0000. In the folded name the first space
    // belongs to the fold and the second to the text, hence "Long name". COLOR wins even when it
    // comes second, so the choice does not depend on line order.
    const Case cases[] = {
        {"name and COLOR",
         "BEGIN:VCALENDAR\r\nX-WR-CALNAME:Team\\, North\r\nCOLOR:#1a2B3c\r\nEND:VCALENDAR\r\n",
         "Team, North", 0xFF1A2B3C},
        {"Apple colour with alpha, LF lines, folded name",
         "BEGIN:VCALENDAR\nX-WR-CALNAME:Long\n  name\nX-APPLE-CALENDAR-COLOR:#FF000080\n"
         "END:VCALENDAR\n",
         "Long name", 0x80FF0000},
        {"COLOR wins over the Apple colour",
         "BEGIN:VCALENDAR\r\nX-APPLE-CALENDAR-COLOR:#000000\r\nCOLOR:#00FF00\r\nEND:VCALENDAR\r\n",
         std::nullopt, 0xFF00FF00},
        {"a colour name is not read", "BEGIN:VCALENDAR\r\nCOLOR:turquoise\r\nEND:VCALENDAR\r\n",
         std::nullopt, std::nullopt},
        {"an event's properties are not the calendar's",
         "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nX-WR-CALNAME:Wrong\r\nCOLOR:#FFFFFF\r\nEND:VEVENT\r\n"
         "END:VCALENDAR\r\n",
         std::nullopt, std::nullopt},
        {"nothing", "", std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        const ics::CalendarProperties p = ics::readCalendarProperties(c.text);
        EXPECT_EQ(p.name, c.name) << c.what;
        EXPECT_EQ(p.color, c.color) << c.what;
    }
}

// The times are fixed, so two calls with the same arguments build equal events; the check that a
// second write changes nothing relies on this.
ics::Event ourEvent(const std::string &uid, const std::string &summary)
{
    ics::Event e;
    e.uid = uid;
    e.stamp = Stamp::fromUtc(2025, 3, 1, 12);
    e.start = Stamp::fromUtc(2025, 3, 5, 14);
    e.end = Stamp::fromUtc(2025, 3, 5, 16);
    e.summary = summary;
    return e;
}

TEST(IcsText, ReplacingEventsKeepsOtherPeoplesEventsAndPropertiesLineForLine)
{
    // A file another program wrote: LF line ends, a folded UID, an alarm inside an event, a
    // to-do, and two of our old events (one with a folded UID).
    const std::string existing =
        "BEGIN:VCALENDAR\n"
        "VERSION:2.0\n"
        "PRODID:-//Other//EN\n"
        "X-WR-CALNAME:Home\n"
        "BEGIN:VEVENT\n"
        "UID:dentist-1@example.\n com\n"
        "SUMMARY:Dentist\n"
        "BEGIN:VALARM\n"
        "ACTION:DISPLAY\n"
        "END:VALARM\n"
        "END:VEVENT\n"
        "BEGIN:VEVENT\n"
        "UID:old-job@scru\n bline\n"
        "SUMMARY:Old job\n"
        "END:VEVENT\n"
        "BEGIN:VTODO\n"
        "UID:todo-1@scrubline.example\n"
        "END:VTODO\n"
        "BEGIN:VEVENT\n"
        "UID;X-PARAM=\"a:b\":another-old@scrubline\n"
        "END:VEVENT\n"
        "END:VCALENDAR\n";
    // The two removed events are old-job, whose UID ends in @scrubline only once its fold is
    // joined, and another-old, whose value starts after the colon outside the quotes. The to-do
    // stays: it is not an event, and its UID continues after @scrubline.
    std::size_t removed = 0;
    const std::string out = ics::replaceEvents(
        existing, {ourEvent("job-1@scrubline", "Deep Clean")}, "@scrubline", &removed);

    EXPECT_EQ(removed, 2u);
    EXPECT_NE(out.find("X-WR-CALNAME:Home\r\n"), std::string::npos);
    // Kept lines change from LF to CRLF, but the fold inside the UID stays where the other program
    // put it.
    EXPECT_NE(out.find("UID:dentist-1@example.\r\n com\r\nSUMMARY:Dentist\r\nBEGIN:VALARM\r\n"
                       "ACTION:DISPLAY\r\nEND:VALARM\r\nEND:VEVENT\r\n"),
              std::string::npos);
    EXPECT_NE(out.find("BEGIN:VTODO\r\nUID:todo-1@scrubline.example\r\nEND:VTODO\r\n"),
              std::string::npos);
    EXPECT_EQ(out.find("Old job"), std::string::npos);
    EXPECT_EQ(out.find("another-old"), std::string::npos);
    // Ours goes in last, just before the calendar ends.
    const std::size_t ours = out.find("UID:job-1@scrubline\r\n");
    ASSERT_NE(ours, std::string::npos);
    const std::string tail = "END:VEVENT\r\nEND:VCALENDAR\r\n";
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
    EXPECT_GT(ours, out.find("END:VTODO"));

    // Writing the same again changes nothing.
    EXPECT_EQ(ics::replaceEvents(out, {ourEvent("job-1@scrubline", "Deep Clean")}, "@scrubline"),
              out);
}

TEST(IcsText, ATextThatIsNoCompleteCalendarIsRefusedAndAnEmptyOneStartsFresh)
{
    const ics::Event e = ourEvent("j@scrubline", "X");
    // In turn: no calendar at all, a calendar that never ends, one that ends while its event is
    // still open, and a different kind of object. Refusing them means a damaged or foreign file is
    // not overwritten with a guess.
    for (const char *bad : {"hello", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n",
                            "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:x\r\nEND:VCALENDAR\r\n",
                            "BEGIN:VCARD\r\nEND:VCARD\r\n"})
        EXPECT_THROW(ics::replaceEvents(bad, {e}, "@scrubline"), FormatError) << bad;

    // Text made only of white space counts as empty and yields a new calendar with its own header.
    const std::string fresh = ics::replaceEvents(" \r\n", {e}, "@scrubline");
    // rfind() with position 0 can match only at the start, so this is a starts-with test.
    EXPECT_EQ(fresh.rfind("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:", 0), 0u);
    EXPECT_NE(fresh.find("UID:j@scrubline\r\n"), std::string::npos);
}

TEST(IcsCalendarFolder, PermissionIsTheFolderAndAskingMakesItWithOneCalendar)
{
    TempDir dir;
    IcsCalendarPlatform platform(dir / "data/calendars");
    // A missing folder is a successful answer of false, not a failed call.
    EXPECT_EQ(platform.hasPermissions().value(), false);

    // Neither data nor calendars exists yet, so the request has to create both levels.
    ASSERT_EQ(platform.requestPermissions().value(), true);
    EXPECT_EQ(platform.hasPermissions().value(), true);
    const auto listed = platform.retrieveCalendars();
    // ASSERT stops the test here, because the following lines dereference the value and would have
    // nothing to read after a failure.
    ASSERT_TRUE(listed.succeeded());
    ASSERT_EQ(listed.value()->size(), 1u);
    const Calendar &made = listed.value()->front();
    EXPECT_EQ(made.id, "Scrubline Jobs.ics");
    EXPECT_EQ(made.name, "Scrubline Jobs");
    EXPECT_FALSE(made.readOnly);
    EXPECT_EQ(made.color, std::nullopt);
    // The file is a calendar we can write our events into.
    EXPECT_NO_THROW(ics::replaceEvents(sync::readWholeFile(dir / "data/calendars/Scrubline Jobs.ics"),
                                       {}, "@scrubline"));

    // A folder that already holds a calendar gets no second one.
    IcsCalendarPlatform other(dir / "other");
    // The folder exists before the request, so the count of one below shows that the default
    // calendar is added only when none is there.
    fs::create_directories(dir / "other");
    writeFile(dir / "other/mine.ics", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    ASSERT_EQ(other.requestPermissions().value(), true);
    EXPECT_EQ(other.retrieveCalendars().value()->size(), 1u);

    // A file where the folder should be: the request fails, and the service says no.
    writeFile(dir / "blocked", "x");
    IcsCalendarPlatform blocked(dir / "blocked");
    // Here the platform reports a failure rather than a plain false, and CalendarService turns
    // that into a no.
    EXPECT_FALSE(blocked.requestPermissions().succeeded());
    EXPECT_FALSE(blocked.retrieveCalendars().succeeded());
    EXPECT_FALSE(CalendarService(blocked).requestPermissions());
}

TEST(IcsCalendarFolder, ListsCalendarFilesByNameWithNamesColoursAndReadOnlyFlags)
{
    TempDir dir;
    // The files are written out of name order to show that the listing sorts them. The upper-case
    // .ICS still counts as a calendar, and its id keeps that spelling. The dot files, the text
    // file and the directory named folder.ics must all be left out.
    writeFile(dir / "b-work.ics",
              "BEGIN:VCALENDAR\r\nX-WR-CALNAME:Work\r\nCOLOR:#336699\r\nEND:VCALENDAR\r\n");
    writeFile(dir / "a-holidays.ICS",
              "BEGIN:VCALENDAR\r\nX-WR-CALNAME:Holidays\r\nEND:VCALENDAR\r\n");
    writeFile(dir / "c-plain.ics", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    writeFile(dir / ".c-plain.ics.1234.tmp", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    writeFile(dir / ".hidden.ics", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    writeFile(dir / "notes.txt", "not a calendar");
    fs::create_directories(dir / "folder.ics");
    // This replaces the whole mode, taking away write permission, and is what makes the holidays
    // calendar read-only in the expected list.
    fs::permissions(dir / "a-holidays.ICS", fs::perms::owner_read | fs::perms::group_read);

    IcsCalendarPlatform platform(dir.path());
    const auto listed = platform.retrieveCalendars();
    ASSERT_TRUE(listed.succeeded());
    const std::vector<Calendar> expected = {
        {"a-holidays.ICS", "Holidays", true, std::nullopt},
        {"b-work.ics", "Work", false, 0xFF336699},
        {"c-plain.ics", std::nullopt, false, std::nullopt},
    };
    EXPECT_EQ(*listed.value(), expected);
    // The service drops the read-only first entry and keeps the other two in order.
    EXPECT_EQ(CalendarService(platform).getCalendars(),
              (std::vector<Calendar>{expected[1], expected[2]}));

    EXPECT_EQ(platform.writableFile("b-work.ics"), dir / "b-work.ics");
    // An id resolves only if it names a writable calendar file directly in the folder. The refused
    // ones include a read-only file, a missing one, a path leading out of the folder, a wrong
    // extension, a hidden file and a directory.
    for (const char *id : {"a-holidays.ICS", "missing.ics", "../b-work.ics", "notes.txt", "",
                           ".hidden.ics", "folder.ics"})
        EXPECT_EQ(platform.writableFile(id), std::nullopt) << id;
}

} // namespace
} // namespace scrubline
