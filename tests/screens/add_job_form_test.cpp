// The schedule-job dialog's form: client and property choices, the hours slider, the date of
// "tomorrow" across clock changes, the stored moment from the time slot, the write itself and
// a failed write.
#include <QSignalSpy>

#include "screens_fixture.h"
#include "ui/app_context.h"
#include "ui/jobs/add_job_form.h"

namespace scrubline::testing {
namespace {

// Drives AddJobForm as the dialog would: a test opens a form, sets indexes, date, slot and hours,
// then reads the derived values or calls save. The choices come from the container's client and
// property lists, and the form keeps following them while it is open. A successful save adds a job
// to the container's job list and emits saved; a failed one puts a message on the shared snack
// bar. Clients are created before the properties that take their ids, and Ann before Bo, which the
// row numbers in the tests rely on.
class AddJob : public ScreensFixture
{
protected:
    Client ann = client("Ann", "Lee");
    Client bo = client("Bo", "Berg");
    Property lake = property(ann.id, "Lake House");
    Property shop = property(bo.id, "Shop");
    Property cabin = property(ann.id, "Cabin");

    void SetUp() override
    {
        // The records go into the store before any test opens a form, so every form starts with
        // both clients on offer.
        store(ann, bo, lake, shop, cabin);
        clearSnacks();
    }
    // The snack bar is reached through the shared AppContext, so a message left here could be read
    // by the next test.
    void TearDown() override { clearSnacks(); }

