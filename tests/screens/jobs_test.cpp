// The jobs list: card texts (also for jobs whose client or property is gone), the status filter,
// when the assign button shows and what its menu offers, status changes, and failures that must
// reach the snack bar. The shared job display tables are checked here too.
#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <random>

#include "screens_fixture.h"
#include "ui/app_context.h"
#include "ui/jobs/jobs_view_model.h"
#include "ui/lists/screen_texts.h"

namespace scrubline::testing {
namespace {

using screens::decimalText;

// The tests work on JobsViewModel directly, without a window: they write records through the
// fixture, open a view model on the same container and read its rows back by role name. Ann and
// her lake house are stored before each test, so jobs can refer to them by id. Most writes after
// opening have to reach the rows without a reload, and many checks depend on that. Failure
// messages are read from the snack bar of the one AppContext, which is why it is cleared around
// each test and between two expected messages.
class JobsList : public ScreensFixture
{
protected:
    Client ann = client("Ann", "Lee");
    // Stays below ann: members are initialised in the order they are declared, and this lambda
    // reads ann.id.
    Property lake = [this] {
        Property p = property(ann.id, "Lake House");
        p.address = "1 Shore Rd";
        p.city = "Bath";
        p.zipCode = "04530";
        return p;
    }();

    void SetUp() override
    {
        // The client and property are stored before any test body runs, so a view model opened
        // there finds them already.
        store(ann, lake);
        clearSnacks();
    }
    void TearDown() override { clearSnacks(); }


