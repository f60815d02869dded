// Jobs written as events into the linked calendar: what a calendar program reads back from the
// file (Debian's python3-icalendar), and the writer that follows the job list.
#include <gtest/gtest.h>

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "core/storage/storage_service.h"
#include "providers/calendar_event_sync.h"
#include "providers/providers.h"
#include "providers/list_holders.h"
#include "services/sync/sync_service.h"
#include "services/calendar_service.h"
#include "services/ics_calendar.h"
#include "services/job_calendar.h"
#include "services/sync/sync_files.h"
#include "support/temp_dir.h"

namespace scrubline {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// What the icalendar library reads from the file (see read_ics.py).
json readWithIcalendar(const fs::path &file)
{
    // The script runs in a process of its own, so the file is judged by a parser outside the
    // program under test. On failure the test is marked as failed and an empty object comes back,
    // because parsing missing output would throw.
    QProcess python;
    python.start(QStringLiteral(SCRUBLINE_PYTHON),
                 {QStringLiteral(READ_ICS_SCRIPT), QString::fromStdString(file.string())});
    // waitForFinished also returns false when the program could not be started or is still running
    // after 30 seconds, so the exit code is looked at only once the process has ended.
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        ADD_FAILURE() << "read_ics.py failed (is python3-icalendar installed?): "
                      << python.readAllStandardError().toStdString();
        return json::object();
    }
    return json::parse(python.readAllStandardOutput().toStdString());
}

// A report without "events" counts as an empty list, and an unknown UID gives a JSON null. The
// tests ask is_null() both for events that must be there and for the cancelled job's, which must
// not. The first match is returned, so duplicates do not show here.
json eventWithUid(const json &report, const std::string &uid)
{
    for (const json &e : report.value("events", json::array()))
        if (e["uid"] == uid)
            return e;
    return nullptr;
}

// The day is appended to a fixed prefix, so day 5 gives JOB-2025-000005, the number expected in
// the description; days of one digit keep that width. Window and hours are set independently,
// which lets a test make them disagree.
Ref<Job> makeJob(std::string id, JobStatus status, int day, std::string window, double hours,
                 std::string clientId = "c1", std::string propertyId = "p1")
{
    Job j;
    j.id = std::move(id);
    j.jobNumber = "JOB-2025-00000" + std::to_string(day);
    j.clientId = std::move(clientId);
    j.propertyId = std::move(propertyId);
    j.serviceType = ServiceType::deepClean;
    j.status = status;
    j.scheduledDate = Stamp::fromLocal(2025, 3, day); // midnight, as synced records may have it
    j.scheduledTime = std::move(window);
    j.estimatedHours = hours;
    j.createdAt = j.updatedAt = Stamp::fromLocal(2025, 3, 1, 8);
    // Jobs are shared as const, so a test that changes one copies it, edits the copy and puts a
    // new pointer into its list.
    return std::make_shared<const Job>(std::move(j));
}

// With 100 characters the name cannot fit on a line of at most 75, so a summary that holds it has
// to be folded.
const std::string kLongName(100, 'N');

RecordList<Client> clients()
{
    Client tricky;
    // The names carry the semicolon, comma, quotes and backslash. If the line break in the last
    // name were written raw, BEGIN:VEVENT would stand on a line of its own and open another event.
    tricky.id = "c1";
    tricky.firstName = "Ann; \"The\" Boss,";
    // A backslash before "n" is left out: python3-icalendar 4.0 reads the escaped pair "\\n"
    // as a line break (our own reader's table covers it).
    tricky.lastName = "Back\\slash\nBEGIN:VEVENT";
    Client longName;
    longName.id = "c2";
    longName.firstName = kLongName;
    longName.lastName = "Smith";
    return {std::make_shared<const Client>(tricky), std::make_shared<const Client>(longName)};
}

