// The demo business around a FixedClock day, clearing all data, and hoursFromTime.
// TZ=America/New_York.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <regex>
#include <set>

#include "core/storage/storage_service.h"
#include "services/cleaner_service.h"
#include "services/client_service.h"
#include "services/demo_data_service.h"
#include "services/invoice_service.h"
#include "services/job_service.h"
#include "services/property_service.h"
#include "services/service_catalog_service.h"
#include "support/temp_dir.h"

using namespace scrubline;

namespace {

// 2025-03-05T14:07:09.123 local (EST); summer time starts on 2025-03-09.
constexpr std::int64_t kStart = 1741201629123000;

// Each test gets a new store in its own temp folder and a clock that stands at kStart, so dates
// relative to "now" can be written out as constants.
class DemoData : public ::testing::Test
{
protected:
    DemoData() : storage(std::make_unique<StorageService>(dir.path(), [](std::string_view) {}))
    {
        storage->init();
    }

    // Declared before storage on purpose: the store is built with this path and is destroyed
    // before the TempDir.
    TempDir dir;
    FixedClock clock{kStart};
    std::unique_ptr<StorageService> storage;
};

// The records in the order they were written (each service sorts its own way).
template<class T>
std::vector<T> byWriteOrder(const RecordList<T> &list, const std::vector<std::string> &ids)
{
    std::vector<T> out;
    for (const std::string &id : ids)
        for (const auto &r : list)
            if (r->id == id)
                out.push_back(*r);
    return out;
}

TEST_F(DemoData, SeedWritesTheBusinessReadableThroughTheServices)
{
    DemoDataService(*storage, clock).seed();

    // getAll reads every record through its record type: a bad record would throw here.
    const auto clients = ClientService(*storage, clock).getAll();
    const auto properties = PropertyService(*storage, clock).getAll();
    const auto jobs = JobService(*storage, clock).getAll();
    const auto invoices = InvoiceService(*storage, clock).getAll();
    ASSERT_EQ(clients.size(), 15u);
    ASSERT_EQ(properties.size(), 15u);
    ASSERT_EQ(jobs.size(), 15u);
    ASSERT_EQ(invoices.size(), 5u);

    // Sets drop duplicates, so a size of 15 further down proves that the values differ from client
    // to client.
    std::set<std::string> names, emails, phones;
    // Holds plain pointers into the records of clients, so that list must live as long as the map
    // is used.
    std::map<std::string, const Client *> clientById;
    for (const auto &c : clients) {
        names.insert(c->fullName());
        emails.insert(c->email);
        phones.insert(c->phone);
        clientById[c->id] = c.get();
        EXPECT_EQ(c->leadSource, "seed");
        EXPECT_EQ(c->createdAt.toIso(), "2025-03-05T14:07:09.123");
        if (c->clientType == ClientType::commercial)
            EXPECT_TRUE(c->businessName.has_value()) << c->fullName();
        else
            EXPECT_FALSE(c->businessName.has_value()) << c->fullName();
    }
    EXPECT_EQ(names.size(), 15u);
    EXPECT_EQ(emails.size(), 15u);
    for (const auto &[name, mail] : std::map<std::string, std::string>{
             {"Ingrid Ashcombe", "ingrid.ashcombe@example.com"},
             {"Desmond Pryce", "desmond.pryce@example.com"},
             {"Beatrix Hollowell", "beatrix.hollowell@example.com"}}) {
        const auto c = std::find_if(clients.begin(), clients.end(),
                                    [&](const auto &c) { return c->fullName() == name; });
        // Stops the test when the name is missing; the next line would otherwise dereference
        // end().
        ASSERT_NE(c, clients.end()) << name;
        EXPECT_EQ((*c)->email, mail);
    }
    // The set is sorted as text, and the numbers share one format, so its first and last entries
    // are the lowest and the highest: 0101 to 0115.
    EXPECT_EQ(*phones.begin(), "(207) 555-0101");
    EXPECT_EQ(*phones.rbegin(), "(207) 555-0115");

    // Each client has exactly one property; three fixed short-term rental names.
    std::map<std::string, int> propertiesPerClient;
    std::set<std::string> fixedNames;
    for (const auto &p : properties) {
        // Has to come before clientById is indexed: operator[] would add a null pointer for an
        // unknown client, and the name check would follow it.
        ASSERT_TRUE(clientById.count(p->clientId));
        ++propertiesPerClient[p->clientId];
        // The three rentals have names of their own; another property's name must begin with its
        // client's last name.
        if (p->name.find("STR") != std::string::npos)
            fixedNames.insert(p->name);
        else
            EXPECT_EQ(p->name.rfind(clientById[p->clientId]->lastName, 0), 0u) << p->name;
        EXPECT_EQ(p->state, "ME");
    }
    // Fifteen properties spread over fifteen different clients leave exactly one for each.
    EXPECT_EQ(propertiesPerClient.size(), 15u);
    EXPECT_EQ(fixedNames, (std::set<std::string>{"Seaside Cottage STR", "Lake View Retreat STR",
                                                 "Mountain Cabin STR"}));

    const auto settings = storage->getAllSettings();
    EXPECT_EQ(settings.at("businessName"), "Tessaly Cleaning Co.");
    EXPECT_EQ(settings.at("businessPhone"), "(207) 555-0100");
    EXPECT_EQ(settings.at("businessAddress"), "Buxton, ME 04093");
    EXPECT_EQ(settings.at("taxRate"), "0.055");
    EXPECT_NE(settings.at("businessEmail").find('@'), std::string::npos);
}

TEST_F(DemoData, JobsLieAroundTodayAtTheTimeOfDayOfNow)
{
    DemoDataService(*storage, clock).seed();
    const auto jobs = JobService(*storage, clock).getAll(); // earliest first
    ASSERT_EQ(jobs.size(), 15u);

    // Job 11, seven days back, comes first; job 10, six days ahead, last. The last one lies
    // after the change to summer time on March 9 and keeps its wall-clock time.
    EXPECT_EQ(jobs.front()->scheduledDate.toIso(), "2025-02-26T14:07:09.123");
    EXPECT_EQ(jobs.front()->status, JobStatus::completed);
    // A completed demo job counts as finished at its scheduled moment, not at the moment of
    // seeding.
    EXPECT_EQ(jobs.front()->completedAt, jobs.front()->scheduledDate);
    // These six calendar days last 143 hours, since the change to summer time drops one. Adding 6
    // x 24 hours instead would give 15:07:09.123.
    EXPECT_EQ(jobs.back()->scheduledDate.toIso(), "2025-03-11T14:07:09.123");
    EXPECT_EQ(jobs.back()->serviceType, ServiceType::turnoverClean);
    EXPECT_EQ(jobs.back()->scheduledTime, "10:00-12:00");

    int completed = 0, assigned = 0;
    std::set<std::string> numbers;
    const std::regex number("JOB-2025-[0-9]{9}");
    for (const auto &j : jobs) {
        // The estimate must follow from the window, end minus start: 10:00-11:30 gives 1.5 hours
        // and 18:00-21:00 gives 3. A window outside this table stops the test before at() can
        // throw.
        const std::map<std::string, double> hoursOfWindow = {
            {"09:00-11:00", 2.0}, {"13:00-15:00", 2.0}, {"13:00-16:00", 3.0},
            {"10:00-11:30", 1.5}, {"18:00-21:00", 3.0}, {"09:00-13:00", 4.0},
            {"14:00-16:00", 2.0}, {"10:00-12:00", 2.0}, {"18:00-20:00", 2.0}};
        ASSERT_TRUE(hoursOfWindow.count(j->scheduledTime)) << j->scheduledTime;
        EXPECT_EQ(j->estimatedHours, hoursOfWindow.at(j->scheduledTime)) << j->scheduledTime;
        // Strictly before now: a job scheduled for exactly this moment is not past and must not be
        // completed. The clock has not moved since seed(), so both sides use the same "now".
        const bool past = j->scheduledDate < Stamp::nowLocal(clock);
        EXPECT_EQ(j->status == JobStatus::completed, past) << j->scheduledDate.toIso();
        EXPECT_EQ(j->completedAt.has_value(), past);
        completed += j->status == JobStatus::completed;
        assigned += j->status == JobStatus::assigned;
        // Holds for the job with status assigned too: the demo has no cleaners to point to.
        EXPECT_TRUE(j->assignedCleanerIds.empty());
        EXPECT_TRUE(std::regex_match(j->jobNumber, number)) << j->jobNumber;
        numbers.insert(j->jobNumber);
    }
    EXPECT_EQ(completed, 5);
    EXPECT_EQ(assigned, 1);
    // The clock stands still during seed(), so a number made from the time alone would be the same
    // for each job.
    EXPECT_EQ(numbers.size(), 15u) << "demo job numbers must differ";
    // The window 10:00-11:30 is the one job of an hour and a half.
    EXPECT_EQ(std::count_if(jobs.begin(), jobs.end(),
                            [](const auto &j) { return j->estimatedHours == 1.5; }),
              1);
}

TEST_F(DemoData, InvoicesBillTheCompletedJobsWithPaymentsOnThePaidOnes)
{
    DemoDataService(*storage, clock).seed();
    const auto jobs = JobService(*storage, clock).getAll();
    // Points into the records of jobs, which must stay alive while the invoices are checked.
    std::map<std::string, const Job *> jobById;
    for (const auto &j : jobs)
        jobById[j->id] = j.get();

    const auto invoices = InvoiceService(*storage, clock).getAll();
    ASSERT_EQ(invoices.size(), 5u);
    std::map<InvoiceStatus, int> byStatus;
    std::set<std::string> numbers;
    double due = 0.0;
    for (const auto &inv : invoices) {
        ++byStatus[inv->status];
        numbers.insert(inv->invoiceNumber);
        // Tests that the optional is set before reading it, and that the job is known before the
        // next line follows its pointer.
        ASSERT_TRUE(inv->jobId && jobById.count(*inv->jobId));
        const Job &job = *jobById[*inv->jobId];
        EXPECT_EQ(job.status, JobStatus::completed);
        EXPECT_EQ(job.clientId, inv->clientId);
        ASSERT_EQ(inv->lineItems.size(), 1u);
        EXPECT_EQ(inv->lineItems[0].description, "Cleaning service");
        // subtotal -> tax and total at 5.5 %.
        const std::map<double, std::pair<double, double>> billed = {{150.0, {8.25, 158.25}},
                                                                    {200.0, {11.0, 211.0}},
                                                                    {350.0, {19.25, 369.25}},
                                                                    {300.0, {16.5, 316.5}}};
        // The subtotal is looked up by exact equality, which works because these amounts have
        // exact binary forms. Tax and total are products and sums, so they are compared with a
        // small tolerance: 350 x 0.055 = 19.25, total 369.25.
        ASSERT_TRUE(billed.count(inv->subtotal)) << inv->subtotal;
        EXPECT_DOUBLE_EQ(inv->tax, billed.at(inv->subtotal).first);
        EXPECT_DOUBLE_EQ(inv->total, billed.at(inv->subtotal).second);
        if (inv->status == InvoiceStatus::paid) {
            ASSERT_EQ(inv->payments.size(), 1u);
            EXPECT_EQ(inv->payments[0].invoiceId, inv->id);
            EXPECT_EQ(inv->payments[0].paymentMethod, PaymentMethod::check);
            EXPECT_EQ(inv->amountDue(), 0.0);
            EXPECT_LT(inv->dueDate, Stamp::nowLocal(clock));
        } else {
            EXPECT_TRUE(inv->payments.empty());
            EXPECT_EQ(inv->amountDue(), inv->total);
            // Unpaid invoices fall due later than now and paid ones earlier, so none of the five
            // is both unpaid and past its due date.
            EXPECT_GT(inv->dueDate, Stamp::nowLocal(clock));
        }
        due += inv->amountDue();
    }
    EXPECT_EQ(byStatus[InvoiceStatus::paid], 2);
    EXPECT_EQ(byStatus[InvoiceStatus::sent], 2);
    EXPECT_EQ(byStatus[InvoiceStatus::draft], 1);
    EXPECT_EQ(numbers.size(), 5u);
    // The two sent invoices and the draft, 896.75 together; the paid ones add 0.
    EXPECT_DOUBLE_EQ(due, 211.0 + 369.25 + 316.5);
}

TEST_F(DemoData, SeedWritesNothingWhenAClientExistsAndEverythingOtherwise)
{
    DemoDataService demo(*storage, clock);
    // Only clients count: a store with a cleaner and a job still gets the whole set.
    CleanerService(*storage, clock).create({.firstName = "Ana", .lastName = "Ruiz"});
    JobService(*storage, clock)
        .create({.clientId = "c",
                 .propertyId = "p",
                 .serviceType = ServiceType::custom,
                 .scheduledDate = Stamp(),
                 .scheduledTime = "09:00-10:00",
                 .estimatedHours = 1.0});
    // A cleaner and a job are stored by now, but hasData() looks for clients.
    EXPECT_FALSE(demo.hasData());
    demo.seed();
    EXPECT_TRUE(demo.hasData());
    // The fifteen demo jobs are added beside the one already there: seed() does not clear the
    // store first.
    EXPECT_EQ(storage->getAll("jobs").size(), 16u);

    // The place where the box's next write would go. If it is unchanged after the second seed(),
    // not even an identical record was written again.
    const auto appended = storage->boxFor("clients").appendPosition();
    demo.seed();
    EXPECT_EQ(storage->getAll("clients").size(), 15u);
    EXPECT_EQ(storage->boxFor("clients").appendPosition(), appended);
    EXPECT_EQ(storage->getAll("jobs").size(), 16u);
}

TEST_F(DemoData, ClearAllEmptiesTheRecordsRefillsTheCatalogAndKeepsSettings)
{
    DemoDataService demo(*storage, clock);
    demo.seed();
    // The demo itself has no notes or cleaners, so one of each is added; without them the loop
    // below would find those two collections empty whatever clearAll() did.
    storage->put("notes", "n", Json{{"id", "n"}});
    CleanerService(*storage, clock).create({.firstName = "Ana", .lastName = "Ruiz"});
    ServiceCatalogService catalog(*storage, clock);
    catalog.create("Own service", "", 10.0, 1.0, 99);
    const auto settings = storage->getAllSettings();

    demo.clearAll();

    for (const char *name : {"clients", "properties", "jobs", "invoices", "notes", "cleaners"})
        EXPECT_TRUE(storage->getAll(name).empty()) << name;
    // A fresh store's catalog: the seven defaults, the user's own entry gone.
    const auto entries = catalog.getAll();
    // catalog was created before clearAll() and must show the refilled list, not the entries it
    // knew earlier.
    ASSERT_EQ(entries.size(), 7u);
    EXPECT_EQ(entries.front()->name, "Regular Clean");
    EXPECT_EQ(storage->getAllSettings(), settings);
    EXPECT_FALSE(demo.hasData());
}

TEST_F(DemoData, LoadReplacesWhatTheStoreHeld)
{
    ClientService(*storage, clock)
        .create({.email = "a@b.c",
                 .firstName = "Own",
                 .lastName = "Client",
                 .phone = "1",
                 .clientType = ClientType::residential});
    // seed() would write nothing here because a client exists; load() has to remove that client
    // first.
    DemoDataService(*storage, clock).load();
    const auto clients = ClientService(*storage, clock).getAll();
    ASSERT_EQ(clients.size(), 15u);
    // A surviving "Own Client" would make the count 16 and would not carry the demo's lead source.
    for (const auto &c : clients)
        EXPECT_EQ(c->leadSource, "seed");
}

TEST(HoursFromTime, ReadsTheWindowOrFallsBackToTwoHours)
{
    // A window is read when it has exactly one "-" and, on each side, exactly one ":" between
    // plain digits; a leading zero is not needed, so 9:15-9:45 gives 0.5. Blanks, letters, a
    // missing side or an hour too large for a 32-bit int give the fallback of 2 hours. No valid
    // window in the table lasts 2 hours, so the fallback cannot be mistaken for a result.
    const struct
    {
        const char *window;
        double hours;
    } cases[] = {
        {"10:00-11:30", 1.5},
        {"09:00-13:00", 4.0},
        {"9:15-9:45", 0.5},
        {"18:00-21:00", 3.0},
        {"11:00-10:00", -1.0}, // not clamped: the window's own difference
        {"10:00", 2.0},        // no "-"
        {"", 2.0},
        {"10:00-", 2.0},
        {"-11:00", 2.0},
        {"10-11", 2.0}, // no ":"
        {"10:00-11:30-12:00", 2.0},
        {"10:00:00-11:00", 2.0},
        {"ab:00-11:00", 2.0},
        {"10:00-11:3x", 2.0},
        {" 10:00-11:00", 2.0},
        {"99999999999:00-1:00", 2.0},
    };
    // The window is printed in quotes on failure, so that the empty text and the one with a
    // leading blank can be recognised.
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(DemoDataService::hoursFromTime(c.window), c.hours)
            << '"' << c.window << '"';
}

} // namespace