    std::unique_ptr<JobsViewModel> open() { return std::make_unique<JobsViewModel>(*container); }
    // Looks at what the holder has now, and throws for an unknown id so that the test fails there.
    // The reference points to a record of the current list, so fetch it again after a write.
    const Job &stored(const std::string &id) const
    {
        for (const auto &j : container->jobList().list())
            if (j->id == id)
                return *j;
        throw std::runtime_error("no job " + id);
    }
    static QString q(const std::string &s) { return QString::fromStdString(s); }
};

TEST_F(JobsList, CardTextsInDateOrderWithUnknownClientAndNoAddress)
{
    Job later = job(ann.id, lake.id, JobStatus::inProgress, 2);
    later.serviceType = ServiceType::moveInOut;
    later.scheduledTime = "13:00-15:30";
    // No client or property has these ids. Its day offset is 0, which is Mar 5, against 2 or Mar 7
    // for the other job, so it comes first in the list although it is stored second.
    Job orphan = job("gone-client", "gone-property", JobStatus::noShow, 0);
    orphan.serviceType = ServiceType::deepClean;
    store(later, orphan);

    auto vm = open();
    const auto &m = vm->model();
    ASSERT_EQ(m.rowCount(), 2);
    EXPECT_EQ(column(m, "title"), QStringList({"Unknown - Deep Clean", "Ann Lee - Move In/Out"}));
    EXPECT_EQ(column(m, "addressLine"),
              QStringList({"No address", "1 Shore Rd, Bath, ME 04530"}));
    EXPECT_EQ(column(m, "dateLine"),
              QStringList({"Mar 5, 2025 at 09:00-11:00", "Mar 7, 2025 at 13:00-15:30"}));
    EXPECT_EQ(column(m, "iconName"), QStringList({"error", "play_circle_filled"}));
    EXPECT_EQ(column(m, "iconTone"), QStringList({"error", "warning"}));

    // The client comes back under its id: the card names it without a job reload.
    Client back = client("Bo", "Berg");
    // The job refers to its client by id alone, so a new record that takes over the missing id is
    // enough to name the card.
    back.id = "gone-client";
    store(back);
    EXPECT_EQ(cell(vm->model(), 0, "title").toString(), "Bo Berg - Deep Clean");
}

TEST_F(JobsList, RangesOfDaysAndASearchByClientAddressOrNumber)
{
    // Now is Wednesday, Mar 5, 2025; the week runs Monday Mar 3 to Sunday Mar 9.
    Client bo = client("Bo", "Berg");
    Property elm = property(bo.id, "Elm");
    elm.address = "9 Elm St";
    store(bo, elm);
    // The last argument counts days from Mar 5: -3 is Sunday, Mar 2, and -1 is Tuesday, Mar 4.
    // Below, 3 is Saturday, Mar 8, and 6 is Tuesday, Mar 11. The first and last therefore lie
    // outside the week, one on each side.
    Job lastSunday = job(ann.id, lake.id, JobStatus::completed, -3);
    lastSunday.jobNumber = "JOB-2025-417001";
    Job yesterday = job(ann.id, lake.id, JobStatus::completed, -1);
    Job today = job(ann.id, lake.id, JobStatus::scheduled, 0);
    Job saturday = job(ann.id, lake.id, JobStatus::scheduled, 3);
    Job nextWeek = job(bo.id, elm.id, JobStatus::scheduled, 6);
    store(lastSunday, yesterday, today, saturday, nextWeek);

    auto vm = open();
    EXPECT_EQ(vm->rangeEntries(),
              QStringList({"Today", "This week", "Upcoming", "Past", "All"}));
    EXPECT_EQ(vm->rangeIndex(), 4);
    // Rows run in date order, so the jobs of Mar 2 and Mar 4 take rows 0 and 1, and today's is row
    // 2.
    EXPECT_EQ(vm->todayRow(), 2) << "the list opens at today's first job";

    struct Case
    {
        int range;
        QString search;
        QStringList ids;
    };
    // Today's job belongs to "Today", "This week" and "Upcoming" but not to "Past". "This week"
    // also keeps yesterday's job, though its day is over.
    const Case cases[] = {
        {0, "", {q(today.id)}},
        {1, "", {q(yesterday.id), q(today.id), q(saturday.id)}},
        {2, "", {q(today.id), q(saturday.id), q(nextWeek.id)}},
        {3, "", {q(lastSunday.id), q(yesterday.id)}},
        {4, "bERG", {q(nextWeek.id)}},          // the client's name, any case
        {4, "elm st", {q(nextWeek.id)}},        // the address
        {4, "job-2025-417", {q(lastSunday.id)}}, // the job number
        {4, "  berg ", {q(nextWeek.id)}},       // blanks around it do not count
        {3, "berg", {}},                        // with a range
        {4, "nobody", {}},
        {4, "", {q(lastSunday.id), q(yesterday.id), q(today.id), q(saturday.id), q(nextWeek.id)}},
    };
    for (const Case &k : cases) {
        // Both the range and the search are set for every case, so nothing carries over from the
        // one before. The last case leaves "All" and an empty search for the checks that follow.
        vm->chooseRange(k.range);
        vm->setSearchText(k.search);
        EXPECT_EQ(column(vm->model(), "jobId"), k.ids) << k.range << " " << k.search.toStdString();
    }

    // With the status filter too, and the row to open at moves with what is shown.
    vm->chooseFilterEntry(1); // scheduled
    EXPECT_EQ(column(vm->model(), "jobId"), QStringList({q(today.id), q(saturday.id), q(nextWeek.id)}));
    // The two earlier jobs are completed and drop out under this filter, which moves today's job
    // from row 2 to row 0.
    EXPECT_EQ(vm->todayRow(), 0);

    // A client renamed to match: the search follows without a job reload.
    vm->chooseFilterEntry(0);
    vm->setSearchText("lee-smith");
    EXPECT_TRUE(column(vm->model(), "jobId").isEmpty());
    Client renamed = ann;
    // The copy keeps Ann's id, so storing it changes her record instead of adding a client. Four
    // of the five jobs are hers, and the fifth is Bo's.
    renamed.lastName = "Lee-Smith";
    store(renamed);
    EXPECT_EQ(column(vm->model(), "jobId").size(), 4);
}

TEST_F(JobsList, FilterByStatusAndBackToAll)
{
    const Job a = job(ann.id, lake.id, JobStatus::scheduled, 0);
    const Job b = job(ann.id, lake.id, JobStatus::completed, 1);
    const Job c = job(ann.id, lake.id, JobStatus::scheduled, 2);
    store(a, b, c);
    auto vm = open();
    // "All" stands in front of the statuses, so entry n is the status with number n - 1: entry 4
    // is completed, whose own number is 3.
    EXPECT_EQ(vm->filterEntries(),
              QStringList({"All", "scheduled", "assigned", "inProgress", "completed", "cancelled",
                           "noShow", "requiresFollowup"}));
    EXPECT_EQ(vm->filterIndex(), 0);

    struct Case
    {
        int entry;
        QStringList ids;
    };
    const Case cases[] = {
        {1, {q(a.id), q(c.id)}}, {4, {q(b.id)}}, {7, {}}, {0, {q(a.id), q(b.id), q(c.id)}},
        {99, {q(a.id), q(b.id), q(c.id)}}, // anything else is "All"
    };
    for (const Case &k : cases) {
        vm->chooseFilterEntry(k.entry);
        EXPECT_EQ(column(vm->model(), "jobId"), k.ids) << "entry " << k.entry;
        // An empty result has to be reported as such too, as entry 7 does here with no job of that
        // status.
        EXPECT_EQ(vm->isEmpty(), k.ids.isEmpty());
    }
    vm->chooseFilterEntry(7);
    EXPECT_EQ(vm->filterIndex(), 7);
    EXPECT_EQ(vm->emptyText(), "No jobs found");

    // A job changing into the filtered status joins the list.
    vm->chooseFilterEntry(4);
    // setStatus counts without "All", so 3 here is the same status as filter entry 4. Job c is a
    // day later than b and joins below it.
    ASSERT_TRUE(vm->setStatus(q(c.id), 3));
    EXPECT_EQ(column(vm->model(), "jobId"), QStringList({q(b.id), q(c.id)}));
}

TEST_F(JobsList, AssignButtonOnlyForUnassignedScheduledJobsWithAnActiveCleaner)
{
    const Cleaner kim = cleaner("Kim", "Park", CleanerStatus::onLeave);
    store(kim);
    // Only this job meets every condition for the button. Of the others, one has a cleaner
    // already, one is in progress, and one has the status assigned although nobody is on it.
    const Job open1 = job(ann.id, lake.id, JobStatus::scheduled, 0);
    const Job staffed = job(ann.id, lake.id, JobStatus::scheduled, 1, {kim.id});
    const Job started = job(ann.id, lake.id, JobStatus::inProgress, 2);
    const Job assignedNoOne = job(ann.id, lake.id, JobStatus::assigned, 3);
    store(open1, staffed, started, assignedNoOne);

    auto vm = open();
    // Nobody active: no button anywhere, and nothing to offer.
    EXPECT_EQ(column(vm->model(), "canAssign"), QStringList({"false", "false", "false", "false"}));
    EXPECT_TRUE(vm->assignEntries().isEmpty());

    const Cleaner nameless = cleaner("", "");
    const Cleaner lee = cleaner("Lee", "Ray", CleanerStatus::inactive);
    // Stored after the view model was opened, so the button has to follow changes to the cleaners
    // as well as to the jobs.
    store(nameless, lee);
    EXPECT_EQ(column(vm->model(), "canAssign"), QStringList({"true", "false", "false", "false"}));
    // Newest first, as the cleaners list holds them; only the active one.
    EXPECT_EQ(vm->assignEntries(), QStringList({"Unnamed"}));

    // The second argument is a place in assignEntries, so 0 is the nameless cleaner. One call
    // stores both the cleaner and the new status.
    ASSERT_TRUE(vm->assignCleaner(q(open1.id), 0));
    const Job &now = stored(open1.id);
    EXPECT_EQ(now.status, JobStatus::assigned);
    EXPECT_EQ(now.assignedCleanerIds, std::vector<Id>({nameless.id}));
    EXPECT_EQ(cell(vm->model(), 0, "canAssign").toBool(), false);
    EXPECT_FALSE(vm->assignCleaner(q(open1.id), 5)); // no such entry
}

TEST_F(JobsList, StatusMenuWritesEveryChoiceAndTheRowChangesInPlace)
{
    const Job a = job(ann.id, lake.id, JobStatus::scheduled, 0);
    const Job b = job(ann.id, lake.id, JobStatus::scheduled, 1);
    store(a, b);
    auto vm = open();
    EXPECT_EQ(vm->statusEntries(),
              QStringList({"scheduled", "assigned", "inProgress", "completed", "cancelled",
                           "noShow", "requiresFollowup"}));

    // The spies start after opening, so that filling the model does not count. A reset would make
    // a view rebuild all its rows, while one dataChanged for row 1 leaves the other row alone.
    QSignalSpy resets(&vm->model(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(&vm->model(), &QAbstractItemModel::dataChanged);
    clock.advance(1000);
    ASSERT_TRUE(vm->setStatus(q(b.id), 3));
    EXPECT_EQ(stored(b.id).status, JobStatus::completed);
    // The completion time comes from the test clock, which was moved on by 1000 just before the
    // change.
    EXPECT_EQ(stored(b.id).completedAt, Stamp(kNow + 1000, false));
    EXPECT_EQ(cell(vm->model(), 1, "iconName").toString(), "check_circle");
    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes[0][0].toModelIndex().row(), 1);
    EXPECT_EQ(changes[0][1].toModelIndex().row(), 1);

    // The same status again is still written.
    clock.advance(1000);
    ASSERT_TRUE(vm->setStatus(q(a.id), 0));
    // The status was scheduled before as well, so the new update time, 2000 after the start, is
    // what shows that a write took place.
    EXPECT_EQ(stored(a.id).updatedAt, Stamp(kNow + 2000, false));
    // There are seven statuses, numbered 0 to 6, so 7 is refused.
    EXPECT_FALSE(vm->setStatus(q(a.id), 7));
}

TEST_F(JobsList, FailuresAreNamedOnTheSnackBarAndChangeNothing)
{
    const Cleaner kim = cleaner("Kim", "Park");
    const Job a = job(ann.id, lake.id, JobStatus::scheduled, 0);
    store(kim, a);
    auto vm = open();

    // Gone from the store, still on screen (the list is not reloaded yet).
    storage->remove("jobs", a.id);
    EXPECT_FALSE(vm->setStatus(q(a.id), 2));
    EXPECT_EQ(snack(), "Could not change the status: Job not found: " + q(a.id));
    // Cleared between the two calls, so that the second check cannot be met by the first message.
    clearSnacks();
    EXPECT_FALSE(vm->assignCleaner(q(a.id), 0));
    EXPECT_EQ(snack(), "Could not assign the cleaner: Job not found: " + q(a.id));
    clearSnacks();
    EXPECT_EQ(vm->model().rowCount(), 1);

    // A write the disk refuses.
    store(a);
    {
        // Writes fail for as long as this object lives. The inner block ends that before the
        // results are checked.
        WritesFail full;
        EXPECT_FALSE(vm->assignCleaner(q(a.id), 0));
    }
    EXPECT_TRUE(snack().startsWith("Could not assign the cleaner: ")) << snack().toStdString();
    // The wording of the reason is left open, but some reason has to follow the prefix.
    EXPECT_GT(snack().size(), QString("Could not assign the cleaner: ").size());
    EXPECT_EQ(stored(a.id).status, JobStatus::scheduled);
    EXPECT_TRUE(stored(a.id).assignedCleanerIds.empty());
}

TEST_F(JobsList, AddNeedsAClient)
{
    auto vm = open();
    EXPECT_TRUE(vm->requestAdd());
    EXPECT_FALSE(AppContext::instance()->snackBar()->showing());
    // The answer has to follow the clients as they are now: the same view model that allowed
    // adding a moment ago refuses once the only client is gone.
    erase("clients", ann.id);
    EXPECT_FALSE(vm->requestAdd());
    EXPECT_EQ(snack(), "Add a client first");
}

TEST(JobTexts, LabelsAndDecimals)
{
    EXPECT_EQ(screens::serviceTypeLabel(ServiceType::moveInOut), "Move In/Out");
    EXPECT_EQ(screens::serviceTypeLabel(ServiceType::postConstruction), "Post Construction");
    EXPECT_EQ(screens::jobStatusLabel(JobStatus::requiresFollowup), "Follow Up");
    EXPECT_EQ(screens::jobStatusBannerLabel(JobStatus::requiresFollowup), "Requires Follow-Up");
    EXPECT_EQ(screens::jobStatusBannerLabel(JobStatus::noShow), "No Show");

    // Whole numbers get one decimal, so 100 becomes "100.0", and other values keep just the digits
    // they need, as 1.25 does. A number written with an exponent gets no ".0" added.
    const std::pair<double, const char *> decimals[] = {
        {2.0, "2.0"},   {7.5, "7.5"},   {0.1, "0.1"},        {1.25, "1.25"}, {100, "100.0"},
        {0.5, "0.5"},   {-3, "-3.0"},   {2.0000001, "2.0000001"}, {1e21, "1e+21"},
    };
    for (const auto &[value, text] : decimals)
        EXPECT_EQ(decimalText(value), QString::fromLatin1(text)) << value;
    EXPECT_EQ(screens::hoursText(4.1), "4.1h");
}

} // namespace
} // namespace scrubline::testing

namespace scrubline::testing {
namespace {

// Large enough for its views to be kept while another is shown (see JobsViewModel::keepRows).
TEST_F(JobsList, RowsFollowEveryWriteAndKeptViewsComeBackUpToDate)
{
    std::vector<std::pair<std::string, std::string>> bulk;
    // The seed is fixed, so that a failing step can be run again with the same jobs and writes.
    std::mt19937 rng(5);
    for (int i = 0; i < 3000; ++i) {
        // This gives the first four statuses, scheduled to completed, and days from 30 before now
        // to 29 after it.
        const Job j = job(ann.id, lake.id, static_cast<JobStatus>(rng() % 4),
                          static_cast<int>(rng() % 60) - 30);
        bulk.emplace_back(j.id, j.toJson().dump());
    }
    // Written to the storage in one go, past the holders, so refreshAll has to load the jobs
    // before the view model is opened.
    storage->putMany("jobs", std::move(bulk));
    container->refreshAll();
    auto &jobs = container->jobList();
    auto vm = open();
    // Checks the model's signals against its rows throughout the test and aborts at the first
    // contradiction, such as an insert announced with the wrong range.
    QAbstractItemModelTester tester(vm->jobs(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(vm->jobs(), &QAbstractItemModel::modelReset);

    auto shownIds = [](const RecordListModel<Job> &m) {
        QStringList out;
        for (const auto &j : m.rows())
            out << QString::fromStdString(j->id.str());
        return out;
    };
    // The reference answer: a plain pass over the holder's list with the same filter. The order of
    // the ids is compared as well as which ones are there.
    auto expected = [&](int entry) {
        QStringList out;
        for (const auto &j : jobs.list())
            if (entry == 0 || static_cast<int>(j->status) == entry - 1)
                out << QString::fromStdString(j->id.str());
        return out;
    };
    for (int step = 0; step < 120; ++step) {
        // Switch views now and then: they come back kept, brought up to date meanwhile.
        if (step % 10 == 0)
            vm->chooseFilterEntry(static_cast<int>(rng() % 3)); // All, scheduled, assigned
        const auto &list = jobs.list();
        // Held by value, because the write below may change the list it was taken from.
        const Ref<Job> some = list[rng() % list.size()];
        // Cleared after a possible change of view, so that only resets caused by the write are
        // counted.
        resets.clear();
        switch (rng() % 4) {
        case 0:
            jobs.updateStatus(some->id, static_cast<JobStatus>(rng() % 4));
            break;
        case 1:
            jobs.add({.clientId = ann.id,
                      .propertyId = lake.id,
                      .scheduledDate = Stamp(kNow + static_cast<std::int64_t>(rng() % 40) * kDay,
                                             false),
                      .scheduledTime = "09:00-11:00",
                      .estimatedHours = 2});
            break;
        case 2: {
            Job moved = *some;
            // Moves the job to today or up to 39 days back, so its row may have to change places
            // and not just its contents.
            moved.scheduledDate = Stamp(kNow - static_cast<std::int64_t>(rng() % 40) * kDay, false);
            jobs.updateJob(moved);
            break;
        }
        case 3:
            jobs.remove(some->id);
            break;
        }
        ASSERT_EQ(shownIds(vm->model()), expected(vm->filterIndex())) << "step " << step;
        EXPECT_EQ(resets.size(), 0) << "a write is told row by row, step " << step;
    }

    // A status change keeps the job's row (and whatever its menu was doing) as a changed row.
    vm->chooseFilterEntry(0);
    const Ref<Job> target = jobs.list()[jobs.list().size() / 2];
    const int row = vm->model().indexOf(target->id.view());
    QSignalSpy removed(vm->jobs(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(vm->jobs(), &QAbstractItemModel::dataChanged);
    jobs.updateStatus(target->id, JobStatus::inProgress);
    EXPECT_EQ(removed.size(), 0);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), row);

    // The jobs opened again: the kept rows, as a pass would pick them.
    vm.reset();
    jobs.updateStatus(target->id, JobStatus::completed); // while they are away
    auto again = open();
    EXPECT_EQ(shownIds(again->model()), expected(0));
}

} // namespace
} // namespace scrubline::testing
