// Series of repeat cleanings: the days their rules give, and the visits the service makes,
// over a real store. TZ=America/New_York (daylight saving starts 2026-03-08).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/storage/storage_service.h"
#include "core/time/ids.h"
#include "services/backup_service.h"
#include "services/deletion_markers.h"
#include "services/job_service.h"
#include "services/recurrence.h"
#include "services/recurring_job_service.h"
#include "support/temp_dir.h"

using namespace scrubline;

namespace {

// Days are plain integers here, so the tests can step through a series with arithmetic such as
// `day(2026, 3, 2) + 7 * i`. Month and day are cast to unsigned, so callers must pass positive
// values.
std::int64_t day(int y, int m, int d)
{
    return daysFromCivil(y, unsigned(m), unsigned(d));
}

// The inverse of `day`. Comparing dates as text makes a failed expectation print readable dates
// instead of two day numbers. Ten characters and the terminator fit the buffer for four-digit
// years.
std::string dayText(std::int64_t days)
{
    int y, m, d;
    civilFromDays(days, y, m, d);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
    return text;
}

// Each row is checked in two ways: the days listed from the start of the series, and the agreement
// between `occurrences`, `dayOf` and `occurrenceOn` when the listing starts in the middle of the
// series.
TEST(Recurrence, RulesGiveTheExpectedDays)
{
    struct Case
    {
        const char *what;
        RepeatFrequency frequency;
        std::int64_t first;
        std::optional<std::int64_t> lastDay;
        // The first visit counts towards this limit: 3 weekly visits from March 2 end on March 16.
        std::optional<std::int64_t> maxVisits;
        std::vector<std::string> expected; // the visits from the first day on, at most 5
    };
    // The monthly rules take their day or weekday from the first visit. March 10, 2026 is the
    // second Tuesday, so April gives the 14th. March 31 is a fifth Tuesday; April has only four,
    // so its last one, the 28th, is used, while June has a fifth again on the 30th.
    const Case cases[] = {
        {"weekly", RepeatFrequency::weekly, day(2026, 3, 2), {}, {},
         {"2026-03-02", "2026-03-09", "2026-03-16", "2026-03-23", "2026-03-30"}},
        {"every 2 weeks, over a month end", RepeatFrequency::everyTwoWeeks, day(2026, 3, 24), {}, {},
         {"2026-03-24", "2026-04-07", "2026-04-21", "2026-05-05", "2026-05-19"}},
        {"every 4 weeks, over a year end", RepeatFrequency::everyFourWeeks, day(2026, 12, 14), {},
         {}, {"2026-12-14", "2027-01-11", "2027-02-08", "2027-03-08", "2027-04-05"}},
        {"the 31st: the last day of shorter months", RepeatFrequency::monthlyOnDay,
         day(2027, 1, 31), {}, {},
         {"2027-01-31", "2027-02-28", "2027-03-31", "2027-04-30", "2027-05-31"}},
        {"the 31st in a leap year", RepeatFrequency::monthlyOnDay, day(2028, 1, 31), {}, {},
         {"2028-01-31", "2028-02-29", "2028-03-31", "2028-04-30", "2028-05-31"}},
        {"the 30th keeps the 30th after February", RepeatFrequency::monthlyOnDay,
         day(2027, 1, 30), {}, {},
         {"2027-01-30", "2027-02-28", "2027-03-30", "2027-04-30", "2027-05-30"}},
        {"2nd Tuesday", RepeatFrequency::monthlyOnWeekday, day(2026, 3, 10), {}, {},
         {"2026-03-10", "2026-04-14", "2026-05-12", "2026-06-09", "2026-07-14"}},
        {"a 5th Tuesday is the month's last", RepeatFrequency::monthlyOnWeekday, day(2026, 3, 31),
         {}, {}, {"2026-03-31", "2026-04-28", "2026-05-26", "2026-06-30", "2026-07-28"}},
        {"1st Sunday over a year end", RepeatFrequency::monthlyOnWeekday, day(2026, 11, 1), {}, {},
         {"2026-11-01", "2026-12-06", "2027-01-03", "2027-02-07", "2027-03-07"}},
        {"after 3 visits", RepeatFrequency::weekly, day(2026, 3, 2), {}, 3,
         {"2026-03-02", "2026-03-09", "2026-03-16"}},
        {"until a date, inclusive", RepeatFrequency::everyTwoWeeks, day(2026, 3, 2),
         day(2026, 3, 30), {}, {"2026-03-02", "2026-03-16", "2026-03-30"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const recurrence::Rule rule{c.frequency, c.first, c.lastDay, c.maxVisits};
        std::vector<std::string> got;
        // The window opens 40 days before the first visit, so a visit wrongly given before the
        // start would take one of the five places and fail the comparison. The cap is needed
        // because a weekly rule gives far more than five visits in 400 days.
        for (const auto &o : recurrence::occurrences(rule, c.first - 40, c.first + 400))
            if (got.size() < 5)
                got.push_back(dayText(o.day));
        EXPECT_EQ(got, c.expected);
        // From any day in between: the same visits, with their own index.
        const auto later = recurrence::occurrences(rule, c.first + 20, c.first + 400);
        // The index counts from the start of the series, not from the start of the window. In the
        // "after 3 visits" row the window opens on March 22, after the last visit on March 16, so
        // this loop has nothing to check there.
        for (const auto &o : later) {
            EXPECT_EQ(recurrence::dayOf(rule, o.index), o.day);
            // An assertion rather than an expectation, because the next line dereferences the
            // optional.
            ASSERT_TRUE(recurrence::occurrenceOn(rule, o.day));
            EXPECT_EQ(recurrence::occurrenceOn(rule, o.day)->index, o.index);
        }
        // No rule in the table repeats within a week, so the day after the first visit is free in
        // each row.
        EXPECT_FALSE(recurrence::occurrenceOn(rule, c.first + 1));
        // For the weekly rule this day has the right weekday but lies before the start, so
        // matching the rhythm alone is not enough.
        EXPECT_FALSE(recurrence::occurrenceOn(rule, c.first - 7));
    }
}

// The members depend on their declaration order: the store needs the folder, the job service needs
// an initialized store, and the series service needs both. Destruction runs the other way, so the
// folder outlives the store that writes into it.
class RecurringJobs : public ::testing::Test
{
protected:
    // The body runs after the services are built; they still see this time, and later `advance`
    // calls, through the shared clock. Today is then Sunday, March 1, the day before the first
    // visit.
    RecurringJobs() { clock.set(Stamp::fromLocal(2026, 3, 1, 12, 0).micros()); }

    // A weekly series on Mondays at 09:00, first visit 2026-03-02.
    RecurringJobService::Made weekly(RepeatDraft repeat = {})
    {
        // Only the job is fixed here; the rhythm comes from `repeat`, so a caller can ask for
        // something other than weekly. March 2 is also the first Monday of its month, which makes
        // `monthlyOnWeekday` give first Mondays.
        JobDraft job{.clientId = "client-1",
                     .propertyId = "property-1",
                     .serviceType = ServiceType::deepClean,
                     .scheduledDate = Stamp::fromLocal(2026, 3, 2, 9, 0),
                     .scheduledTime = "09:00-12:00",
                     .estimatedHours = 3.0,
                     .clientNotes = "Side door"};
        return series.create(job, repeat);
    }

    // Returns copies, so a test can keep the visits as they were before a later change. They come
    // in the order of `JobService::getAll`, by scheduled date, and the tests rely on that when
    // they use an index as the visit's place in the series.
    std::vector<Job> visitsOf(std::string_view seriesId)
    {
        std::vector<Job> out;
        for (const auto &job : jobs.getAll())
            if (job->recurringJobId && *job->recurringJobId == seriesId)
                out.push_back(*job);
        return out;
    }

    TempDir dir;
    FixedClock clock;
    StorageService storage{dir.path(), [](std::string_view) {}};
    // The comma expression runs `storage.init()` before the job service is constructed, then
    // passes the store on. Calling it in the constructor body would be too late, since the members
    // are built first.
    JobService jobs{(storage.init(), storage), clock};
    RecurringJobService series{storage, jobs, clock};
};

TEST_F(RecurringJobs, VisitsAreMadeToTheHorizonAtTheSameLocalTime)
{
    // The horizon is 12 weeks. The last Monday inside it is May 18; the next, May 25, is one day
    // past May 24.
    const auto made = weekly();
    // 2026-03-02 … 2026-05-24 (today + 84 days): 12 Mondays.
    EXPECT_EQ(made.visits, 12u);
    const std::vector<Job> visits = visitsOf(made.series.id);
    ASSERT_EQ(visits.size(), 12u);
    EXPECT_EQ(visits.front().id, made.firstVisit.id);
    for (std::size_t i = 0; i < visits.size(); ++i) {
        const CivilTime at = visits[i].scheduledDate.fields();
        EXPECT_EQ(dayText(localDayOf(visits[i].scheduledDate)), dayText(day(2026, 3, 2) + 7 * i));
        // A series that added 7 × 24 hours each time would move to 10:00 after March 8. The hour
        // stays at 9 only if each visit is built from its local date and time.
        EXPECT_EQ(at.hour, 9) << "across the change to daylight saving time too";
        EXPECT_EQ(visits[i].scheduledTime, "09:00-12:00");
        EXPECT_EQ(visits[i].serviceType, ServiceType::deepClean);
        EXPECT_EQ(visits[i].clientNotes, std::optional<std::string>("Side door"));
        EXPECT_EQ(visits[i].status, JobStatus::scheduled);
        EXPECT_TRUE(visits[i].jobNumber.starts_with("JOB-2026-"));
    }
    // The clocks went forward on 2026-03-08: a week on the wall clock is an hour shorter.
    EXPECT_EQ(visits[1].scheduledDate.micros() - visits[0].scheduledDate.micros(),
              (7 * 24 - 1) * 3600LL * 1000000);
    EXPECT_EQ(series.topUp(), 0u) << "nothing is made twice";

    // Seven times 24 hours from noon on March 1 is 13:00 on March 8, because of the lost hour. The
    // day is what counts: the horizon moves to May 31 and takes in Monday, May 25.
    clock.advance(7 * 24 * 3600LL * 1000000);
    EXPECT_EQ(series.topUp(), 1u) << "a week later, one more week at the far end";
}

TEST_F(RecurringJobs, SkippedCancelledMovedOrDeletedVisitsAreNeverMadeAgain)
{
    const auto made = weekly();
    std::vector<Job> visits = visitsOf(made.series.id);
    ASSERT_GE(visits.size(), 5u);
    // Four ways for a visit to leave its planned place: skipped, cancelled, moved and deleted.
    // Each uses a different visit, so one wrong repeat shows up in the checks on ids below.
    series.skip(visits[1]);
    jobs.updateStatus(visits[2].id, JobStatus::cancelled);
    Job moved = visits[3];
    moved.scheduledDate = Stamp::fromLocal(2026, 3, 26, 14, 0);
    // The clock has not moved since the visit was made, so the new stamp is worked out from the
    // previous `updatedAt` as well as from the clock.
    moved.updatedAt = Stamp::editedAfter(moved.updatedAt, clock);
    jobs.update(moved);
    jobs.remove(visits[4].id);

    EXPECT_EQ(series.topUp(), 0u);
    std::set<std::string> ids;
    for (const Job &j : visitsOf(made.series.id))
        ids.insert(j.id.str());
    EXPECT_FALSE(ids.count(visits[1].id.str()));
    // Cancelling keeps the record in the store, unlike skipping and removing. That is why the
    // count below falls by two and not by three.
    EXPECT_TRUE(ids.count(visits[2].id.str()));
    EXPECT_FALSE(ids.count(visits[4].id.str()));
    EXPECT_EQ(jobs.getById(visits[3].id)->scheduledDate.fields().day, 26);
    EXPECT_EQ(ids.size(), visits.size() - 2);
    // The visit now sits on Thursday, March 26, yet its planned day is still Monday, March 23.
    // Filling up must go by the planned day; by the scheduled date, the 23rd would look empty.
    EXPECT_EQ(series.plannedDay(made.series, moved), day(2026, 3, 23));
}

TEST_F(RecurringJobs, TwoStoresMakeTheSameVisitsByteForByte)
{
    const auto made = weekly({.frequency = RepeatFrequency::monthlyOnWeekday, .maxVisits = 3});
    TempDir otherDir;
    StorageService other{otherDir.path(), [](std::string_view) {}};
    other.init();
    JobService otherJobs{other, clock};
    RecurringJobService otherSeries{other, otherJobs, clock};
    // Only the series record is copied, as its stored text. The second store has no visits and
    // must work them all out from the series.
    other.putMany(RecurringJobService::kCollection,
                  {{made.series.id.str(), made.series.toJson().dump()}});
    clock.advance(3600LL * 1000000); // the other computer tops up an hour later
    EXPECT_EQ(otherSeries.topUp(), 3u);
    for (const Job &visit : visitsOf(made.series.id)) {
        const storage::BoxEntry *theirs = other.boxFor("jobs").find(visit.id);
        ASSERT_NE(theirs, nullptr);
        // Compares the stored text, so ids, job numbers and time stamps must match too. The clock
        // is an hour further on for the second store, hence nothing in a visit may depend on when
        // it was made.
        EXPECT_EQ(theirs->value(), storage.boxFor("jobs").find(visit.id)->value());
    }
}

TEST_F(RecurringJobs, ThisAndFollowingStartsANewSeriesFromTheVisit)
{
    const auto made = weekly({.maxVisits = 10});
    const std::vector<Job> visits = visitsOf(made.series.id);
    ASSERT_EQ(visits.size(), 10u);
    clock.advance(3600LL * 1000000);
    // The fourth visit (Mar 23) and all after it move to Thursdays at 13:00, two hours long.
    Job edited = visits[3];
    edited.scheduledDate = Stamp::fromLocal(2026, 3, 26, 13, 0);
    edited.scheduledTime = "13:00-15:00";
    edited.estimatedHours = 2.0;
    // Takes the visit as it was and as edited: the first says where to cut the old series, the
    // second gives the day, time and length of the new one.
    const RecurringJob next = series.changeFollowing(visits[3], edited);

    const RecurringJob old = *series.getById(made.series.id);
    // The old series ends on the day before the changed visit's planned day, March 23, not before
    // its new day, March 26.
    EXPECT_EQ(dayText(localDayOf(*old.endDate)), "2026-03-22");
    const std::vector<Job> before = visitsOf(made.series.id);
    ASSERT_EQ(before.size(), 3u) << "the three visits before it stay";
    const std::vector<Job> after = visitsOf(next.id);
    ASSERT_EQ(after.size(), 7u) << "what was left of the ten";
    EXPECT_EQ(after.front().id, visits[3].id) << "the edited visit keeps its id";
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(dayText(localDayOf(after[i].scheduledDate)), dayText(day(2026, 3, 26) + 7 * i));
        EXPECT_EQ(after[i].scheduledDate.fields().hour, 13);
        EXPECT_EQ(after[i].scheduledTime, "13:00-15:00");
    }
    // Neither series has anything left to make: the old one has ended, and the new one already
    // holds its seven visits.
    EXPECT_EQ(series.topUp(), 0u);
}

TEST_F(RecurringJobs, EndingASeriesRemovesTheVisitsNotStarted)
{
    const auto made = weekly();
    const std::vector<Job> visits = visitsOf(made.series.id);
    jobs.updateStatus(visits[5].id, JobStatus::completed); // done early, kept
    // The last day is inclusive, so March 2, 9 and 16 stay. The completed visit of April 6 stays
    // as well, which makes four.
    series.end(made.series.id, day(2026, 3, 16));
    const std::vector<Job> left = visitsOf(made.series.id);
    ASSERT_EQ(left.size(), 4u);
    EXPECT_EQ(left.back().id, visits[5].id);
    // Moves the horizon 30 days on, so an end date that was not stored would show up as new
    // visits.
    clock.advance(30 * 24 * 3600LL * 1000000);
    EXPECT_EQ(series.topUp(), 0u);
    EXPECT_THROW(series.end("no-such-series", day(2026, 3, 16)), StateError);
}

TEST_F(RecurringJobs, RepeatingABookedJobKeepsItAsTheFirstVisit)
{
    Job job = jobs.create({.clientId = "client-1",
                           .propertyId = "property-1",
                           .scheduledDate = Stamp::fromLocal(2026, 3, 3, 10, 0),
                           .scheduledTime = "10:00-12:00",
                           .estimatedHours = 2.0});
    // Take the returned record before adding the cleaner; writing the earlier copy back would undo
    // the status change.
    job = jobs.updateStatus(job.id, JobStatus::assigned);
    job.assignedCleanerIds = {"cleaner-1"};
    jobs.update(job);
    const auto made = series.repeatJob(job, {.frequency = RepeatFrequency::everyTwoWeeks});
    const std::vector<Job> visits = visitsOf(made.series.id);
    ASSERT_EQ(visits.size(), 6u); // Mar 3 … May 12, every two weeks
    EXPECT_EQ(visits.front().id, job.id);
    EXPECT_EQ(visits.front().jobNumber, job.jobNumber);
    for (const Job &v : visits) {
        EXPECT_EQ(v.assignedCleanerIds, std::vector<Id>{"cleaner-1"});
        EXPECT_EQ(v.status, JobStatus::assigned);
    }
    // This job existed before the series, so its id was not derived from the series and the day.
    // The series must still recognize it as the visit of March 3.
    EXPECT_EQ(series.topUp(), 0u) << "the first visit is not made a second time";
}

} // namespace

TEST(Recurrence, VisitIdsAreNameBasedUuids)
{
    // The RFC 4122 example namespace (DNS) and a name: the id every implementation gives.
    EXPECT_EQ(nameBasedRecordId("6ba7b810-9dad-11d1-80b4-00c04fd430c8", "python.org"),
              "886313e1-3b8a-5372-9b90-0c9aee199e5d");
    const std::string series = "3f2b8c1e-9d4a-4f6b-a1c2-7e5d9b0f3a12";
    // The id depends on the series and the planned day alone. Two computers that make the same
    // visit therefore write the same record instead of two.
    EXPECT_EQ(RecurringJobService::visitId(series, 20500), RecurringJobService::visitId(series, 20500));
    EXPECT_NE(RecurringJobService::visitId(series, 20500), RecurringJobService::visitId(series, 20501));
}

namespace {

TEST_F(RecurringJobs, SeriesTravelInBackupsAndOlderBackupsStillRead)
{
    // Taken before any series exists, to show that the member is left out altogether rather than
    // written as an empty list.
    const std::string before = BackupService(storage, clock).exportToJson();
    EXPECT_EQ(Json::parse(before).count("recurring_jobs"), 0u) << "no series: the backup as before";

    const auto made = weekly({.maxVisits = 3});
    const Json backup = Json::parse(BackupService(storage, clock).exportToJson());
    ASSERT_EQ(backup["recurring_jobs"].size(), 1u);
    EXPECT_EQ(backup["recurring_jobs"][0]["frequency"], "weekly");
    EXPECT_EQ(backup["recurring_jobs"][0]["maxVisits"], 3);

    // Into an empty store: the series and its visits come back, and nothing more is made.
    TempDir otherDir;
    StorageService other{otherDir.path(), [](std::string_view) {}};
    other.init();
    JobService otherJobs{other, clock};
    RecurringJobService otherSeries{other, otherJobs, clock};
    BackupService(other, clock).importFromJson(backup.dump());
    ASSERT_TRUE(otherSeries.getById(made.series.id));
    // The visits arrive with their series under the same ids, so the days already count as made.
    EXPECT_EQ(otherSeries.topUp(), 0u);

    // A backup from before series (no member) reads, and leaves the series as they are.
    Json old = backup;
    old.erase("recurring_jobs");
    BackupService(other, clock).importFromJson(old.dump());
    EXPECT_TRUE(otherSeries.getById(made.series.id));

    // A series that cannot be read fails the import as a whole.
    Json broken = backup;
    // A start date is required to work out the visits. The import refuses the whole backup instead
    // of dropping the one series.
    broken["recurring_jobs"][0].erase("startDate");
    EXPECT_THROW(BackupService(other, clock).importFromJson(broken.dump()), BackupError);
}

} // namespace
