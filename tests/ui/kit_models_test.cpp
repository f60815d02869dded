// The C++ side of the component kit: the date picker's month grid and range, the time picker's
// entry rules, and the snack-bar queue's order and timing.
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "ui/components/date_picker_model.h"
#include "ui/components/snack_bar_queue.h"
#include "ui/components/time_picker_model.h"

using namespace scrubline;

namespace {

QDate d(int y, int m, int day)
{
    return QDate(y, m, day);
}

// Finds the cell by its date, not by a fixed row, so callers need not know where the grid starts.
// The date must be in the month on show or the days around it.
bool cellFlag(const DatePickerModel &model, QDate date, int role)
{
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row);
        if (model.data(index, DatePickerModel::DateRole).toDate() == date)
            return model.data(index, role).toBool();
    }
    // Without this failure a date missing from the grid would return false and satisfy an
    // EXPECT_FALSE by accident.
    ADD_FAILURE() << "date not in the grid: " << date.toString(Qt::ISODate).toStdString();
    return false;
}

} // namespace

TEST(DatePickerModel, GridStartsOnTheSundayOnOrBeforeTheFirst)
{
    struct Case
    {
        QDate month;
        QDate start;
    };
    // 1 March 2025 is a Saturday, so its grid goes back six days to 23 February. 1 January 2025 is
    // a Wednesday, so three days back gives 29 December 2024.
    const Case cases[] = {
        {d(2025, 6, 10), d(2025, 6, 1)},   // June 2025 starts on a Sunday
        {d(2025, 3, 5), d(2025, 2, 23)},   // March 2025 starts on a Saturday
        {d(2024, 9, 30), d(2024, 9, 1)},   // a Sunday again
        {d(2025, 1, 15), d(2024, 12, 29)}, // across the year
    };
    for (const Case &c : cases) {
        DatePickerModel model;
        model.setSelectedDate(c.month);
        EXPECT_EQ(model.gridStart(), c.start) << c.month.toString().toStdString();
        // QDate numbers the days from Monday as 1, so 7 is Sunday.
        EXPECT_EQ(model.gridStart().dayOfWeek(), 7);
        // Six weeks of seven days, whatever the month. The longest need is 6 leading days plus 31,
        // which is 37 and fits.
        EXPECT_EQ(model.rowCount(), 42);
        const QModelIndex first = model.index(0);
        EXPECT_EQ(model.data(first, DatePickerModel::DateRole).toDate(), c.start);
        // The first cell belongs to the month just when the month itself starts on a Sunday, as in
        // the June and September cases.
        EXPECT_EQ(model.data(first, DatePickerModel::InMonthRole).toBool(),
                  c.start.month() == c.month.month());
    }
}

TEST(DatePickerModel, TextsAreUsEnglish)
{
    DatePickerModel model;
    model.setSelectedDate(d(2025, 3, 5));
    EXPECT_EQ(model.monthTitle(), QStringLiteral("March 2025"));
    EXPECT_EQ(model.selectedText(), QStringLiteral("Wed, Mar 5, 2025"));
    // The same ISO form that setup() takes for its dates.
    EXPECT_EQ(model.selectedIso(), QStringLiteral("2025-03-05"));
}

TEST(DatePickerModel, KeyboardMovesStayInsideTheRange)
{
    DatePickerModel model;
    // The arguments are the selection, the first day and the last day. Moves clamp to this range
    // of 3 March to 10 May instead of being refused.
    model.setup(QStringLiteral("2025-03-05"), QStringLiteral("2025-03-03"),
                QStringLiteral("2025-05-10"));

    model.moveDays(-1); // arrow left
    EXPECT_EQ(model.selectedDate(), d(2025, 3, 4));
    model.moveDays(-7); // arrow up past the first day: stops on it
    EXPECT_EQ(model.selectedDate(), d(2025, 3, 3));
    model.moveMonths(-1); // page up before the range
    EXPECT_EQ(model.selectedDate(), d(2025, 3, 3));

    // 28 days on from 3 March gives 31 March, a day that April lacks, which the next step relies
    // on.
    model.moveDays(28); // into the next month: the grid follows
    EXPECT_EQ(model.selectedDate(), d(2025, 3, 31));
    model.moveMonths(1); // page down from the 31st: April has 30 days
    EXPECT_EQ(model.selectedDate(), d(2025, 4, 30));
    // The month on show follows the selection when a move carries it out of the month.
    EXPECT_EQ(model.month(), 4);
    model.moveMonths(1); // May 30 is past the last day: stops on it
    EXPECT_EQ(model.selectedDate(), d(2025, 5, 10));
    // A move at the last day is no error; the selection just stays there.
    model.moveDays(1);
    EXPECT_EQ(model.selectedDate(), d(2025, 5, 10));
}

