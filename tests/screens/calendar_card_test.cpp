// The Settings calendar card: switching the link on only with calendar access, and the calendar
// choice with its dialog options.
#include <QColor>
#include <QSignalSpy>
#include <QVariantMap>

#include <filesystem>
#include <fstream>

#include "screens/screens_fixture.h"
#include "services/calendar_service.h"
#include "ui/settings/calendar_card_view_model.h"

namespace scrubline {
namespace {

using testing::ScreensFixture;
namespace fs = std::filesystem;

// Each test works on real calendar files below the fixture's directory. The message queue is
// emptied both before and after a test, so a message left by one cannot satisfy or spoil a check
// in another.
class CalendarCardTest : public ScreensFixture
{
protected:
    CalendarCardTest() { clearSnacks(); }
    ~CalendarCardTest() override { clearSnacks(); }

    fs::path calendars() const { return dir / "calendars"; }
    // The properties go in verbatim, so each needs its own CRLF; an empty string gives a calendar
    // without name or colour. The stream is a temporary, closed at the end of its statement, so
    // the file is complete before the view model reads it.
    void writeCalendar(const std::string &file, const std::string &properties)
    {
        fs::create_directories(calendars());
        std::ofstream(calendars() / file, std::ios::binary)
            << "BEGIN:VCALENDAR\r\n" << properties << "END:VCALENDAR\r\n";
    }
};

TEST_F(CalendarCardTest, TurningTheLinkOnNeedsCalendarAccessAndTurningItOffDoesNot)
{
    // Access cannot be had: a file stands where the calendar folder would be made.
    std::ofstream(dir / "blocked") << "x";
    container->setCalendarFolder(dir / "blocked");
    CalendarCardViewModel card(*container);
    QSignalSpy changed(&card, &CalendarCardViewModel::changed);

    card.setSyncEnabled(true);
    EXPECT_FALSE(card.syncEnabled());
    EXPECT_EQ(container->calendarSettings().syncEnabled(), false);
    EXPECT_EQ(snack(), "Calendar permission denied");
    EXPECT_EQ(changed.count(), 1) << "a switch that flipped itself is told to flip back";

    // Off is stored without asking, even where access would fail.
    container->calendarSettings().setSyncEnabled(true);
    // Drops the earlier refusal, so the emptiness check below can only see a message caused by
    // turning off.
    clearSnacks();
    card.setSyncEnabled(false);
    EXPECT_EQ(storage->getSetting("calendar_sync_enabled"), "false");
    EXPECT_FALSE(snack().size() > 0);
}

TEST_F(CalendarCardTest, TurningTheLinkOnMakesTheCalendarFolderAndStoresTheFlag)
{
    container->setCalendarFolder(calendars());
    CalendarCardViewModel card(*container);
    card.setSyncEnabled(true);
    EXPECT_TRUE(card.syncEnabled());
    EXPECT_EQ(storage->getSetting("calendar_sync_enabled"), "true");
    // The test creates neither folder nor file, so finding this one shows that turning on made
    // both.
    EXPECT_TRUE(fs::exists(calendars() / "Scrubline Jobs.ics"));
    EXPECT_EQ(card.calendarSubtitle(), "Tap to choose a calendar");
}

TEST_F(CalendarCardTest, ChoosingOffersTheWritableCalendarsAndStoresThePick)
{
    container->setCalendarFolder(calendars());
    writeCalendar("holidays.ics", "X-WR-CALNAME:Holidays\r\n");
    // Replaces all permission bits with owner read, which leaves the only calendar unwritable: the
    // choice then ends in a message and no signal.
    fs::permissions(calendars() / "holidays.ics", fs::perms::owner_read);
    CalendarCardViewModel card(*container);
    QSignalSpy offered(&card, &CalendarCardViewModel::calendarChoiceRequested);

    card.chooseCalendar();
    EXPECT_EQ(snack(), "No writable calendars found");
    EXPECT_EQ(offered.count(), 0);

    writeCalendar("a-work.ics", "X-WR-CALNAME:Work <b>bold</b>\r\nCOLOR:#FF8800\r\n");
    writeCalendar("b-plain.ics", "");
    container->calendarSettings().setCalendarId("b-plain.ics");
    card.chooseCalendar();
    ASSERT_EQ(offered.count(), 1);
    // Three files exist but two are offered, as the read-only one is left out. The order follows
    // the file names: a-work.ics comes first although "Work" sorts after "Unnamed Calendar".
    const QVariantList options = offered.takeFirst().at(0).toList();
    ASSERT_EQ(options.size(), 2);
    const QVariantMap work = options[0].toMap();
    const QVariantMap plain = options[1].toMap();
    EXPECT_EQ(work.value("id").toString(), "a-work.ics");
    // Markup in a calendar's name arrives unchanged, as plain characters.
    EXPECT_EQ(work.value("name").toString(), "Work <b>bold</b>");
    EXPECT_EQ(work.value("color").value<QColor>(), QColor(0xFF, 0x88, 0x00));
    EXPECT_FALSE(work.value("checked").toBool());
    EXPECT_EQ(plain.value("name").toString(), "Unnamed Calendar");
    // Without a COLOR property the option still carries a colour, the default 33, 150, 243.
    EXPECT_EQ(plain.value("color").value<QColor>(), QColor(0x21, 0x96, 0xF3));
    EXPECT_TRUE(plain.value("checked").toBool());

    SelectCalendarViewModel dialog(*container);
    dialog.setOptions(options);
    EXPECT_EQ(dialog.checkedIndex(), 1);
    QSignalSpy saved(&dialog, &SelectCalendarViewModel::saved);
    // With two options the valid rows are 0 and 1, so 2 is just past the end. A refused row
    // returns false and emits nothing.
    EXPECT_FALSE(dialog.choose(2));
    EXPECT_FALSE(dialog.choose(-1));
    EXPECT_EQ(saved.count(), 0);
    EXPECT_TRUE(dialog.choose(0));
    ASSERT_EQ(saved.count(), 1);
    EXPECT_EQ(saved.at(0).at(0).toString(), "a-work.ics");
    EXPECT_EQ(container->calendarSettings().calendarId(), "a-work.ics");
    // The card was never told of the pick; it sees it through the settings both view models share.
    EXPECT_EQ(card.calendarSubtitle(), "Calendar selected");
}

} // namespace
} // namespace scrubline