RecordList<Property> properties()
{
    // The state is not set here and keeps its default; the location expected in the test still has
    // ME between city and zip code.
    Property p;
    p.id = "p1";
    p.address = "12 Elm St, Apt 3; rear door\\side";
    p.city = "Portland";
    p.zipCode = "04101";
    return {std::make_shared<const Property>(p)};
}

// The file is written twice from the same list, with job-a cancelled in between, and read back by
// the Python library each time. An event that is not ours sits in it from the start and has to
// survive both rewrites.
TEST(JobCalendar, ACalendarProgramReadsOneEventPerOpenJobWithItsTimesAndTexts)
{
    TempDir dir;
    IcsCalendarPlatform platform(dir.path());
    ASSERT_TRUE(platform.requestPermissions().value().value_or(false));
    const fs::path file = dir / "Scrubline Jobs.ics";
    // Somebody else's event is already there.
    const std::string foreign = "BEGIN:VEVENT\r\nUID:lunch@example.com\r\nDTSTAMP:20250301T120000Z"
                                "\r\nDTSTART:20250305T170000Z\r\nSUMMARY:Lunch\r\nEND:VEVENT\r\n";
    std::string text = sync::readWholeFile(file);
    // The event must stand inside the calendar, so it goes in front of the closing line. If that
    // line were absent, find would give npos and insert would throw, so the file must already be a
    // complete calendar once permission is granted.
    text.insert(text.find("END:VCALENDAR"), foreign);
    sync::writeFileAtomically(file, text);

    // The four jobs cover the cases: client and property both known, cancelled, property unknown,
    // and client unknown with a window that has no time in it. A completed job still gets its
    // event; only the cancelled one is left out.
    RecordList<Job> jobs = {
        makeJob("job-a", JobStatus::scheduled, 5, "09:00-11:00", 2.0),
        makeJob("job-b", JobStatus::cancelled, 6, "10:00-12:00", 2.0),
        makeJob("job-c", JobStatus::completed, 7, "13:30-15:00", 1.5, "c2", "missing"),
        makeJob("job-d", JobStatus::assigned, 9, "morning", 3.0, "gone", "p1"),
    };
    // job-a's notes carry every character that has a meaning in the format.
    Job withNotes = *jobs[0];
    withNotes.clientNotes = "Key under mat; code 1,2\\3\nRing twice";
    jobs[0] = std::make_shared<const Job>(withNotes);

    ASSERT_TRUE(
        jobcalendar::writeEvents(file, jobcalendar::jobEvents(jobs, clients(), properties())));
    const json report = readWithIcalendar(file);
    // The iCalendar format ends each line with CRLF and limits it to 75 octets without the line
    // break. The long client name and job-a's notes put both rules to work.
    EXPECT_TRUE(report["endsWithCrlf"].get<bool>());
    EXPECT_EQ(report["bareLineFeeds"], 0);
    EXPECT_LE(report["longestLine"].get<int>(), 75);
    EXPECT_EQ(report["name"], "Scrubline Jobs");
    EXPECT_EQ(report["version"], "2.0");
    // job-a, job-c, job-d and the lunch make four. A fifth would mean that the cancelled job was
    // written or that the line break in the client's name got through unescaped.
    ASSERT_EQ(report["events"].size(), 4u) << report.dump(1);

    // TZ=America/New_York: 5 March is still winter time (UTC-5).
    const json a = eventWithUid(report, "job-a@scrubline");
    ASSERT_FALSE(a.is_null());
    // 09:00 local plus five hours is 14:00 UTC, and the estimated 2.0 hours lead to 16:00.
    EXPECT_EQ(a["start"], "2025-03-05T14:00:00Z");
    EXPECT_EQ(a["end"], "2025-03-05T16:00:00Z");
    EXPECT_EQ(a["summary"], "Deep Clean - Ann; \"The\" Boss, Back\\slash\nBEGIN:VEVENT");
    EXPECT_EQ(a["location"], "12 Elm St, Apt 3; rear door\\side, Portland, ME 04101");
    EXPECT_EQ(a["description"],
              "JOB-2025-000005\nTime: 09:00-11:00\nNotes: Key under mat; code 1,2\\3\nRing twice");

    EXPECT_TRUE(eventWithUid(report, "job-b@scrubline").is_null()) << "cancelled";

    const json c = eventWithUid(report, "job-c@scrubline");
    ASSERT_FALSE(c.is_null());
    // 13:30 local is 18:30 UTC, and 1.5 hours later it is 20:00.
    EXPECT_EQ(c["start"], "2025-03-07T18:30:00Z");
    EXPECT_EQ(c["end"], "2025-03-07T20:00:00Z");
    EXPECT_EQ(c["summary"], "Deep Clean - " + kLongName + " Smith");
    EXPECT_TRUE(c["location"].is_null()) << "the property is gone";

    // No time in the window: the day's own time (midnight, still UTC-5; summer time starts
    // at 2:00 that night, so the three hours end at 4:00 local).
    const json d = eventWithUid(report, "job-d@scrubline");
    ASSERT_FALSE(d.is_null());
    EXPECT_EQ(d["start"], "2025-03-09T05:00:00Z");
    // The length is added as elapsed time. Adding three hours to the local clock fields instead
    // would give 3:00 summer time, which is 07:00 UTC.
    EXPECT_EQ(d["end"], "2025-03-09T08:00:00Z");
    EXPECT_EQ(d["summary"], "Deep Clean") << "the client is gone";

    EXPECT_EQ(eventWithUid(report, "lunch@example.com")["summary"], "Lunch");

    // job-a is cancelled, job-c renamed: one event less, none twice, the foreign one kept.
    Job cancelled = *jobs[0];
    cancelled.status = JobStatus::cancelled;
    jobs[0] = std::make_shared<const Job>(cancelled);
    ASSERT_TRUE(
        jobcalendar::writeEvents(file, jobcalendar::jobEvents(jobs, clients(), properties())));
    const json again = readWithIcalendar(file);
    std::vector<std::string> uids;
    for (const json &e : again["events"])
        uids.push_back(e["uid"]);
    // The order of events in the file is not part of the check, so the UIDs are sorted. Comparing
    // the whole list also catches an event that was written twice.
    std::sort(uids.begin(), uids.end());
    EXPECT_EQ(uids, (std::vector<std::string>{"job-c@scrubline", "job-d@scrubline",
                                              "lunch@example.com"}));
    // Nothing changed since: nothing is written.
    EXPECT_FALSE(
        jobcalendar::writeEvents(file, jobcalendar::jobEvents(jobs, clients(), properties())));
}