TEST(DatePickerModel, PageDownFromJanuaryThirtyFirstLandsOnTheLastDayOfFebruary)
{
    DatePickerModel model;
    model.setSelectedDate(d(2024, 1, 31));
    model.moveMonths(1);
    EXPECT_EQ(model.selectedDate(), d(2024, 2, 29)); // leap year
    // The same model is set again, this time in a year without a leap day, so the last day of
    // February is the 28th.
    model.setSelectedDate(d(2025, 1, 31));
    model.moveMonths(1);
    EXPECT_EQ(model.selectedDate(), d(2025, 2, 28));
}

TEST(DatePickerModel, DaysOutsideTheRangeAreNotSelectable)
{
    DatePickerModel model;
    // Fixes today's date so that the TodayRole check does not depend on the clock.
    model.setToday(d(2025, 3, 5));
    model.setup(QStringLiteral("2025-03-05"), QStringLiteral("2025-03-05"),
                QStringLiteral("2026-03-05"));

    EXPECT_FALSE(cellFlag(model, d(2025, 3, 4), DatePickerModel::SelectableRole));
    // Both ends belong to the range: 5 March 2025 can be chosen and so can 5 March 2026, while the
    // days just outside cannot.
    EXPECT_TRUE(cellFlag(model, d(2025, 3, 5), DatePickerModel::SelectableRole));
    EXPECT_TRUE(cellFlag(model, d(2025, 3, 5), DatePickerModel::TodayRole));
    EXPECT_TRUE(cellFlag(model, d(2025, 3, 5), DatePickerModel::SelectedRole));

    // select() refuses a day outside the range and leaves the selection alone, unlike the keyboard
    // moves, which stop at the nearest allowed day.
    EXPECT_FALSE(model.select(d(2025, 3, 1)));
    EXPECT_EQ(model.selectedDate(), d(2025, 3, 5));
    // A click on a grid cell goes through the same check.
    EXPECT_FALSE(model.selectCell(0)); // Feb 23
    // Cells count from 0 at 23 February, so cell 6 is 1 March and cell 20 is 15 March.
    EXPECT_TRUE(model.selectCell(20)); // Mar 15
    EXPECT_EQ(model.selectedDate(), d(2025, 3, 15));

    // The header arrows cannot show a month that lies wholly outside the range.
    EXPECT_FALSE(model.canShowPreviousMonth());
    model.showMonthOffset(-1);
    EXPECT_EQ(model.month(), 3);
    // Twelve months on is March 2026, which is still shown because its first five days are in the
    // range. The month after it has none.
    model.showMonthOffset(12);
    EXPECT_EQ(model.month(), 3);
    EXPECT_EQ(model.year(), 2026);
    EXPECT_FALSE(model.canShowNextMonth());
    EXPECT_FALSE(cellFlag(model, d(2026, 3, 6), DatePickerModel::SelectableRole));
    // Showing another month leaves the selection alone.
    EXPECT_EQ(model.selectedDate(), d(2025, 3, 15));
}

TEST(DatePickerModel, SetupClampsASelectionOutsideTheRange)
{
    DatePickerModel model;
    model.setup(QStringLiteral("2020-01-01"), QStringLiteral("2025-03-05"),
                QStringLiteral("2025-04-01"));
    // A day before the range becomes its first day, and one after it becomes its last.
    EXPECT_EQ(model.selectedDate(), d(2025, 3, 5));
    model.setup(QStringLiteral("2030-01-01"), QStringLiteral("2025-03-05"),
                QStringLiteral("2025-04-01"));
    EXPECT_EQ(model.selectedDate(), d(2025, 4, 1));
    EXPECT_EQ(model.month(), 4);
    // No bounds at all: any day.
    model.setup(QStringLiteral("1999-12-31"), QString(), QString());
    EXPECT_EQ(model.selectedDate(), d(1999, 12, 31));
}

TEST(TimePickerModel, TwelveHourTexts)
{
    struct Case
    {
        int hour, minute;
        const char *text;
        int hour12;
        bool pm;
    };
    // Hours 0 and 12 both read as 12 and differ just in AM and PM; 23 becomes 11 PM. The minute is
    // padded to two digits, the hour is not: 9 and 5 give "9:05 AM".
    const Case cases[] = {
        {0, 0, "12:00 AM", 12, false},
        {9, 5, "9:05 AM", 9, false},
        {12, 0, "12:00 PM", 12, true},
        {23, 59, "11:59 PM", 11, true},
    };
    for (const Case &c : cases) {
        TimePickerModel model;
        model.setHour(c.hour);
        model.setMinute(c.minute);
        EXPECT_EQ(model.timeText(), QString::fromLatin1(c.text));
        EXPECT_EQ(model.hour12(), c.hour12);
        EXPECT_EQ(model.pm(), c.pm);
    }
}

