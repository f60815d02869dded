// The booking form and its confirmation page: the offered choices and the states of each step,
// the service-type and time-window rules, the stored job, a write that fails, and the
// confirmation's details, copy button and ways back.
#include <QSignalSpy>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "platform/clipboard.h"
#include "screens_fixture.h"
#include "ui/app_context.h"
#include "ui/booking/booking_confirmation_view_model.h"
#include "ui/booking/booking_view_model.h"
#include "ui/lists/screen_texts.h"
#include "ui/section_requests.h"

namespace scrubline::testing {
namespace {

// Tests the two booking view models directly, without a window. Records are put into the fixture's
// storage and the container reloads its lists, which the form's view model follows to offer
// clients, properties and services. submit() then writes a job and emits booked() with a map, from
// which the confirmation's view model is filled through its setters. Dates start from the
// fixture's settable clock, so expected texts are fixed. The snack bar queue belongs to the
// process-wide AppContext, so it is emptied before and after each test.
class Booking : public ScreensFixture
{
protected:
    Booking() { clearSnackBar(); }
    ~Booking() override { clearSnackBar(); }

    static void clearSnackBar()
    {
        SnackBarQueue *queue = AppContext::instance()->snackBar();
        // Dismissing one message can bring up the next in the queue, so this repeats until none is
        // showing.
        while (queue->showing())
            queue->dismiss();
    }

    // Writes the entry straight to storage and returns a copy, which a test can change and put
    // back under the same id to replace it.
    CatalogService service(std::string name, double price, double hours, bool active = true,
                           std::int64_t sortOrder = 0)
    {
        CatalogService s;
        s.id = nextId();
        s.name = std::move(name);
        // Reads s.name because the parameter was moved from on the line above.
        s.description = "About " + s.name;
        s.basePrice = price;
        s.estimatedHours = hours;
        s.active = active;
        s.sortOrder = sortOrder;
        s.createdAt = s.updatedAt = Stamp(kNow, false);
        storage->put("service_catalog", s.id, s.toJson());
        // Storage alone does not update the lists; this reload makes the entry visible, also to a
        // view model that already exists.
        container->refreshAll();
        return s;
    }