TEST(JobCalendar, EventTimesFollowTheWindowAndTheHours)
{
    struct Case
    {
        const char *window;
        double hours;
        int startHour, startMinute;
        // Compared with the distance between start and end; an empty value demands that the event
        // has no end at all.
        std::optional<std::int64_t> minutes; // length; none: no end
    };
    // The length comes from the hours, not from the window: " 7:45 - 9" with 0.25 hours lasts 15
    // minutes. Text without a time starts at midnight. Zero, negative, NaN and infinite hours give
    // no end, and 1e300 is held to 366 days, or 527040 minutes.
    const Case cases[] = {
        {"09:00-11:00", 2.0, 9, 0, 120},         {" 7:45 - 9", 0.25, 7, 45, 15},
        {"23:30-01:30", 2.0, 23, 30, 120},       {"soon", 1.0, 0, 0, 60},
        {"09:00", 0.0, 9, 0, std::nullopt},      {"09:00", -2.0, 9, 0, std::nullopt},
        {"09:00", NAN, 9, 0, std::nullopt},      {"09:00", INFINITY, 9, 0, std::nullopt},
        {"09:00", 1e300, 9, 0, 366LL * 24 * 60},
    };
    for (const Case &c : cases) {
        const Ref<Job> job = makeJob("j", JobStatus::scheduled, 5, c.window, c.hours);
        // Null client and property are accepted; only the times matter here.
        const ics::Event e = jobcalendar::jobEvent(*job, nullptr, nullptr);
        const CivilTime start = e.start.toLocal().fields();
        EXPECT_EQ(std::make_tuple(start.day, start.hour, start.minute),
                  std::make_tuple(5, c.startHour, c.startMinute))
            << c.window;
        if (e.end) {
            // 60000000 microseconds make a minute. Where no end is expected, value_or gives -1,
            // which matches none of the lengths in the table, so an unexpected end fails.
            EXPECT_EQ((e.end->micros() - e.start.micros()) / 60000000, c.minutes.value_or(-1))
                << c.window << " " << c.hours;
        } else {
            EXPECT_EQ(c.minutes, std::nullopt) << c.window << " " << c.hours;
        }
    }
}

