// The job page: every card's rows, deleted client and property, the completed row, the status
// labels, assigned and available cleaners with assign and remove, notes, checklist, stamps, and
// failures that must reach the snack bar.
#include "screens_fixture.h"
#include "ui/app_context.h"
#include "ui/jobs/job_detail_view_model.h"

namespace scrubline::testing {
namespace {

// Opens the job page on stored jobs and compares its rows and labels with what the records hold,
// then changes status and crew through the page and reads the result back from the container. One
// client and one property are stored before each test; jobs and cleaners are added by the tests
// themselves. The page stays open while records change beneath it, so most checks also show that
// it follows the store.
class JobDetail : public ScreensFixture
{
protected:
    // Must be declared before the property, whose initializer reads this client's id; members are
    // initialized in the order of their declaration.
    Client ann = [this] {
        Client c = client("Ann", "Lee", "ann@lee.com", "207-555-0101", ClientStatus::active,
                          std::string("Lee Co"));
        c.clientType = ClientType::shortTermRental;
        return c;
    }();
    // Every optional field is filled except the cleaning notes, which are empty so that their row
    // must be left out.
    Property lake = [this] {
        Property p = property(ann.id, "Lake House", PropertyType::townhouse);
        p.squareFeet = 1200;
        p.bedrooms = 3;
        p.bathrooms = 2.0;
        p.accessNotes = "Key under the mat";
        p.cleaningNotes = "";
        return p;
    }();

    void SetUp() override
    {
        store(ann, lake);
        // Messages are cleared before and after each test, so none can be taken for the result of
        // another.
        clearSnacks();
    }
    void TearDown() override { clearSnacks(); }