TEST(TimePickerModel, TypedEntryIsCheckedAndKeepsTheHalfOfTheDay)
{
    TimePickerModel model; // 9:00 AM
    // A typed hour runs from 1 to 12 and is combined with the current half of the day. The model
    // starts in the morning, so 12 means hour 0; after setPm(true), a typed 3 means 15.
    EXPECT_TRUE(model.enterHour(QStringLiteral("12")));
    EXPECT_EQ(model.hour(), 0); // 12 AM is midnight
    model.setPm(true);
    EXPECT_EQ(model.hour(), 12);
    EXPECT_TRUE(model.enterHour(QStringLiteral("3")));
    EXPECT_EQ(model.hour(), 15);

    // Values out of range, empty text, signs, spaces, letters and a third digit are refused. A
    // refused entry returns false and leaves the hour as it was.
    for (const char *bad : {"0", "13", "", "+5", " 5", "1a", "123"})
        EXPECT_FALSE(model.enterHour(QString::fromLatin1(bad))) << bad;
    EXPECT_EQ(model.hour(), 15);

    // One digit is enough for a minute; the text then shows it padded.
    EXPECT_TRUE(model.enterMinute(QStringLiteral("7")));
    EXPECT_EQ(model.minuteText(), QStringLiteral("07"));
    for (const char *bad : {"60", "-1", "", "5 "})
        EXPECT_FALSE(model.enterMinute(QString::fromLatin1(bad))) << bad;
    EXPECT_EQ(model.minute(), 7);
}

// Hour and minute each wrap on their own, in both directions: 59 goes to 0 with the hour still 23,
// and hour 23 goes to 0.
TEST(TimePickerModel, StepsWrapAroundTheClock)
{
    TimePickerModel model;
    model.setHour(23);
    model.setMinute(59);
    model.stepMinute(1);
    EXPECT_EQ(model.hour(), 23); // the minute wraps alone
    EXPECT_EQ(model.minute(), 0);
    model.stepHour(1);
    EXPECT_EQ(model.hour(), 0);
    model.stepHour(-1);
    EXPECT_EQ(model.hour(), 23);
    model.stepMinute(-1);
    EXPECT_EQ(model.minute(), 59);
}

TEST(SnackBarQueue, OneAtATimeInOrder)
{
    SnackBarQueue queue;
    // Connected before the first message so that its change is counted as well.
    QSignalSpy changes(&queue, &SnackBarQueue::currentChanged);
    queue.show(QStringLiteral("first"));
    queue.show(QStringLiteral("second"), 2000);
    EXPECT_EQ(queue.text(), QStringLiteral("first"));
    EXPECT_EQ(queue.currentDurationMs(), SnackBarQueue::kDefaultMs);
    // Counts the waiting messages and leaves out the one on show.
    EXPECT_EQ(queue.pending(), 1);

    queue.dismiss();
    EXPECT_EQ(queue.text(), QStringLiteral("second"));
    EXPECT_EQ(queue.currentDurationMs(), 2000);
    EXPECT_EQ(queue.pending(), 0);

    queue.dismiss();
    EXPECT_FALSE(queue.showing());
    // One change each for the first message, the second message and the empty bar. Queueing the
    // second while the first is on show makes no change.
    EXPECT_EQ(changes.count(), 3);
}

TEST(SnackBarQueue, MessagesLeaveAfterTheirTimeButPersistentOnesStay)
{
    SnackBarQueue queue;
    queue.show(QStringLiteral("short"), 60);
    // The last argument makes the message persistent and outweighs the 60 ms given before it, so
    // its duration reads 0 below.
    queue.showAction(QStringLiteral("Update available: v2.0.0"), QStringLiteral("Download"), 60,
                     true);
    // No events have run yet, so the short message cannot have timed out.
    EXPECT_EQ(queue.text(), QStringLiteral("short"));
    EXPECT_EQ(queue.currentDurationMs(), 60);
    // The short one goes after its time; the persistent one has no time to run out.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return queue.text() == QStringLiteral("Update available: v2.0.0"); }, 5000));
    EXPECT_EQ(queue.currentDurationMs(), 0);
    QTest::qWait(150); // well past its 60 ms
    EXPECT_TRUE(queue.showing());
    // A persistent message still goes when it is dismissed.
    queue.dismiss();
    EXPECT_FALSE(queue.showing());
}

TEST(SnackBarQueue, TakingTheActionRunsItOnceAndShowsTheNextMessage)
{
    SnackBarQueue queue;
    int calls = 0;
    // The returned id lets a listener of actionTriggered tell which message was acted on; it is
    // compared with the signal's argument below.
    const int id = queue.showAction(
        QStringLiteral("Update available: v2.0.0"), QStringLiteral("Download"), [&] { ++calls; },
        SnackBarQueue::kPersistentMs, true);
    queue.show(QStringLiteral("after"));
    QSignalSpy triggered(&queue, &SnackBarQueue::actionTriggered);

    queue.triggerAction();
    EXPECT_EQ(calls, 1);
    // Stops the test here if the signal did not arrive, because reading its first argument would
    // then go out of range.
    ASSERT_EQ(triggered.count(), 1);
    EXPECT_EQ(triggered.at(0).at(0).toInt(), id);
    // Taking the action also closes its message, so the next one appears without a dismiss().
    EXPECT_EQ(queue.text(), QStringLiteral("after"));

    // Without an action the call does nothing: no callback runs and the message stays on show.
    queue.triggerAction(); // "after" has no action
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(queue.text(), QStringLiteral("after"));
}