// The writer in the app: the container over a temp store, the calendar folder in the same
// temp folder, a short quiet time.
class CalendarEventSyncTest : public ::testing::Test
{
protected:
    // Storage, sync service and container are built in this order because each takes references to
    // the ones before it. The client is added before the property, which needs its id.
    CalendarEventSyncTest()
    {
        storage = std::make_unique<StorageService>(dir / "store", [](std::string_view) {});
        storage->init();
        sync = std::make_unique<SyncService>(*storage);
        container = std::make_unique<AppContainer>(*storage, *sync);
        container->setCalendarFolder(dir / "calendars");
        // This is an EXPECT because the ASSERT macros return from the function, which does not
        // compile in a constructor.
        EXPECT_TRUE(container->calendarService().requestPermissions());
        container->calendarEventSync().setDebounceInterval(std::chrono::milliseconds(20));
        container->clientList().add({.email = "a@b.c",
                                     .firstName = "Jane",
                                     .lastName = "Doe",
                                     .phone = "555",
                                     .clientType = ClientType::residential});
        container->propertyList().add({.clientId = container->clientList().list()[0]->id,
                                       .name = "Home",
                                       .address = "1 Main St",
                                       .city = "Portland",
                                       .state = "ME",
                                       .zipCode = "04101",
                                       .propertyType = PropertyType::house});
    }

    // Lets the writer run until it is idle.
    void settle()
    {
        // The first short wait runs the event loop, so that a change still queued there can reach
        // the writer before busy() is asked. The second polls for up to five seconds; a failed
        // ASSERT leaves only this helper, not the calling test.
        CalendarEventSync &writer = container->calendarEventSync();
        QTest::qWait(1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !writer.busy(); }, 5000));
    }

    void addJob(int day)
    {
        container->jobList().add({.clientId = container->clientList().list()[0]->id,
                                  .propertyId = container->propertyList().list()[0]->id,
                                  .serviceType = ServiceType::standardClean,
                                  .scheduledDate = Stamp::fromLocal(2025, 3, day),
                                  .scheduledTime = "09:00-11:00",
                                  .estimatedHours = 2.0});
    }

    // Our UIDs in a calendar file (unfolded text is enough: UIDs are short).
    std::vector<std::string> uidsIn(const std::string &name)
    {
        // Each UID is the text from four characters after the match up to the next CRLF, so
        // "UID:standup@work" gives "standup@work". Events that are not ours are returned too,
        // which the check of work.ics relies on.
        std::vector<std::string> uids;
        const std::string text = sync::readWholeFile(dir / "calendars" / name);
        for (std::size_t at = text.find("UID:"); at != std::string::npos;
             at = text.find("UID:", at + 1))
            uids.push_back(text.substr(at + 4, text.find("\r\n", at) - at - 4));
        std::sort(uids.begin(), uids.end());
        return uids;
    }

    std::vector<std::string> jobUids()
    {
        // Builds the expected UIDs from the list as it stands now, so it has to be called after
        // the change under test. Both helpers sort, which makes their results directly comparable.
        std::vector<std::string> uids;
        for (const Ref<Job> &j : container->jobList().list())
            if (j->status != JobStatus::cancelled)
                uids.push_back(j->id.str() + "@scrubline");
        std::sort(uids.begin(), uids.end());
        return uids;
    }

    // Members are destroyed in reverse order: first the container, then the services it refers to,
    // and the temp folder last, when nothing uses its files any more.
    TempDir dir;
    std::unique_ptr<StorageService> storage;
    std::unique_ptr<SyncService> sync;
    std::unique_ptr<AppContainer> container;
};