    std::unique_ptr<JobDetailViewModel> open(const std::string &id)
    {
        auto vm = std::make_unique<JobDetailViewModel>(*container);
        vm->setJobId(QString::fromStdString(id));
        return vm;
    }
    // Reads the container's record and not the page, so a test can tell what was saved from what
    // is shown. The reference points into the current list, so use it before the next write. An
    // unknown id throws, which fails the test.
    const Job &stored(const std::string &id) const
    {
        for (const auto &j : container->jobList().list())
            if (j->id == id)
                return *j;
        throw std::runtime_error("no job " + id);
    }
    // Joins each row as "label=value", so one comparison covers the texts, their order and any row
    // too many or too few.
    static QStringList rows(MapListModel *m)
    {
        QStringList out;
        for (int i = 0; i < m->rowCount(); ++i)
            out << m->value(i, "label").toString() + "=" + m->value(i, "value").toString();
        return out;
    }
};

TEST_F(JobDetail, UnknownIdAndAJobDeletedWhileOpen)
{
    auto vm = open("no-such-job");
    EXPECT_FALSE(vm->found());
    EXPECT_EQ(vm->title(), "Job");

    const Job j = job(ann.id, lake.id, JobStatus::scheduled);
    store(j);
    // The same page object is pointed at another job, so nothing of the unknown id may linger.
    vm->setJobId(QString::fromStdString(j.id));
    EXPECT_TRUE(vm->found());
    EXPECT_EQ(vm->title(), QString::fromStdString(j.jobNumber));
    // The id stays set while its record goes away: the page must fall back to the title and empty
    // rows it has for an unknown job.
    erase("jobs", j.id);
    EXPECT_FALSE(vm->found());
    EXPECT_EQ(vm->title(), "Job");
    EXPECT_EQ(vm->detailRows()->rowCount(), 0);
    // With no job behind the page a status change is refused and not written.
    EXPECT_FALSE(vm->setStatus(2));
}

TEST_F(JobDetail, EveryCardOfAFullJob)
{
    Job j = job(ann.id, lake.id, JobStatus::completed);
    j.serviceType = ServiceType::windowCleaning;
    // The time row shows this text as stored; 09:00 to 13:06 is 4 hours 6 minutes, which agrees
    // with the 4.1 hours below.
    j.scheduledTime = "09:00-13:06";
    j.estimatedHours = 4.1;
    j.actualStartTime = Stamp::fromLocal(2025, 3, 5, 9, 5);
    // Half past midnight has to read 12:30 AM, not 0:30. It lies before the start, and the page
    // shows both as they are.
    j.actualEndTime = Stamp::fromLocal(2025, 3, 5, 0, 30);
    j.completedAt = Stamp::fromLocal(2025, 3, 5, 14, 30);
    // The markup must reach the page as plain characters, neither removed nor interpreted.
    j.clientNotes = "Dog <b>inside</b>";
    j.internalNotes = "Bill monthly";
    j.recurringJobId = "rec-1";
    j.checklist = {ChecklistItem{"c1", "Kitchen", true, 0, std::nullopt},
                   ChecklistItem{"c2", "Baths", false, 1, std::nullopt}};
    store(j);
    auto vm = open(j.id);

    EXPECT_EQ(rows(vm->detailRows()),
              QStringList({"Job Number=" + QString::fromStdString(j.jobNumber),
                           "Service Type=Window Cleaning", "Scheduled=March 5, 2025",
                           "Time=09:00-13:06", "Est. Hours=4.1h", "Started=9:05 AM",
                           "Ended=12:30 AM", "Completed=Mar 5, 2025 2:30 PM"}));
    EXPECT_EQ(rows(vm->clientRows()),
              QStringList({"Name=Ann Lee", "Email=ann@lee.com", "Phone=207-555-0101",
                           "Type=shortTermRental", "Business=Lee Co"}));
    EXPECT_EQ(rows(vm->propertyRows()),
              QStringList({"Name=Lake House", "Address=1 Main St, Portland, ME 04101",
                           "Type=townhouse", "Size=1200 sq ft", "Bedrooms=3", "Bathrooms=2.0",
                           "Access Notes=Key under the mat"}));
    EXPECT_EQ(column(*vm->notes(), "caption"), QStringList({"Client Notes", "Internal Notes"}));
    EXPECT_EQ(column(*vm->notes(), "text"), QStringList({"Dog <b>inside</b>", "Bill monthly"}));
    EXPECT_EQ(column(*vm->checklist(), "task"), QStringList({"Kitchen", "Baths"}));
    EXPECT_EQ(column(*vm->checklist(), "completed"), QStringList({"true", "false"}));
    EXPECT_EQ(vm->createdText(), "Created: Mar 5, 2025 1:50 PM");
    EXPECT_EQ(vm->updatedText(), "Updated: Mar 5, 2025 1:50 PM");
    EXPECT_EQ(vm->recurringText(), "Recurring: rec-1");
    EXPECT_EQ(vm->bannerLabel(), "Completed");
    EXPECT_EQ(vm->statusTone(), "success");
    EXPECT_EQ(vm->statusIcon(), "check_circle");
}

TEST_F(JobDetail, BareJobDeletedClientAndPropertyAndNoNotes)
{
    // Neither id is stored, so both cards shrink to a single row that says so.
    Job j = job("gone", "gone-too", JobStatus::requiresFollowup);
    j.clientNotes = "";
    store(j);
    auto vm = open(j.id);
    EXPECT_EQ(rows(vm->clientRows()), QStringList({"Client=Unknown (deleted)"}));
    EXPECT_EQ(rows(vm->propertyRows()), QStringList({"Property=Unknown (deleted)"}));
    // Number, service type, date, time and estimated hours are left.
    EXPECT_EQ(vm->detailRows()->rowCount(), 5); // no started, ended or completed rows
    EXPECT_EQ(vm->notes()->rowCount(), 0);      // "No notes"
    EXPECT_EQ(vm->checklist()->rowCount(), 0);
    EXPECT_EQ(vm->recurringText(), "");
    // The banner and the status picker word this status differently, so both texts are pinned
    // down.
    EXPECT_EQ(vm->bannerLabel(), "Requires Follow-Up");
    EXPECT_EQ(vm->statusEntries(),
              QStringList({"Scheduled", "Assigned", "In Progress", "Completed", "Cancelled",
                           "No Show", "Follow Up"}));
    EXPECT_EQ(vm->statusIndex(), 6);

    // A property without sizes and notes shows none of those rows.
    Property plain = property(ann.id, "Flat", PropertyType::apartment);
    plain.accessNotes = "";
    store(plain);
    Job k = job(ann.id, plain.id, JobStatus::scheduled);
    store(k);
    // The page moves from a job with a deleted property to one that has it, so the rows must be
    // built anew.
    vm->setJobId(QString::fromStdString(k.id));
    EXPECT_EQ(rows(vm->propertyRows()),
              QStringList({"Name=Flat", "Address=1 Main St, Portland, ME 04101",
                           "Type=apartment"}));
}

TEST_F(JobDetail, CompletedRowOnlyWhileCompleted)
{
    const Job j = job(ann.id, lake.id, JobStatus::inProgress);
    store(j);
    auto vm = open(j.id);
    // Reads the rows again at each call, so every check sees the page as it is after the latest
    // change.
    const auto labels = [&] { return column(*vm->detailRows(), "label"); };
    EXPECT_FALSE(labels().contains("Completed"));
    // The argument is a position in the status picker: 3 is Completed, and 0 further down is
    // Scheduled.
    ASSERT_TRUE(vm->setStatus(3));
    EXPECT_TRUE(labels().contains("Completed"));
    EXPECT_EQ(vm->bannerLabel(), "Completed");
    ASSERT_TRUE(vm->setStatus(0));
    EXPECT_TRUE(stored(j.id).completedAt.has_value()); // the record keeps its stamp
    EXPECT_FALSE(labels().contains("Completed"));
    EXPECT_EQ(vm->bannerLabel(), "Scheduled");
}

TEST_F(JobDetail, AssignedAndAvailableCleaners)
{
    const Cleaner kim = cleaner("kim", "Park");
    const Cleaner away = cleaner("Lee", "Ray", CleanerStatus::onLeave);
    const Cleaner idle = cleaner("Max", "Orr", CleanerStatus::inactive);
    const Cleaner nameless = cleaner("", "");
    store(kim, away, idle, nameless);
    // The crew mixes a cleaner who can work, an id with no record and one who is on leave. All
    // three must be listed, since hiding one would leave no way to take it off the job.
    const Job j = job(ann.id, lake.id, JobStatus::assigned, 0, {kim.id, "deleted-cleaner", away.id});
    store(j);
    auto vm = open(j.id);

    // Cleaner-list order (newest first), then the id of a deleted cleaner, which can be removed.
    EXPECT_EQ(column(*vm->assignedCleaners(), "name"),
              QStringList({"Lee Ray", "kim Park", "Unknown (deleted)"}));
    // The initial is put in upper case, so "kim" gives K, and a question mark stands in where
    // there is no name.
    EXPECT_EQ(column(*vm->assignedCleaners(), "initial"), QStringList({"L", "K", "?"}));
    // The inactive cleaner is not offered, and neither is anyone already on the job. A cleaner
    // with no name is still offered, under a substitute text.
    EXPECT_EQ(column(*vm->availableCleaners(), "name"), QStringList({"Unnamed Cleaner"}));
    EXPECT_EQ(column(*vm->availableCleaners(), "initial"), QStringList({"?"}));
    EXPECT_EQ(vm->assignHint(), "");

    // The on-leave cleaner can be removed; the status stays while a cleaner is left.
    ASSERT_TRUE(vm->removeCleaner(QString::fromStdString(away.id)));
    ASSERT_TRUE(vm->removeCleaner(QStringLiteral("deleted-cleaner")));
    EXPECT_EQ(column(*vm->assignedCleaners(), "name"), QStringList({"kim Park"}));
    // Two were removed, but Kim is still on the job.
    EXPECT_EQ(stored(j.id).status, JobStatus::assigned);
    EXPECT_TRUE(vm->availableCleaners()->rowCount() == 1); // never offered: on leave

    ASSERT_TRUE(vm->assignCleaner(QString::fromStdString(nameless.id)));
    EXPECT_EQ(stored(j.id).status, JobStatus::assigned);
    EXPECT_EQ(vm->availableCleaners()->rowCount(), 0);
    EXPECT_EQ(vm->assignedCleaners()->rowCount(), 2);
}

// Each cleaner that could be added says what speaks against them then, and only that: another
// job of theirs at that time (also a long one that began the day before), a day they do not work.
TEST_F(JobDetail, AvailableCleanersSayWhatSpeaksAgainstThem)
{
    const Cleaner busy = cleaner("Kim", "Park");
    Cleaner weekdays = cleaner("Lee", "Ray");
    const Cleaner free = cleaner("Max", "Orr");
    const Cleaner marathon = cleaner("Ada", "Cho");
    const Job j = job(ann.id, lake.id, JobStatus::scheduled);
    // Counts from 1 for Monday to 7 for Sunday, as the table of day names below shows.
    const int weekday = j.scheduledDate.toLocal().fields().weekday;
    // Gives this cleaner the following day as the only working day: a job on Wednesday, 3, yields
    // 4, and Sunday, 7, wraps round to 1. The test therefore holds whatever day the job falls on.
    weekdays.availability = {{.id = "a1",
                              .dayOfWeek = weekday % 7 + 1,
                              .startTime = "08:00",
                              .endTime = "16:00"}};
    store(busy, weekdays, free, marathon);
    const Job other = job(ann.id, lake.id, JobStatus::assigned, 0, {busy.id});
    // Starts at 09:00 the day before and lasts 30 hours, so it ends at 15:00 on the day of the
    // job, well past its start at 09:00. A check limited to jobs of the same date would miss it.
    Job longOne = job(ann.id, lake.id, JobStatus::assigned, -1, {marathon.id});
    longOne.estimatedHours = 30;
    longOne.scheduledTime = "09:00";
    // A job on the next day must not count against its cleaner.
    const Job dayAfter = job(ann.id, lake.id, JobStatus::assigned, 1, {free.id});
    store(j, other, longOne, dayAfter);
    auto vm = open(j.id);

    // Keyed by name, so the order in which cleaners are offered does not matter.
    QMap<QString, QString> clash;
    for (int i = 0; i < vm->availableCleaners()->rowCount(); ++i)
        clash[vm->availableCleaners()->value(i, "name").toString()] =
            vm->availableCleaners()->value(i, "clash").toString();
    static const char *const days[] = {"Mondays", "Tuesdays",  "Wednesdays", "Thursdays",
                                       "Fridays", "Saturdays", "Sundays"};
    EXPECT_EQ(clash.value("Kim Park"),
              "Kim Park already has " + QString::fromStdString(other.jobNumber) +
                  " (09:00-11:00) then");
    EXPECT_EQ(clash.value("Lee Ray"),
              QStringLiteral("Lee Ray does not work on ") + QLatin1String(days[weekday - 1]));
    // This job's time holds only a start, so the message shows no end time.
    EXPECT_EQ(clash.value("Ada Cho"),
              "Ada Cho already has " + QString::fromStdString(longOne.jobNumber) + " (09:00) then");
    // The default tells a cleaner with nothing against them, an empty text, from one who is not
    // offered at all.
    EXPECT_EQ(clash.value("Max Orr", "missing"), "");
}

TEST_F(JobDetail, AssignAndRemoveMoveOnlyBetweenScheduledAndAssigned)
{
    const Cleaner kim = cleaner("Kim", "Park");
    store(kim);
    // When assigning, the job starts with nobody; when removing, Kim is its only cleaner, so the
    // crew becomes empty. Only then does an assigned job fall back to scheduled, while work under
    // way or finished keeps its status.
    struct Case
    {
        JobStatus start;
        bool assign;
        JobStatus after;
    };
    const Case cases[] = {
        {JobStatus::scheduled, true, JobStatus::assigned},
        {JobStatus::inProgress, true, JobStatus::inProgress},
        {JobStatus::assigned, false, JobStatus::scheduled},
        {JobStatus::inProgress, false, JobStatus::inProgress},
        {JobStatus::completed, false, JobStatus::completed},
    };
    for (const Case &c : cases) {
        const Job j = job(ann.id, lake.id, c.start, 0,
                          c.assign ? std::vector<Id>{} : std::vector<Id>{kim.id});
        store(j);
        // Kim is still on jobs from earlier rounds at the same time. That does not block the
        // assignment, and she is offered again once removed: a clash is information only.
        auto vm = open(j.id);
        const QString id = QString::fromStdString(kim.id);
        ASSERT_TRUE(c.assign ? vm->assignCleaner(id) : vm->removeCleaner(id));
        EXPECT_EQ(stored(j.id).status, c.after) << enumName(c.start) << " " << c.assign;
        EXPECT_EQ(vm->assignedCleaners()->rowCount(), c.assign ? 1 : 0);
        EXPECT_EQ(vm->availableCleaners()->rowCount(), c.assign ? 0 : 1);
    }
}

TEST_F(JobDetail, NoCleanersAtAllShowsTheHint)
{
    // The crew is not empty, but its id belongs to nobody. The hint depends on whether any cleaner
    // is stored, not on who is on the job.
    const Job j = job(ann.id, lake.id, JobStatus::scheduled, 0, {"someone-deleted"});
    store(j);
    auto vm = open(j.id);
    EXPECT_EQ(column(*vm->assignedCleaners(), "name"), QStringList({"Unknown (deleted)"}));
    EXPECT_EQ(vm->availableCleaners()->rowCount(), 0);
    EXPECT_EQ(vm->assignHint(), "Add cleaners in the Cleaners tab to assign them here.");

    // Cleaners exist but none can be assigned: no hint, no button.
    store(cleaner("Max", "Orr", CleanerStatus::inactive));
    EXPECT_EQ(vm->assignHint(), "");
    EXPECT_EQ(vm->availableCleaners()->rowCount(), 0);
}

TEST_F(JobDetail, FailuresAreNamedOnTheSnackBarAndChangeNothing)
{
    const Cleaner kim = cleaner("Kim", "Park");
    const Job j = job(ann.id, lake.id, JobStatus::scheduled);
    store(kim, j);
    auto vm = open(j.id);
    {
        // The failure is confined to this block and covers just the one call; the status check
        // after both attempts then reads the page with writing possible again.
        WritesFail full;
        EXPECT_FALSE(vm->setStatus(3));
    }
    EXPECT_TRUE(snack().startsWith("Could not change the status: ")) << snack().toStdString();
    // Otherwise the next check could read the message of the status change.
    clearSnacks();
    {
        WritesFail full;
        EXPECT_FALSE(vm->assignCleaner(QString::fromStdString(kim.id)));
    }
    EXPECT_TRUE(snack().startsWith("Could not assign the cleaner: ")) << snack().toStdString();
    clearSnacks();
    // The page must not run ahead of the store: after two refused writes it still shows the old
    // status and no cleaner.
    EXPECT_EQ(vm->bannerLabel(), "Scheduled");
    EXPECT_EQ(vm->assignedCleaners()->rowCount(), 0);

    storage->remove("jobs", j.id); // gone from the store; the page has not heard yet
    // No write failure is set up here. The page still shows the job, but the change looks it up in
    // the store and finds nothing, and that reason must reach the user word for word with the
    // job's id.
    EXPECT_FALSE(vm->removeCleaner(QString::fromStdString(kim.id)));
    EXPECT_EQ(snack(), "Could not remove the cleaner: Job not found: " + QString::fromStdString(j.id));
}

} // namespace
} // namespace scrubline::testing