    // A form takes its default date from the fixture's clock, so a test that needs another day
    // sets the clock before calling this.
    std::unique_ptr<AddJobForm> open() { return std::make_unique<AddJobForm>(*container); }
    // Reduces the choices to their visible labels. An entry without a "text" key shows up as an
    // empty string instead of being skipped, so the number of rows is still checked.
    static QStringList texts(const QVariantList &choices)
    {
        QStringList out;
        for (const QVariant &c : choices)
            out << c.toMap().value("text").toString();
        return out;
    }
};

TEST_F(AddJob, StartsEmptyWithTomorrowAndTwoHours)
{
    auto form = open();
    EXPECT_EQ(texts(form->clients()), QStringList({"Bo Berg", "Ann Lee"})); // newest first
    EXPECT_EQ(form->clientIndex(), -1);
    EXPECT_EQ(form->properties()->rowCount(), 0);
    // The order is part of the contract, because setServiceType takes an index into it: index 2 is
    // moveInOut, which the saving test relies on.
    EXPECT_EQ(form->serviceTypeOptions(),
              QStringList({"standardClean", "deepClean", "moveInOut", "postConstruction",
                           "carpetCleaning", "windowCleaning", "turnoverClean", "custom"}));
    EXPECT_EQ(form->serviceType(), 0);
    EXPECT_EQ(form->dateText(), "Date: 2025-03-06");
    EXPECT_EQ(form->firstDateIso(), "2025-03-05");
    EXPECT_EQ(form->lastDateIso(), "2026-03-05");
    EXPECT_EQ(form->timeSlot(), "09:00-11:00");
    EXPECT_EQ(form->hoursText(), "2.0h");
    EXPECT_FALSE(form->canSchedule());
    // save refuses by itself when client and property are missing, so it does not depend on the
    // button being disabled.
    EXPECT_FALSE(form->save());
    EXPECT_EQ(container->jobList().size(), 0u);
}

TEST_F(AddJob, ChoosingAClientListsItsPropertiesAndClearsTheChoice)
{
    auto form = open();
    form->setClientIndex(1); // Ann
    EXPECT_EQ(column(*form->properties(), "text"), QStringList({"Cabin", "Lake House"}));
    EXPECT_FALSE(form->canSchedule());
    form->setPropertyIndex(1);
    EXPECT_TRUE(form->canSchedule());

    // Attached after the first choices, so it counts only what the change of client causes: one
    // propertyChanged, which tells the view to look at canSchedule again.
    QSignalSpy enabled(form.get(), &AddJobForm::propertyChanged);
    form->setClientIndex(0); // Bo: Ann's property goes, so does "Schedule"
    EXPECT_EQ(column(*form->properties(), "text"), QStringList({"Shop"}));
    EXPECT_EQ(form->propertyIndex(), -1);
    EXPECT_FALSE(form->canSchedule());
    EXPECT_EQ(enabled.count(), 1);

    form->setPropertyIndex(0);
    form->setClientIndex(0); // the same client again still empties the property
    EXPECT_EQ(form->propertyIndex(), -1);
    // Bo has one property, so row 3 does not exist. The index is not clamped to the last row; the
    // form stays without a property.
    form->setPropertyIndex(3); // no such property
    EXPECT_EQ(form->propertyIndex(), -1);

    // A client without properties can never be scheduled.
    const Client cy = client("Cy", "Dee");
    // Stored last, so Cy is row 0 in a form opened afterwards.
    store(cy);
    auto fresh = open();
    fresh->setClientIndex(0);
    EXPECT_EQ(fresh->properties()->rowCount(), 0);
    EXPECT_FALSE(fresh->canSchedule());
}

// Opened before the properties arrived (or while one is added elsewhere): the chosen client's
// properties follow, and the property chosen stays chosen.
TEST_F(AddJob, PropertiesThatArriveLaterAreOffered)
{
    auto form = open();
    form->setClientIndex(1); // Ann
    form->setPropertyIndex(1); // Lake House
    container->propertyList().add({.clientId = ann.id,
                                   .name = "Attic Flat",
                                   .address = "2 Hill St",
                                   .city = "Bath",
                                   .state = "ME",
                                   .zipCode = "04530",
                                   .propertyType = PropertyType::apartment});
    EXPECT_EQ(column(*form->properties(), "text"),
              QStringList({"Attic Flat", "Cabin", "Lake House"}));
    // The new property takes row 0 and pushes Lake House from row 1 to row 2. The index has to
    // move with it; keeping the number 1 would silently switch the job to Cabin.
    EXPECT_EQ(form->propertyIndex(), 2);
    EXPECT_TRUE(form->canSchedule());
}

// The form must hold on to the chosen client itself, not its row. Cy enters at row 0, so Ann moves
// from 1 to 2, while her own properties do not change and Lake House stays at row 1.
TEST_F(AddJob, ClientsThatArriveLaterAreOfferedAndTheChosenOneStays)
{
    auto form = open();
    form->setClientIndex(1); // Ann (the list is newest first: Bo, Ann)
    form->setPropertyIndex(1);
    QSignalSpy clientsChanged(form.get(), &AddJobForm::clientsChanged);
    container->clientList().add({.email = "cy@dee.com",
                                 .firstName = "Cy",
                                 .lastName = "Dee",
                                 .phone = "1",
                                 .clientType = ClientType::residential});
    EXPECT_EQ(clientsChanged.count(), 1);
    EXPECT_EQ(texts(form->clients()), QStringList({"Cy Dee", "Bo Berg", "Ann Lee"}));
    EXPECT_EQ(form->clientIndex(), 2) << "Ann stays chosen, one row further down";
    EXPECT_EQ(form->propertyIndex(), 1) << "and so does her property";
    EXPECT_TRUE(form->canSchedule());

    // The chosen client deleted elsewhere: nobody is chosen, and no property either.
    container->clientList().remove(ann.id);
    EXPECT_EQ(texts(form->clients()), QStringList({"Cy Dee", "Bo Berg"}));
    EXPECT_EQ(form->clientIndex(), -1);
    EXPECT_EQ(form->propertyIndex(), -1);
    EXPECT_FALSE(form->canSchedule());
}

TEST_F(AddJob, HoursSliderOffersSixteenHalves)
{
    auto form = open();
    QStringList seen;
    // The small margin keeps the last value in the loop if adding the step ever left h slightly
    // above the maximum. Halves add up exactly, but other step sizes may not.
    for (double h = form->minHours(); h <= form->maxHours() + 1e-9; h += form->hoursStep()) {
        form->setHours(h);
        seen << form->hoursText();
    }
    EXPECT_EQ(seen, QStringList({"0.5h", "1.0h", "1.5h", "2.0h", "2.5h", "3.0h", "3.5h", "4.0h",
                                 "4.5h", "5.0h", "5.5h", "6.0h", "6.5h", "7.0h", "7.5h", "8.0h"}));
    // Values go to the nearest half, then into the range from 0.5 to 8.0. Twice 2.3 is 4.6, which
    // rounds to 5 and gives 2.5; twice 7.74 is 15.48, which gives 7.5. Zero and -4 end at 0.5, and
    // 12 ends at 8.0.
    const std::pair<double, double> snaps[] = {{2.3, 2.5}, {2.2, 2.0}, {0.0, 0.5}, {12, 8.0},
                                               {-4, 0.5}, {7.74, 7.5}, {4.1, 4.0}};
    for (const auto &[in, out] : snaps) {
        form->setHours(in);
        EXPECT_EQ(form->hours(), out) << in;
    }
}

TEST_F(AddJob, TheStoredMomentIsTheStartOfTheTimeSlotElseMidnight)
{
    struct Case
    {
        const char *slot;
        int hour, minute;
    };
    // Only the start of the slot counts: one or two digits, a colon and exactly two digits, with
    // leading spaces allowed and whatever follows ignored. "9:30 - 11" gives 9:30, but "09:000"
    // has a third minute digit and "0900-1100" has no colon. An hour of 25 or a minute of 60 is
    // not clamped either; all of these fall back to midnight.
    const Case cases[] = {
        {"09:00-11:00", 9, 0}, {"13:45-15:00", 13, 45}, {"9:30 - 11", 9, 30},
        {"  07:15", 7, 15},    {"", 0, 0},              {"morning", 0, 0},
        {"25:00-26:00", 0, 0}, {"09:60-10:00", 0, 0},   {"0900-1100", 0, 0},
        {"09:000", 0, 0},      {"123:00", 0, 0},        {"23:59", 23, 59},
    };
    auto form = open();
    for (const Case &c : cases) {
        form->setTimeSlot(QString::fromLatin1(c.slot));
        const CivilTime t = form->scheduledDate().fields();
        // The date stays the default, 6 March, in every row, so a slot that cannot be read costs
        // the time but never the day.
        EXPECT_EQ(std::make_tuple(t.year, t.month, t.day, t.hour, t.minute, t.second),
                  std::make_tuple(2025, 3, 6, c.hour, c.minute, 0))
            << c.slot;
        EXPECT_FALSE(form->scheduledDate().isUtc());
    }
}

TEST_F(AddJob, TomorrowIsTheNextCalendarDayAcrossClockChanges)
{
    // New York: clocks go forward on 2025-03-09 and back on 2025-11-02. Twenty-four hours from
    // these moments land two days on, or on the same day.
    struct Case
    {
        Stamp now;
        const char *tomorrow;
    };
    // From 8 March 23:30, twenty-four hours lead to 10 March 00:30, because 9 March has only 23
    // hours. From 2 November 00:30 they lead to 23:30 on the same day, which has 25. The last row
    // checks the step into a new year.
    const Case cases[] = {
        {Stamp::fromLocal(2025, 3, 8, 23, 30), "2025-03-09"},
        {Stamp::fromLocal(2025, 11, 2, 0, 30), "2025-11-03"},
        {Stamp::fromLocal(2025, 12, 31, 23, 59), "2026-01-01"},
    };
    for (const Case &c : cases) {
        clock.set(c.now.micros());
        auto form = open();
        EXPECT_EQ(form->dateIso(), c.tomorrow) << c.now.toIso();
        // Midnight and a 09:00 start are those wall-clock times on that day, in local time.
        form->setTimeSlot({});
        EXPECT_EQ(form->scheduledDate().toIso(), std::string(c.tomorrow) + "T00:00:00.000");
        // The time has to be set as a wall-clock time. Midnight plus nine hours on 9 March would
        // come out as 10:00.
        form->setTimeSlot("09:00-11:00");
        EXPECT_EQ(form->scheduledDate().toIso(), std::string(c.tomorrow) + "T09:00:00.000");
    }
    clock.set(Stamp::fromLocal(2025, 3, 8, 23, 30).micros());
    auto form = open();
    form->setDateIso("2025-03-09");
    form->setTimeSlot("02:30-04:00"); // a time the clock change skips: still that day
    // Only the day is checked, since 02:30 does not exist on that date and the hour it turns into
    // is left open.
    EXPECT_EQ(form->scheduledDate().fields().day, 9);
}

TEST_F(AddJob, ScheduleWritesTheJobAndTellsTheOpener)
{
    auto form = open();
    QSignalSpy saved(form.get(), &AddJobForm::saved);
    form->setClientIndex(1);
    form->setPropertyIndex(1); // Lake House
    form->setServiceType(2);
    form->setDateIso("2025-04-01");
    form->setDateIso("not a date"); // ignored
    // One input checks two results: the moment is read as 10:30, while the text itself is stored
    // with its spaces and its ending.
    form->setTimeSlot(" 10:30-ish ");
    form->setHours(3.5);
    ASSERT_TRUE(form->save());

    ASSERT_EQ(container->jobList().size(), 1u);
    const Job &j = *container->jobList().list()[0];
    EXPECT_EQ(j.clientId, ann.id);
    EXPECT_EQ(j.propertyId, lake.id);
    EXPECT_EQ(j.serviceType, ServiceType::moveInOut);
    EXPECT_EQ(j.scheduledDate.toIso(), "2025-04-01T10:30:00.000");
    EXPECT_EQ(j.scheduledTime, " 10:30-ish "); // exactly as typed
    EXPECT_EQ(j.estimatedHours, 3.5);
    EXPECT_EQ(j.status, JobStatus::scheduled);
    EXPECT_TRUE(j.assignedCleanerIds.empty());
    EXPECT_FALSE(j.clientNotes.has_value());

    // The signal carries client id, property id, service type index, ISO moment, slot text and
    // hours, in that order. Receivers read them by position, so reordering them breaks the opener.
    ASSERT_EQ(saved.count(), 1);
    EXPECT_EQ(saved[0][0].toString(), QString::fromStdString(ann.id));
    EXPECT_EQ(saved[0][1].toString(), QString::fromStdString(lake.id));
    EXPECT_EQ(saved[0][2].toInt(), 2);
    EXPECT_EQ(saved[0][3].toString(), "2025-04-01T10:30:00.000");
    EXPECT_EQ(saved[0][4].toString(), " 10:30-ish ");
    EXPECT_EQ(saved[0][5].toDouble(), 3.5);
}

TEST_F(AddJob, AFailedWriteIsNamedAndTheFormStays)
{
    auto form = open();
    QSignalSpy saved(form.get(), &AddJobForm::saved);
    form->setClientIndex(1);
    form->setPropertyIndex(0);
    // An empty slot does not block scheduling; the job would simply start at midnight.
    form->setTimeSlot("");
    {
        // Writes fail only while this object lives. The inner block ends that before the second
        // save, which has to succeed on the same form.
        WritesFail full;
        EXPECT_FALSE(form->save());
    }
    const QString message = AppContext::instance()->snackBar()->text();
    EXPECT_TRUE(message.startsWith("Could not schedule the job: ")) << message.toStdString();
    // The text must be longer than its fixed beginning, so a cause has to follow the colon.
    EXPECT_GT(message.size(), QString("Could not schedule the job: ").size());
    EXPECT_EQ(saved.count(), 0);
    EXPECT_EQ(container->jobList().size(), 0u);
    // The choices survive the failure, so the user can try again without filling in the form anew.
    EXPECT_TRUE(form->canSchedule());
    EXPECT_EQ(form->timeSlot(), "");

    // The same form then succeeds.
    EXPECT_TRUE(form->save());
    // Exactly one job, so the failed attempt left nothing behind.
    EXPECT_EQ(container->jobList().size(), 1u);
}

} // namespace
} // namespace scrubline::testing
