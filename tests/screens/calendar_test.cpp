// The calendar: which local day a job sits on (also across daylight-saving changes and for stamps
// written with a zone), the dots and the day list, the day styles in their precedence, the
// ±365-day range, moving by months and weeks, the formats, and lists changed elsewhere.
#include <QSignalSpy>

#include <cstdlib>
#include <ctime>

#include "screens_fixture.h"
#include "ui/calendar/calendar_view_model.h"

namespace scrubline::testing {
namespace {

class Calendar : public ScreensFixture
{
protected:
    // The fixture's "now" is a New York time; the daylight-saving cases need that zone too.
    static void SetUpTestSuite()
    {
        setenv("TZ", "America/New_York", 1);
        tzset();
        timezone::resetCache();
    }

    Client ann = client("Ann", "Lee");
    Property lake = property(ann.id, "Lake House");

    void SetUp() override { store(ann, lake); }

    std::unique_ptr<CalendarViewModel> open()
    {
        return std::make_unique<CalendarViewModel>(*container);
    }

    Job jobAt(const char *when, JobStatus status = JobStatus::scheduled)
    {
        Job j = job(ann.id, lake.id, status);
        j.scheduledDate = Stamp::parse(when);
        return j;
    }

    // The cell of a day ("2025-03-15"), or -1 when it is not shown.
    static int cellOf(const CalendarViewModel &vm, const QString &iso)
    {
        return static_cast<int>(column(vm.cellModel(), "iso").indexOf(iso));
    }
    static QVariant cellValue(const CalendarViewModel &vm, const QString &iso, const char *role)
    {
        const int row = cellOf(vm, iso);
        EXPECT_GE(row, 0) << iso.toStdString() << " is not shown";
        return cell(vm.cellModel(), row, role);
    }
    static QStringList dots(const CalendarViewModel &vm, const QString &iso)
    {
        return cellValue(vm, iso, "dots").toStringList();
    }
    static bool choose(CalendarViewModel &vm, const QString &iso)
    {
        return vm.chooseDay(cellOf(vm, iso));
    }
    // Moves month by month until the title reads `title`.
    static void showMonth(CalendarViewModel &vm, const QString &title, int step)
    {
        for (int i = 0; i < 30 && vm.monthTitle() != title; ++i)
            ASSERT_TRUE(vm.moveMonth(step)) << "stuck at " << vm.monthTitle().toStdString();
        ASSERT_EQ(vm.monthTitle(), title);
    }
};

// Times of day, zones written in the stamp, and the two daylight-saving days of New York
// (9 March 2025 has 23 hours, 2 November 2025 has 25).
TEST_F(Calendar, JobSitsOnTheLocalDayOfItsInstant)
{
    const struct
    {
        const char *stamp;
        const char *day;
    } cases[] = {
        {"2025-03-12T23:30:00", "2025-03-12"},
        {"2025-03-12T00:00:00", "2025-03-12"},
        {"2025-03-13T03:30:00Z", "2025-03-12"},      // 23:30 EDT
        {"2025-03-13T04:30:00Z", "2025-03-13"},      // 00:30 EDT
        {"2025-03-13T08:00:00+09:00", "2025-03-12"}, // 19:00 EDT the day before
        {"2025-03-09T23:30:00", "2025-03-09"},
        {"2025-03-10T00:30:00", "2025-03-10"},
        {"2025-11-02T23:30:00", "2025-11-02"},
        {"2025-11-03T00:15:00", "2025-11-03"},
        {"2025-11-03T04:30:00Z", "2025-11-02"},      // 23:30 EST
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stamp);
        const Job j = jobAt(c.stamp);
        store(j);
        auto vm = open();
        showMonth(*vm, QString::fromLatin1(c.day).startsWith("2025-11") ? "November 2025"
                                                                         : "March 2025",
                  1);
        EXPECT_EQ(dots(*vm, c.day), QStringList{"accent"});
        const QDate date = QDate::fromString(c.day, Qt::ISODate);
        for (int d : {-1, 1})
            EXPECT_TRUE(dots(*vm, date.addDays(d).toString(Qt::ISODate)).isEmpty());
        ASSERT_TRUE(choose(*vm, c.day));
        EXPECT_EQ(column(vm->dayJobModel(), "jobId"), QStringList{QString::fromStdString(j.id)});
        EXPECT_EQ(vm->jobCountText(), "1 job");
        erase("jobs", j.id);
    }
}

TEST_F(Calendar, DotsCountsAndTheDayList)
{
    // Five on the 12th (their statuses give the first three dots), one on the 13th.
    const JobStatus statuses[] = {JobStatus::completed, JobStatus::inProgress,
                                  JobStatus::cancelled, JobStatus::scheduled,
                                  JobStatus::requiresFollowup};
    const char *const times[] = {"2025-03-12T08:00:00", "2025-03-12T09:00:00",
                                 "2025-03-12T11:00:00", "2025-03-12T13:00:00",
                                 "2025-03-12T23:30:00"};
    QStringList ids;
    for (int i = 0; i < 5; ++i) {
        const Job j = jobAt(times[i], statuses[i]);
        store(j);
        ids << QString::fromStdString(j.id);
    }
    store(jobAt("2025-03-13T10:00:00", JobStatus::noShow));

    auto vm = open();
    EXPECT_EQ(dots(*vm, "2025-03-12"), QStringList({"success", "warning", "error"}));
    EXPECT_EQ(dots(*vm, "2025-03-13"), QStringList{"error"});
    EXPECT_EQ(cellValue(*vm, "2025-03-12", "accessibleName").toString(),
              "March 12, 2025, 5 jobs");

    // Today (the 5th) has none.
    EXPECT_EQ(vm->selectedDayText(), "March 5, 2025");
    EXPECT_EQ(vm->jobCountText(), "0 jobs");
    EXPECT_TRUE(vm->dayIsEmpty());
    EXPECT_EQ(vm->emptyText(), "No jobs scheduled");

    QSignalSpy jobsChanged(vm.get(), &CalendarViewModel::dayJobsChanged);
    ASSERT_TRUE(choose(*vm, "2025-03-12"));
    EXPECT_EQ(jobsChanged.count(), 1);
    EXPECT_EQ(vm->selectedDayText(), "March 12, 2025");
    EXPECT_EQ(vm->jobCountText(), "5 jobs");
    EXPECT_EQ(column(vm->dayJobModel(), "jobId"), ids);
    EXPECT_EQ(column(vm->dayJobModel(), "statusLabel"),
              QStringList({"Completed", "In Progress", "Cancelled", "Scheduled", "Follow Up"}));
    EXPECT_EQ(column(vm->dayJobModel(), "statusTone"),
              QStringList({"success", "warning", "error", "accent", "warning"}));

    ASSERT_TRUE(choose(*vm, "2025-03-13"));
    EXPECT_EQ(vm->jobCountText(), "1 job");
}

TEST_F(Calendar, JobRowsAndListsChangedElsewhere)
{
    Job deep = jobAt("2025-03-05T09:00:00", JobStatus::assigned);
    deep.serviceType = ServiceType::deepClean;
    store(deep);
    auto vm = open();
    const auto &rows = vm->dayJobModel();
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(cell(rows, 0, "clientName").toString(), "Ann Lee");
    EXPECT_EQ(cell(rows, 0, "serviceLine").toString(), "Deep Clean | 09:00-11:00");
    EXPECT_EQ(cell(rows, 0, "propertyName").toString(), "Lake House");
    EXPECT_EQ(cell(rows, 0, "statusLabel").toString(), "Assigned");
    EXPECT_EQ(cell(rows, 0, "rowName").toString(),
              "Ann Lee, Deep Clean | 09:00-11:00, Lake House, Assigned");

    // Deleted elsewhere: the row follows at once.
    erase("clients", ann.id);
    EXPECT_EQ(cell(rows, 0, "clientName").toString(), "Unknown Client");
    erase("properties", lake.id);
    EXPECT_EQ(cell(rows, 0, "propertyName").toString(), "");
    EXPECT_EQ(cell(rows, 0, "rowName").toString(),
              "Unknown Client, Deep Clean | 09:00-11:00, Assigned");

    // A job added elsewhere shows on the day and in its dots at once.
    store(jobAt("2025-03-05T16:00:00", JobStatus::completed));
    EXPECT_EQ(vm->jobCountText(), "2 jobs");
    EXPECT_EQ(dots(*vm, "2025-03-05"), QStringList({"accent", "success"}));
}

// Precedence: out of range, selected, today, neighbouring month, weekend, other.
TEST_F(Calendar, GridFromSundayAndDayStyles)
{
    auto vm = open();
    EXPECT_EQ(vm->monthTitle(), "March 2025");
    EXPECT_EQ(column(*vm->weekdays(), "label"),
              QStringList({"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}));
    EXPECT_EQ(column(*vm->weekdays(), "weekend"),
              QStringList({"true", "false", "false", "false", "false", "false", "true"}));
    const QStringList isos = column(vm->cellModel(), "iso");
    ASSERT_EQ(isos.size(), 42); // 23 February to 5 April
    EXPECT_EQ(isos.first(), "2025-02-23");
    EXPECT_EQ(isos.last(), "2025-04-05");

    const auto style = [&](const char *iso) { return cellValue(*vm, iso, "style").toString(); };
    // Today is selected when the screen starts: the selected look wins.
    EXPECT_EQ(style("2025-03-05"), "selected");
    EXPECT_TRUE(cellValue(*vm, "2025-03-05", "today").toBool());
    EXPECT_EQ(style("2025-02-23"), "outside"); // a Sunday of February
    EXPECT_EQ(style("2025-02-27"), "outside");
    EXPECT_EQ(style("2025-03-01"), "weekend");
    EXPECT_EQ(style("2025-03-03"), "normal");

    ASSERT_TRUE(choose(*vm, "2025-03-10"));
    EXPECT_EQ(style("2025-03-05"), "today");
    EXPECT_EQ(style("2025-03-10"), "selected");
    EXPECT_EQ(vm->focusedIso(), "2025-03-10");

    // A neighbouring month's day moves the grid to its month.
    ASSERT_TRUE(choose(*vm, "2025-04-02"));
    EXPECT_EQ(vm->monthTitle(), "April 2025");
    EXPECT_EQ(style("2025-04-02"), "selected");
    EXPECT_EQ(style("2025-03-31"), "outside");
    EXPECT_EQ(vm->cellModel().rowCount(), 35); // 30 March to 3 May
}

TEST_F(Calendar, MovingMonthsKeepsTheSelectionAndTodayComesBack)
{
    auto vm = open();
    QSignalSpy selection(vm.get(), &CalendarViewModel::selectionChanged);
    ASSERT_TRUE(vm->moveMonth(1));
    EXPECT_EQ(vm->monthTitle(), "April 2025");
    EXPECT_EQ(vm->focusedIso(), "2025-04-01");
    EXPECT_EQ(vm->selectedDayText(), "March 5, 2025");
    ASSERT_TRUE(vm->moveMonth(1));
    ASSERT_TRUE(vm->moveMonth(-1));
    ASSERT_TRUE(vm->moveMonth(-1));
    ASSERT_TRUE(vm->moveMonth(-1));
    EXPECT_EQ(vm->monthTitle(), "February 2025");
    EXPECT_EQ(selection.count(), 0);
    EXPECT_FALSE(column(vm->cellModel(), "style").contains("selected"));

    ASSERT_TRUE(choose(*vm, "2025-02-14"));
    vm->moveMonth(-1);
    vm->goToToday();
    EXPECT_EQ(vm->monthTitle(), "March 2025");
    EXPECT_EQ(vm->selectedIso(), "2025-03-05");
    EXPECT_EQ(vm->focusedIso(), "2025-03-05");
    EXPECT_EQ(cellValue(*vm, "2025-03-05", "style").toString(), "selected");

    // Arrow keys move by calendar days and select; across months too.
    ASSERT_TRUE(vm->moveFocus(-7));
    ASSERT_TRUE(vm->moveFocus(-1));
    EXPECT_EQ(vm->selectedIso(), "2025-02-25");
    EXPECT_EQ(vm->monthTitle(), "February 2025");
    EXPECT_EQ(vm->focusedIndex(), cellOf(*vm, "2025-02-25"));
}

// From 5 March 2024 to 5 March 2026: days outside are shown greyed, without dots, and cannot
// be chosen or reached.
TEST_F(Calendar, RangeOf365DaysEachWay)
{
    store(jobAt("2024-03-04T10:00:00"), jobAt("2024-03-05T10:00:00"),
          jobAt("2026-03-06T10:00:00"));
    auto vm = open();
    showMonth(*vm, "March 2024", -1);
    EXPECT_FALSE(vm->canMovePrevious());
    EXPECT_FALSE(vm->moveMonth(-1));
    EXPECT_EQ(vm->focusedIso(), "2024-03-05"); // the first of the month is out of range

    EXPECT_TRUE(cellValue(*vm, "2024-03-04", "outOfRange").toBool());
    EXPECT_EQ(cellValue(*vm, "2024-03-04", "style").toString(), "disabled");
    EXPECT_TRUE(dots(*vm, "2024-03-04").isEmpty());
    EXPECT_FALSE(cellValue(*vm, "2024-03-05", "outOfRange").toBool());
    EXPECT_EQ(dots(*vm, "2024-03-05"), QStringList{"accent"});

    EXPECT_FALSE(choose(*vm, "2024-03-04"));
    EXPECT_EQ(vm->selectedIso(), "2025-03-05");
    ASSERT_TRUE(choose(*vm, "2024-03-05"));
    EXPECT_FALSE(vm->moveFocus(-1));
    EXPECT_EQ(vm->selectedIso(), "2024-03-05");

    showMonth(*vm, "March 2026", 1);
    EXPECT_FALSE(vm->canMoveNext());
    EXPECT_FALSE(vm->moveMonth(1));
    EXPECT_TRUE(cellValue(*vm, "2026-03-06", "outOfRange").toBool());
    EXPECT_TRUE(dots(*vm, "2026-03-06").isEmpty());
    EXPECT_FALSE(choose(*vm, "2026-03-06"));
    ASSERT_TRUE(choose(*vm, "2026-03-05"));
    EXPECT_FALSE(vm->moveFocus(1));
}

TEST_F(Calendar, FormatsMoveByTheirWeeks)
{
    auto vm = open();
    EXPECT_EQ(vm->formatLabel(), "Month");
    EXPECT_EQ(vm->nextFormatLabel(), "2 weeks");

    vm->nextFormat();
    EXPECT_EQ(vm->formatLabel(), "2 weeks");
    EXPECT_EQ(vm->nextFormatLabel(), "Week");
    QStringList isos = column(vm->cellModel(), "iso");
    ASSERT_EQ(isos.size(), 14);
    EXPECT_EQ(isos.first(), "2025-03-02");
    EXPECT_EQ(vm->nextText(), "Next 2 weeks");

    ASSERT_TRUE(vm->moveMonth(1));
    EXPECT_EQ(column(vm->cellModel(), "iso").first(), "2025-03-16");
    EXPECT_EQ(vm->focusedIso(), "2025-03-16");
    EXPECT_EQ(vm->selectedIso(), "2025-03-05");

    // The page stays while the keys move inside it, and turns when they leave it.
    ASSERT_TRUE(vm->moveFocus(7));
    EXPECT_EQ(column(vm->cellModel(), "iso").first(), "2025-03-16");
    ASSERT_TRUE(vm->moveFocus(7));
    EXPECT_EQ(column(vm->cellModel(), "iso").first(), "2025-03-30");
    ASSERT_TRUE(vm->moveFocus(-1));
    EXPECT_EQ(column(vm->cellModel(), "iso").first(), "2025-03-16");
    EXPECT_EQ(vm->selectedIso(), "2025-03-29");

    vm->nextFormat();
    EXPECT_EQ(vm->formatLabel(), "Week");
    EXPECT_EQ(vm->nextFormatLabel(), "Month");
    isos = column(vm->cellModel(), "iso");
    ASSERT_EQ(isos.size(), 7);
    EXPECT_EQ(isos.first(), "2025-03-23");
    ASSERT_TRUE(vm->moveMonth(1));
    EXPECT_EQ(column(vm->cellModel(), "iso").first(), "2025-03-30");
    EXPECT_EQ(vm->monthTitle(), "March 2025");
    EXPECT_EQ(cellValue(*vm, "2025-04-01", "style").toString(), "outside");

    vm->nextFormat();
    EXPECT_EQ(vm->formatLabel(), "Month");
    EXPECT_EQ(vm->monthTitle(), "March 2025");
    EXPECT_EQ(vm->cellModel().rowCount(), 42);
}

// November 2025 in New York has a 25-hour day: the grid and the arrow keys still count each
// date once.
TEST_F(Calendar, DaylightSavingDaysCountOnce)
{
    clock.set(Stamp::fromLocal(2025, 11, 2, 23, 30).micros());
    auto vm = open();
    EXPECT_EQ(vm->selectedDayText(), "November 2, 2025");
    EXPECT_EQ(cellValue(*vm, "2025-11-02", "style").toString(), "selected");

    QStringList days = column(vm->cellModel(), "day");
    ASSERT_EQ(days.size(), 42); // 26 October to 6 December
    QStringList expected;
    for (int d = 26; d <= 31; ++d)
        expected << QString::number(d);
    for (int d = 1; d <= 30; ++d)
        expected << QString::number(d);
    for (int d = 1; d <= 6; ++d)
        expected << QString::number(d);
    EXPECT_EQ(days, expected);

    ASSERT_TRUE(vm->moveFocus(1));
    EXPECT_EQ(vm->selectedIso(), "2025-11-03");
    ASSERT_TRUE(vm->moveFocus(-2));
    EXPECT_EQ(vm->selectedIso(), "2025-11-01");

    // And March's 23-hour day: 9 March follows 8 March, 10 March follows it.
    showMonth(*vm, "March 2025", -1);
    const QStringList isos = column(vm->cellModel(), "iso");
    const int ninth = static_cast<int>(isos.indexOf("2025-03-09"));
    ASSERT_GE(ninth, 1);
    EXPECT_EQ(isos[ninth - 1], "2025-03-08");
    EXPECT_EQ(isos[ninth + 1], "2025-03-10");
}

} // namespace
} // namespace scrubline::testing