TEST_F(CalendarEventSyncTest, FollowsTheJobListIntoTheChosenCalendarOnlyWhileTheLinkIsOn)
{
    const std::string jobsFile(IcsCalendarPlatform::kDefaultCalendarFile);
    addJob(5);
    settle();
    EXPECT_TRUE(uidsIn(jobsFile).empty()) << "link off: nothing written";

    container->calendarSettings().setSyncEnabled(true);
    container->calendarSettings().setCalendarId(jobsFile);
    addJob(6);
    addJob(7);
    settle();
    EXPECT_EQ(container->calendarEventSync().lastError(), std::nullopt);
    EXPECT_EQ(uidsIn(jobsFile), jobUids());
    // The job added while the link was off is included, because the writer puts the whole list
    // into the file and not just the latest changes.
    EXPECT_EQ(uidsIn(jobsFile).size(), 3u);

    // It does not matter which job is second in the list: jobUids() leaves out whichever one was
    // cancelled.
    container->jobList().updateStatus(container->jobList().list()[1]->id, JobStatus::cancelled);
    settle();
    EXPECT_EQ(uidsIn(jobsFile), jobUids());
    EXPECT_EQ(uidsIn(jobsFile).size(), 2u);

    // The link moves to another calendar: our events move with it, the other file's own stay.
    std::ofstream(dir / "calendars/work.ics", std::ios::binary)
        << "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:standup@work\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    container->calendarSettings().setCalendarId("work.ics");
    // No job changes after the switch of calendars, so the test asks for the write itself.
    container->calendarEventSync().scheduleWrite();
    settle();
    std::vector<std::string> expected = jobUids();
    expected.push_back("standup@work");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(uidsIn("work.ics"), expected);
    // The old file held only our events, so none may be left in it once they have moved.
    EXPECT_TRUE(uidsIn(jobsFile).empty());
}

TEST_F(CalendarEventSyncTest, AnUnreadableJobListOrAReadOnlyCalendarLeavesTheCalendarAsItWas)
{
    const std::string jobsFile(IcsCalendarPlatform::kDefaultCalendarFile);
    container->calendarSettings().setSyncEnabled(true);
    container->calendarSettings().setCalendarId(jobsFile);
    addJob(5);
    addJob(6);
    settle();
    const std::string before = sync::readWholeFile(dir / "calendars" / jobsFile);
    ASSERT_EQ(uidsIn(jobsFile).size(), 2u);

    // A record this program cannot read makes the list read as empty: that must not wipe the
    // calendar.
    storage->put("jobs", "broken", Json{{"id", "broken"}});
    container->jobList().refresh();
    ASSERT_TRUE(container->jobList().hasError());
    settle();
    EXPECT_NE(container->calendarEventSync().lastError(), std::nullopt);
    EXPECT_EQ(sync::readWholeFile(dir / "calendars" / jobsFile), before);

    // With the list readable again, the read-only file is the one obstacle left for the next
    // write.
    storage->remove("jobs", "broken");
    container->jobList().refresh();
    fs::permissions(dir / "calendars" / jobsFile, fs::perms::owner_read);
    addJob(7);
    settle();
    EXPECT_NE(container->calendarEventSync().lastError(), std::nullopt);
    // The third job must not appear: the file keeps the bytes it had with two jobs.
    EXPECT_EQ(sync::readWholeFile(dir / "calendars" / jobsFile), before);
}

} // namespace
} // namespace scrubline