    // A client with one property and two services, chosen in the form.
    struct Ready
    {
        Client client;
        Property property;
        CatalogService regular, deep;
    };
    // Leaves the form ready to submit. The order matters: the records must be in the lists before
    // they can be picked by index, and the client is picked before the property because
    // selectClient() clears the property.
    Ready ready(BookingViewModel &vm)
    {
        Ready r{client("Ann", "Lee"), {}, {}, {}};
        r.property = property(r.client.id, "Lake House");
        store(r.client, r.property);
        r.regular = service("Regular Clean", 120, 2, true, 0);
        r.deep = service("Deep Clean", 200, 4, true, 1);
        vm.selectClient(0);
        vm.selectProperty(0);
        // Index 1 is Deep Clean, since the sort orders 0 and 1 put Regular Clean first.
        vm.selectService(1);
        return r;
    }
};

TEST_F(Booking, ServiceTypeFromTheNameFirstKeywordWins)
{
    // The last rows fix the precedence. "Turnover DEEP clean" holds two keywords and gives
    // deepClean, whatever their order in the name; "Postal office" matches on "post" alone; a name
    // without a keyword, even an empty one, falls back to standardClean.
    const std::pair<const char *, ServiceType> table[] = {
        // The seven default entries.
        {"Regular Clean", ServiceType::standardClean},
        {"Deep Clean", ServiceType::deepClean},
        {"Move-In/Out Clean", ServiceType::moveInOut},
        {"Window Cleaning", ServiceType::windowCleaning},
        {"Post Construction", ServiceType::postConstruction},
        {"Carpet Cleaning", ServiceType::carpetCleaning},
        {"Turnover Clean", ServiceType::turnoverClean},
        // Order, case and partial words.
        {"Turnover DEEP clean", ServiceType::deepClean},
        {"Window and carpet", ServiceType::windowCleaning},
        {"Postal office", ServiceType::postConstruction},
        {"Construction site", ServiceType::postConstruction},
        {"Sparkle", ServiceType::standardClean},
        {"", ServiceType::standardClean},
    };
    for (const auto &[name, type] : table)
        EXPECT_EQ(BookingViewModel::mapToServiceType(QString::fromUtf8(name)), type) << name;
}

TEST_F(Booking, TimeWindowRoundsToTheMinuteAndRunsPastMidnight)
{
    struct Case
    {
        int hour, minute;
        double hours;
        const char *window;
    };
    // The end is start plus length in whole minutes: 4.1 h is just under 246 minutes, and cutting
    // it off instead of rounding would give 13:05. Hours are not wrapped at midnight, so 23:00
    // plus two hours reads 25:00.
    const Case table[] = {
        {9, 0, 2.0, "09:00-11:00"},
        {9, 30, 2.5, "09:30-12:00"},
        {9, 0, 4.1, "09:00-13:06"}, // 245.99999… minutes
        {8, 5, 1.0 / 3, "08:05-08:25"},
        {23, 0, 2.0, "23:00-25:00"},
        {22, 30, 3.0, "22:30-25:30"},
        {0, 0, 0.0, "00:00-00:00"},
    };
    for (const Case &c : table)
        EXPECT_EQ(BookingViewModel::timeSlot(c.hour, c.minute, c.hours), c.window) << c.window;
}

TEST_F(Booking, HoursTextIsTheShortestDecimalWithAFraction)
{
    // The text is the shortest one that reads back as the same double, so 0.1 + 0.2 shows all its
    // digits, while whole numbers still get ".0".
    const std::pair<double, const char *> table[] = {
        {2.0, "2.0h"}, {2.5, "2.5h"}, {1.5, "1.5h"}, {10.0, "10.0h"}, {4.1, "4.1h"},
        {0.1 + 0.2, "0.30000000000000004h"}, {0.0, "0.0h"},
    };
    for (const auto &[hours, text] : table)
        EXPECT_EQ(screens::hoursText(hours), text) << text;
}

TEST_F(Booking, NoClientsWhateverTheCatalogHolds)
{
    service("Regular Clean", 120, 2);
    BookingViewModel vm(*container, clock);
    EXPECT_FALSE(vm.hasClients());
    EXPECT_TRUE(vm.hasServices());

    // The view model was built before this client was stored, so the check also shows that it
    // follows list changes.
    store(client("Ann", "Lee"));
    EXPECT_TRUE(vm.hasClients());
}

TEST_F(Booking, StartsEmptyOnTomorrowAtNine)
{
    const Client bob = client("Bob", "Stone");
    const Client ann = client("Ann", "Lee"); // newer: listed first
    store(bob, ann);
    BookingViewModel vm(*container, clock);

    const QVariantList clients = vm.clients();
    ASSERT_EQ(clients.size(), 2);
    EXPECT_EQ(clients[0].toMap().value("text"), "Ann Lee");
    EXPECT_EQ(clients[0].toMap().value("value"), QString::fromStdString(ann.id));
    EXPECT_EQ(vm.clientIndex(), -1);
    EXPECT_FALSE(vm.hasClient());
    EXPECT_TRUE(vm.properties().isEmpty());
    EXPECT_FALSE(vm.hasServices());
    EXPECT_FALSE(vm.showSummary());
    EXPECT_FALSE(vm.canSubmit());
    // The form opens on the day after the clock's date, not on today.
    EXPECT_EQ(vm.date(), QDate(2025, 3, 6)); // the clock reads Mar 5, 14:07
    EXPECT_EQ(vm.dateText(), "Thu, Mar 6, 2025");
    EXPECT_EQ(vm.startTimeText(), "9:00 AM");
    // Without a service the window would use two hours.
    EXPECT_EQ(vm.summaryTime(), "09:00-11:00");
    // The pickable range starts today, although the form proposes tomorrow, and ends on the same
    // date one year later.
    EXPECT_EQ(vm.firstPickableIso(), "2025-03-05");
    EXPECT_EQ(vm.lastPickableIso(), "2026-03-05");
}

TEST_F(Booking, TomorrowIsTheNextCalendarDayAcrossAClockChange)
{
    // 23:30 on Sat, Mar 8, 2025 in New York; clocks go forward at 02:00 on the 9th, so 24 hours
    // later is already Mar 10, 00:30.
    clock.set(Stamp::fromLocal(2025, 3, 8, 23, 30).micros());
    // The proposed date is worked out when the view model is built, so each clock setting needs a
    // new one.
    BookingViewModel vm(*container, clock);
    EXPECT_EQ(vm.date(), QDate(2025, 3, 9));
    // Nine o'clock is meant as local wall time on the chosen day, so the hour lost that night does
    // not shift it.
    EXPECT_EQ(vm.scheduledDate().toIso(), "2025-03-09T09:00:00.000");

    // And back in November (the day of the change has 25 hours).
    clock.set(Stamp::fromLocal(2025, 11, 1, 23, 30).micros());
    BookingViewModel autumn(*container, clock);
    // Here 24 hours later would be 22:30 on Nov 2, so both ways of counting agree on the date; in
    // March they do not.
    EXPECT_EQ(autumn.date(), QDate(2025, 11, 2));
    EXPECT_EQ(autumn.lastPickableIso(), "2026-11-01");
}

TEST_F(Booking, PropertyStepFollowsTheClient)
{
    const Client ann = client("Ann", "Lee");
    const Client bob = client("Bob", "Stone");
    Property lake = property(ann.id, "Lake House");
    lake.address = "1 Shore Rd";
    const Property shop = property(bob.id, "Shop");
    const Property cabin = property(ann.id, "Cabin"); // newer: listed first
    store(ann, bob, lake, shop, cabin);
    BookingViewModel vm(*container, clock);
    QSignalSpy form(&vm, &BookingViewModel::formChanged);

    // Indexes refer to the displayed order, newest first, so Ann, who was created first, is at 1.
    vm.selectClient(1); // Ann (Bob is newer)
    EXPECT_TRUE(vm.hasClient());
    const QVariantList props = vm.properties();
    ASSERT_EQ(props.size(), 2);
    EXPECT_EQ(props[0].toMap().value("text"), "Cabin \u2014 1 Main St");
    EXPECT_EQ(props[1].toMap().value("text"), "Lake House \u2014 1 Shore Rd");
    EXPECT_EQ(props[1].toMap().value("value"), QString::fromStdString(lake.id));
    vm.selectProperty(1);
    EXPECT_EQ(vm.propertyIndex(), 1);
    // Each of the two selections has to announce a change; extra signals are allowed.
    EXPECT_GE(form.count(), 2);

    // Another client, or the same one again, clears the property.
    vm.selectClient(0);
    EXPECT_EQ(vm.propertyIndex(), -1);
    EXPECT_EQ(vm.properties().size(), 1);
    vm.selectProperty(0);
    vm.selectClient(0);
    // Picking the client that is already chosen counts as a new choice and clears the property
    // too.
    EXPECT_EQ(vm.propertyIndex(), -1);

    // A client without properties can never be booked.
    const Client cy = client("Cy", "Moss");
    store(cy);
    service("Regular Clean", 120, 2);
    vm.selectClient(0);
    vm.selectService(0);
    EXPECT_TRUE(vm.hasClient());
    EXPECT_FALSE(vm.hasProperties());
    EXPECT_FALSE(vm.canSubmit());
    // The list is empty, so index 0 is out of range and is ignored.
    vm.selectProperty(0);
    EXPECT_EQ(vm.propertyIndex(), -1);
}

TEST_F(Booking, OnlyActiveServicesAreOfferedAndTheChosenOneIsSummarised)
{
    const CatalogService regular = service("Regular Clean", 120, 2, true, 0);
    service("Retired", 90, 1, false, 1);
    const CatalogService windows = service("Window Cleaning", 80.5, 1.5, true, 2);
    BookingViewModel vm(*container, clock);
    const MapListModel &m = *vm.services();

    EXPECT_EQ(column(m, "name"), QStringList({"Regular Clean", "Window Cleaning"}));
    // Service cards round to whole dollars, so 80.50 shows as $81, while the summary further down
    // keeps the cents.
    EXPECT_EQ(column(m, "priceText"), QStringList({"$120", "$81"}));
    EXPECT_EQ(column(m, "hoursText"), QStringList({"2.0h", "1.5h"}));
    EXPECT_EQ(column(m, "description")[0], "About Regular Clean");
    EXPECT_EQ(column(m, "selected"), QStringList({"false", "false"}));

    // The index counts the offered services only. The inactive entry between the two is skipped,
    // so 1 means Window Cleaning.
    vm.selectService(1);
    EXPECT_EQ(column(m, "selected"), QStringList({"false", "true"}));
    EXPECT_TRUE(vm.showSummary());
    EXPECT_EQ(vm.summaryService(), "Window Cleaning");
    EXPECT_EQ(vm.dateText(), "Thu, Mar 6, 2025");
    EXPECT_EQ(vm.summaryTime(), "09:00-10:30");
    EXPECT_EQ(vm.summaryDuration(), "1.5h");
    EXPECT_EQ(vm.summaryPrice(), "$80.50");

    // Date and time come from the pickers; anything out of range is ignored.
    vm.setDateIso("2025-03-20");
    vm.setStartTime(22, 45);
    // These three calls must leave the values set just before in place: an unreadable date, an
    // hour above 23 and a minute above 59.
    vm.setDateIso("not a date");
    vm.setStartTime(24, 0);
    vm.setStartTime(7, 60);
    EXPECT_EQ(vm.dateText(), "Thu, Mar 20, 2025");
    EXPECT_EQ(vm.startTimeText(), "10:45 PM");
    // 22:45 plus 1.5 hours is 24:15, past midnight but still counted from the chosen day.
    EXPECT_EQ(vm.summaryTime(), "22:45-24:15");

    // The chosen service leaves the catalog: nothing is chosen then.
    storage->put("service_catalog", windows.id, [&] {
        // Works on a copy with the same id, so the put replaces the stored entry instead of adding
        // one.
        CatalogService off = windows;
        off.active = false;
        return off.toJson();
    }());
    container->refreshAll();
    EXPECT_FALSE(vm.showSummary());
    // The remaining service does not inherit the selection, although it is now the only row.
    EXPECT_EQ(column(m, "selected"), QStringList({"false"}));

    // None active: the "No services configured" state.
    storage->remove("service_catalog", regular.id);
    container->refreshAll();
    EXPECT_FALSE(vm.hasServices());
}

TEST_F(Booking, SubmitStoresTheChosenMomentAndHandsOverTheConfirmation)
{
    BookingViewModel vm(*container, clock);
    const Ready r = ready(vm);
    vm.setDateIso("2025-03-20");
    vm.setStartTime(14, 30);
    vm.setNotes("  "); // blanks are kept as typed
    ASSERT_TRUE(vm.canSubmit());

    // While the write and the list reload run, the form counts as submitting and a second
    // submit is refused.
    int reloads = 0;
    // This runs inside submit(), when the job list reports its reload. If the nested submit() were
    // accepted, it would write a second job and trigger another reload, which the two counts below
    // would show.
    QObject::connect(&container->jobList(), &ListHolderBase::changed, &vm, [&] {
        ++reloads;
        EXPECT_TRUE(vm.submitting());
        EXPECT_FALSE(vm.canSubmit());
        vm.submit();
    });
    QSignalSpy booked(&vm, &BookingViewModel::booked);
    // Moving the clock shows that the stored moment comes from the form's date and time and not
    // from the time of submitting.
    clock.advance(kDay); // booked a day after the form opened, at another time of day
    vm.submit();

    EXPECT_EQ(reloads, 1);
    ASSERT_EQ(container->jobList().size(), 1u);
    const Job &job = *container->jobList().list()[0];
    EXPECT_EQ(job.clientId, r.client.id);
    EXPECT_EQ(job.propertyId, r.property.id);
    EXPECT_EQ(job.scheduledDate.toIso(), "2025-03-20T14:30:00.000");
    // 14:30 plus the service's 4 hours.
    EXPECT_EQ(job.scheduledTime, "14:30-18:30");
    EXPECT_EQ(job.estimatedHours, 4.0);
    EXPECT_EQ(job.serviceType, ServiceType::deepClean);
    EXPECT_EQ(job.clientNotes, std::optional<std::string>("  "));
    EXPECT_EQ(job.status, JobStatus::scheduled);
    EXPECT_TRUE(job.assignedCleanerIds.empty());
    EXPECT_TRUE(job.checklist.empty());

    ASSERT_EQ(booked.count(), 1);
    const QVariantMap page = booked.at(0).at(0).toMap();
    EXPECT_EQ(page.value("serviceName"), "Deep Clean");
    EXPECT_EQ(page.value("price").toDouble(), 200.0);
    // The confirmation gets the job as JSON text, so reading it back must give exactly what was
    // stored.
    EXPECT_EQ(Job::fromJsonText(page.value("jobJson").toString().toStdString()).toJson(),
              job.toJson());

    // The form keeps every entry.
    EXPECT_FALSE(vm.submitting());
    EXPECT_TRUE(vm.canSubmit());
    EXPECT_EQ(vm.clientIndex(), 0);
    EXPECT_EQ(vm.propertyIndex(), 0);
    EXPECT_EQ(vm.summaryService(), "Deep Clean");
    EXPECT_EQ(vm.notes(), "  ");

    // An empty field stores no notes.
    vm.setNotes("");
    vm.submit();
    ASSERT_EQ(container->jobList().size(), 2u);
    // The list order is not relied on: the second job is found as the one whose id differs from
    // the first.
    for (const auto &j : container->jobList().list())
        if (j->id != job.id)
            EXPECT_FALSE(j->clientNotes.has_value());
}

TEST_F(Booking, NothingIsWrittenWithoutClientPropertyAndService)
{
    BookingViewModel vm(*container, clock);
    ready(vm);
    // Client and service stay chosen, so the missing property alone has to stop submit().
    vm.selectClient(0); // clears the property
    QSignalSpy booked(&vm, &BookingViewModel::booked);
    vm.submit();
    EXPECT_EQ(booked.count(), 0);
    EXPECT_EQ(container->jobList().size(), 0u);
}

// Keeps the store's files from growing while it lives: writes then fail with EFBIG.
class FullDisk
{
public:
    explicit FullDisk(const std::filesystem::path &file)
    {
        // By default SIGXFSZ ends the process when a write passes the size limit. With the signal
        // ignored, the write returns an error that the code under test can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        // The limit is the file's present size, so what is there can stay but nothing can be
        // appended. The file must exist, or file_size() throws. Only the soft limit is lowered,
        // which lets the destructor raise it again without special rights.
        limit.rlim_cur = static_cast<rlim_t>(std::filesystem::file_size(file));
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit applies to every file the process writes, so an instance should live only as long
    // as the write it is meant to stop.
    ~FullDisk() { setrlimit(RLIMIT_FSIZE, &m_old); }

private:
    rlimit m_old{};
};

TEST_F(Booking, AFailedWriteKeepsTheFormAndSaysWhy)
{
    BookingViewModel vm(*container, clock);
    ready(vm);
    vm.setNotes("Gate code 12");
    QSignalSpy booked(&vm, &BookingViewModel::booked);
    QSignalSpy reloads(&container->jobList(), &ListHolderBase::changed);
    SnackBarQueue *snack = AppContext::instance()->snackBar();
    {
        // The inner block ends the limit right after submit(), before the checks and the second
        // attempt.
        FullDisk full(storage->directory() / "jobs.box");
        vm.submit();
    }
    EXPECT_EQ(booked.count(), 0);
    // A failed write must not reload the list either, so nothing on screen suggests that the job
    // exists.
    EXPECT_EQ(reloads.count(), 0);
    EXPECT_EQ(container->jobList().size(), 0u);
    ASSERT_TRUE(snack->showing());
    EXPECT_TRUE(snack->text().startsWith("Booking failed: ")) << snack->text().toStdString();
    // This is the system's own text for EFBIG, which shows that the real cause reaches the user.
    EXPECT_TRUE(snack->text().contains("File too large")) << snack->text().toStdString();
    EXPECT_FALSE(vm.submitting());
    EXPECT_TRUE(vm.canSubmit());
    EXPECT_EQ(vm.notes(), "Gate code 12");
    EXPECT_EQ(vm.summaryService(), "Deep Clean");

    // With room again the same entries book.
    vm.submit();
    EXPECT_EQ(booked.count(), 1);
    EXPECT_EQ(container->jobList().size(), 1u);
}

TEST_F(Booking, ListsChangingUnderTheFormDropVanishedChoices)
{
    BookingViewModel vm(*container, clock);
    const Ready r = ready(vm);
    ASSERT_TRUE(vm.canSubmit());

    // A newer client moves Ann down the list; she stays chosen.
    store(client("Bob", "Stone"));
    // The choice is held by record and not by position: Bob, being newer, takes index 0 and Ann
    // moves to 1, still with her property.
    EXPECT_EQ(vm.clientIndex(), 1);
    EXPECT_EQ(vm.propertyIndex(), 0);

    erase("properties", r.property.id);
    // The chosen property is gone from the list, so the index falls back to -1 and the form cannot
    // be submitted, while the client stays chosen.
    EXPECT_EQ(vm.propertyIndex(), -1);
    EXPECT_FALSE(vm.hasProperties());
    EXPECT_FALSE(vm.canSubmit());

    erase("clients", r.client.id);
    EXPECT_EQ(vm.clientIndex(), -1);
    EXPECT_FALSE(vm.hasClient());
}

// Builds on Booking for its form setup and for the snack bar clearing, which the copy test depends
// on.
class Confirmation : public Booking
{
protected:
    // Sets every field the details show to fixed values. The ids are placeholders, since the
    // confirmation works from the job's JSON and looks nothing up.
    Job bookedJob(std::optional<std::string> notes)
    {
        Job j = job("c", "p", JobStatus::scheduled);
        j.jobNumber = "JOB-2025-123456";
        j.scheduledDate = Stamp::fromLocal(2025, 3, 20, 14, 30);
        j.scheduledTime = "14:30-18:30";
        j.estimatedHours = 4.0;
        j.clientNotes = std::move(notes);
        return j;
    }
    static QString json(const Job &j) { return QString::fromStdString(j.toJson().dump()); }
};

TEST_F(Confirmation, DetailsAndTheNotesRowOnlyWithNotes)
{
    FakeClipboard clipboard;
    BookingConfirmationViewModel vm(clipboard);
    vm.setJobJson(json(bookedJob("Gate code 12")));
    vm.setServiceName("Deep Clean");
    vm.setPrice(200);

    EXPECT_TRUE(vm.valid());
    EXPECT_EQ(vm.referenceNumber(), "JOB-2025-123456");
    // The same model object is kept through the later setJobJson() calls and its rows change in
    // place, so this reference stays usable.
    const MapListModel &m = *vm.details();
    EXPECT_EQ(column(m, "label"), QStringList({"Service", "Date", "Time", "Est. Duration",
                                               "Est. Price", "Notes"}));
    EXPECT_EQ(column(m, "value"),
              QStringList({"Deep Clean", "Thursday, March 20, 2025", "14:30-18:30", "4.0h",
                           "$200.00", "Gate code 12"}));
    EXPECT_EQ(column(m, "iconName")[5], "notes");

    // Missing notes and empty notes are treated alike: five rows and no "Notes" label.
    for (std::optional<std::string> none : {std::optional<std::string>(), std::optional<std::string>("")}) {
        vm.setJobJson(json(bookedJob(none)));
        EXPECT_EQ(m.rowCount(), 5);
        EXPECT_FALSE(column(m, "label").contains("Notes"));
    }

    // Text that cannot be parsed also clears the details of the job shown before, and copying then
    // leaves the clipboard untouched.
    vm.setJobJson("{not json");
    EXPECT_FALSE(vm.valid());
    EXPECT_EQ(m.rowCount(), 0);
    vm.copyReference();
    EXPECT_EQ(clipboard.writes(), 0);
}

TEST_F(Confirmation, CopyPutsTheReferenceOnTheClipboardAndSaysSoBriefly)
{
    FakeClipboard clipboard;
    BookingConfirmationViewModel vm(clipboard);
    vm.setJobJson(json(bookedJob(std::nullopt)));
    vm.copyReference();

    EXPECT_EQ(clipboard.text(), "JOB-2025-123456");
    SnackBarQueue *snack = AppContext::instance()->snackBar();
    EXPECT_EQ(snack->text(), "Reference number copied");
    EXPECT_EQ(snack->currentDurationMs(), 2000);
}

TEST_F(Confirmation, WaysBack)
{
    FakeClipboard clipboard;
    BookingConfirmationViewModel vm(clipboard);
    // The signals come from process-wide objects, so the spies are created before the calls and
    // count only what happens in this test.
    QSignalSpy popAll(AppContext::instance(), &AppContext::popToShellRequested);
    QSignalSpy popOne(AppContext::instance(), &AppContext::popRequested);
    QSignalSpy section(&SectionRequests::instance(), &SectionRequests::sectionRequested);

    vm.bookAnother();
    // Booking another goes back a single page, to the form underneath.
    EXPECT_EQ(popOne.count(), 1);
    EXPECT_EQ(popAll.count(), 0);

    vm.backToDashboard();
    // Going to the dashboard takes both steps: leave all pages down to the shell, then ask it for
    // section 0.
    EXPECT_EQ(popAll.count(), 1);
    ASSERT_EQ(section.count(), 1);
    EXPECT_EQ(section.at(0).at(0).toInt(), 0);
}

TEST_F(Confirmation, ShowsWhatTheFormBooked)
{
    BookingViewModel form(*container, clock);
    ready(form);
    QVariantMap page;
    // The map is copied out while submit() runs; the signal arrives before submit() returns, so it
    // can be checked right after.
    QObject::connect(&form, &BookingViewModel::booked, [&](const QVariantMap &p) { page = p; });
    form.submit();
    ASSERT_FALSE(page.isEmpty());

    FakeClipboard clipboard;
    BookingConfirmationViewModel vm(clipboard);
    vm.setJobJson(page.value("jobJson").toString());
    vm.setServiceName(page.value("serviceName").toString());
    vm.setPrice(page.value("price").toDouble());
    EXPECT_EQ(vm.referenceNumber().toStdString(), container->jobList().list()[0]->jobNumber);
    EXPECT_TRUE(vm.referenceNumber().startsWith("JOB-2025-"));
    // The form's defaults carry through: tomorrow, Mar 6, at 9:00 plus Deep Clean's 4 hours gives
    // 09:00-13:00. No notes were entered, so there are five values.
    EXPECT_EQ(column(*vm.details(), "value"),
              QStringList({"Deep Clean", "Thursday, March 6, 2025", "09:00-13:00", "4.0h",
                           "$200.00"}));
}

} // namespace
} // namespace scrubline::testing
