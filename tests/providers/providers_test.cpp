// The state container and the six list holders over a real store.
// TZ=America/New_York.
#include <gtest/gtest.h>

#include <memory>

#include "core/storage/errors.h"
#include "providers/providers.h"
#include "providers/list_holders.h"
#include "services/backup_service.h"
#include "services/demo_data_service.h"
#include "services/sync/sync_service.h"
#include "support/temp_dir.h"

using namespace scrubline;

namespace {

// Exercises the container and its holders against a StorageService on a temporary directory, with
// time coming from one FixedClock. Tests write either through a holder, which writes and then
// reloads its own list, or straight through a service, which leaves the holders as they were until
// refresh or refreshAll. The changed() counter from count shows how often a holder published, so
// tests can tell a reload from a call that did nothing or threw. The order matters throughout: a
// holder obtained after a service write already shows it, one obtained before does not.
constexpr std::int64_t kStart = 1741201629123000; // 2025-03-05T14:07:09.123 local

// The container works on the storage, sync and clock owned here, so they are declared before it.
// Members are destroyed in reverse order, which takes the container and its holders down first,
// then sync, then storage, and the directory last.
class Holders : public ::testing::Test
{
protected:
    Holders()
    {
        // Storage is initialised before anything is built on it. The empty lambda drops whatever
        // text the service reports.
        storage = std::make_unique<StorageService>(dir.path(), [](std::string_view) {});
        storage->init();
        sync = std::make_unique<SyncService>(*storage);
        container = std::make_unique<AppContainer>(*storage, *sync, clock);
    }

    // Counts changed() of a holder.
    static std::shared_ptr<int> count(ListHolderBase &holder)
    {
        // The lambda holds its own share of the counter, so the connection stays valid even if a
        // test lets go of the returned pointer. Signals sent before this call are not counted, so
        // where a test calls count decides what its numbers mean.
        auto n = std::make_shared<int>(0);
        QObject::connect(&holder, &ListHolderBase::changed, [n] { ++*n; });
        return n;
    }

    TempDir dir;
    FixedClock clock{kStart};
    std::unique_ptr<StorageService> storage;
    std::unique_ptr<SyncService> sync;
    std::unique_ptr<AppContainer> container;
};

// Both clients are stored before the holder is first asked for, so a full list without any refresh
// call shows that the first read loads it.
TEST_F(Holders, FirstReadReturnsTheStoredListWithoutRefresh)
{
    ClientService direct(*storage, clock);
    const Client a = direct.create({.email = "a@x",
                                    .firstName = "A",
                                    .lastName = "",
                                    .phone = "1",
                                    .clientType = ClientType::residential});
    // Ten microseconds separate the two creation times. The list is expected newest first, so b
    // comes before a; with equal stamps the order would not follow from time.
    clock.advance(10);
    const Client b = direct.create({.email = "b@x",
                                    .firstName = "B",
                                    .lastName = "",
                                    .phone = "2",
                                    .businessName = "B Inc",
                                    .clientType = ClientType::commercial});

    ClientListNotifier &clients = container->clientList();
    ASSERT_EQ(clients.size(), 2u);
    EXPECT_EQ(clients.list()[0]->id, b.id);
    EXPECT_EQ(clients.list()[1]->id, a.id);
    EXPECT_FALSE(clients.error());
    EXPECT_EQ(clients.collection(), "clients");
    // Created once, kept for the run.
    EXPECT_EQ(&container->clientList(), &clients);
    EXPECT_EQ(&container->jobService(), &container->jobService());
    EXPECT_EQ(&container->storage(), storage.get());
    EXPECT_EQ(&container->syncService(), sync.get());
}

// Follows one holder after another through add, update and remove. Every expectation reads the
// holder's list right after the call, so it fails if an operation writes but does not reload.
TEST_F(Holders, OperationsWriteThenRefresh)
{
    ClientListNotifier &clients = container->clientList();
    PropertyListNotifier &properties = container->propertyList();
    auto clientChanges = count(clients);
    auto propertyChanges = count(properties);

    clients.add({.email = "Ann@X.com",
                 .firstName = "Ann",
                 .lastName = "Lee",
                 .phone = "555",
                 .clientType = ClientType::residential});
    ASSERT_EQ(clients.size(), 1u);
    EXPECT_EQ(clients.list()[0]->email, "ann@x.com");
    EXPECT_EQ(*clientChanges, 1);
    // Copied as a string, because the list is reloaded by each later operation and the id is still
    // needed after the client is gone.
    const std::string clientId = clients.list()[0]->id;

    properties.add({.clientId = clientId,
                    .name = "Home",
                    .address = "1 Main",
                    .city = "Portland",
                    .state = "ME",
                    .zipCode = "04101",
                    .propertyType = PropertyType::condo,
                    .squareFeet = 900,
                    .bedrooms = 3,
                    .bathrooms = 2.0});
    EXPECT_EQ(properties.size(), 1u);

    // Edits a copy, not the list's own entry, so the new phone can only appear in the list by way
    // of updateClient and the reload. The copy still carries the old updatedAt; the expected value
    // is the clock's time at the update.
    Client changed = *clients.list()[0];
    changed.phone = "777";
    clock.advance(5);
    clients.updateClient(changed);
    EXPECT_EQ(clients.list()[0]->phone, "777");
    EXPECT_EQ(clients.list()[0]->updatedAt, Stamp::nowLocal(clock));

    // Holders are independent: removing the client leaves the properties.
    clients.remove(clientId);
    EXPECT_EQ(clients.size(), 0u);
    EXPECT_EQ(properties.size(), 1u);
    // One each for add, updateClient and remove makes three. The property holder stays at the one
    // from its own add, and the two refresh calls below bring the client count to five.
    EXPECT_EQ(*clientChanges, 3);
    EXPECT_EQ(*propertyChanges, 1);

    // refresh publishes every time, also when nothing changed.
    clients.refresh();
    clients.refresh();
    EXPECT_EQ(*clientChanges, 5);

    CleanerListNotifier &cleaners = container->cleanerList();
    cleaners.add({.firstName = "Bo", .lastName = "Kim", .phone = "555", .hourlyRate = 20.0});
    ASSERT_EQ(cleaners.size(), 1u);
    Cleaner k = *cleaners.list()[0];
    // copyWith takes its fields by position and the status is the sixth, hence the five empty ones
    // before it. Inserting a field ahead of it would shift this call.
    cleaners.updateCleaner(k.copyWith(std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                      std::nullopt, CleanerStatus::onLeave, clock));
    EXPECT_EQ(cleaners.list()[0]->status, CleanerStatus::onLeave);
    cleaners.remove(k.id);
    EXPECT_EQ(cleaners.size(), 0u);

    InvoiceListNotifier &invoices = container->invoiceList();
    // The invoice names the client removed above and is still accepted: adding an invoice does not
    // require its client to exist.
    invoices.add({.clientId = clientId,
                  .lineItems = {},
                  .subtotal = 100.0,
                  .tax = 5.5,
                  .total = 105.5,
                  .dueDate = Stamp::parse("2025-04-01")});
    ASSERT_EQ(invoices.size(), 1u);
    // The suffix matches the last six digits of the clock in milliseconds: 1741201629123 gives
    // 629123. The five microseconds added earlier do not reach the milliseconds, but a longer
    // advance before this point would change the expected number.
    EXPECT_EQ(invoices.list()[0]->invoiceNumber, "INV-2025-629123");
    invoices.remove(invoices.list()[0]->id);
    EXPECT_EQ(invoices.size(), 0u);
}

// Seeding goes through a separate service object on the same store and comes before the holder's
// first read, so no refresh is needed. Checking the first and the last name pins the order as well
// as the number.
TEST_F(Holders, CatalogHolderListsTheSeededDefaults)
{
    ServiceCatalogService(*storage, clock).seedDefaults();
    ServiceCatalogNotifier &catalog = container->serviceCatalog();
    ASSERT_EQ(catalog.size(), 7u);
    EXPECT_EQ(catalog.list()[0]->name, "Regular Clean");
    EXPECT_EQ(catalog.list()[6]->name, "Turnover Clean");
}

// One row of the table: the job's state before, the call to make, and the state expected after it.
// Rows are filled by position, so the order of these fields must not change without changing every
// row.
struct AssignCase
{
    // Becomes part of the test's name, so it must be unique within the table and hold only
    // letters, digits and underscores.
    const char *name;
    JobStatus status;
    std::vector<Id> before;
    bool assign; // assignCleaner, else unassignCleaner
    const char *cleaner;
    JobStatus expectedStatus;
    std::vector<Id> expectedIds;
};

class AssignTable : public Holders, public ::testing::WithParamInterface<AssignCase>
{
};

TEST_P(AssignTable, StatusAndCleanerIds)
{
    const AssignCase &c = GetParam();
    JobService &jobs = container->jobService();
    const Job created = jobs.create({.clientId = "c",
                                     .propertyId = "p",
                                     .serviceType = ServiceType::standardClean,
                                     .scheduledDate = Stamp::parse("2025-03-10"),
                                     .scheduledTime = "t",
                                     .estimatedHours = 2.0});
    // Puts the job into the row's starting state directly, including combinations such as assigned
    // with no cleaners that the assign calls would not leave behind.
    jobs.update(created.copyWith(c.status, c.before, std::nullopt, clock));
    // Obtained only after the service writes, because a holder does not follow those by itself.
    // The counter is attached after that, so it sees just the one call under test.
    JobListNotifier &holder = container->jobList();
    auto changes = count(holder);
    // One second passes so that a new updatedAt differs from the one written during setup.
    clock.advance(1'000'000);

    if (c.assign)
        holder.assignCleaner(created.id, c.cleaner);
    else
        holder.unassignCleaner(created.id, c.cleaner);

    EXPECT_EQ(*changes, 1);
    ASSERT_EQ(holder.size(), 1u);
    const Job &after = *holder.list()[0];
    EXPECT_EQ(after.status, c.expectedStatus);
    EXPECT_EQ(after.assignedCleanerIds, c.expectedIds);
    // Always written and stamped, also when the list did not change.
    EXPECT_EQ(after.updatedAt, Stamp::nowLocal(clock));
    EXPECT_EQ(after.createdAt, created.createdAt);
    // Compares the stored job with the list's entry as whole JSON, so a field that differs between
    // the two fails even if no line above names it.
    EXPECT_EQ(jobs.getById(created.id)->toJson(), after.toJson());
}

using S = JobStatus;
// Assigning appends an id only if it is absent and turns scheduled into assigned, even when the id
// was already there; inProgress and completed keep their status. Unassigning drops the first match
// only: k1, k2, k1 without k1 leaves k2, k1, still assigned. An assigned job whose list is empty
// afterwards goes back to scheduled. What counts is the list after the call, not whether something
// was removed, so an assigned job that had no cleaners also becomes scheduled.
INSTANTIATE_TEST_SUITE_P(
    Holders, AssignTable,
    ::testing::Values(
        AssignCase{"assignToScheduled", S::scheduled, {}, true, "k1", S::assigned, {"k1"}},
        AssignCase{"assignSameTwice", S::assigned, {"k1"}, true, "k1", S::assigned, {"k1"}},
        AssignCase{"assignSecond", S::assigned, {"k1"}, true, "k2", S::assigned, {"k1", "k2"}},
        AssignCase{"assignToInProgress", S::inProgress, {}, true, "k1", S::inProgress, {"k1"}},
        AssignCase{
            "assignToCompleted", S::completed, {"k1"}, true, "k2", S::completed, {"k1", "k2"}},
        AssignCase{
            "assignToScheduledWithCleaners", S::scheduled, {"k1"}, true, "k1", S::assigned, {"k1"}},
        AssignCase{"unassignOnlyOfAssigned", S::assigned, {"k1"}, false, "k1", S::scheduled, {}},
        AssignCase{"unassignOnlyOfCompleted", S::completed, {"k1"}, false, "k1", S::completed, {}},
        AssignCase{"unassignOneOfTwo", S::assigned, {"k1", "k2"}, false, "k1", S::assigned, {"k2"}},
        AssignCase{"unassignFirstOccurrence",
                   S::assigned,
                   {"k1", "k2", "k1"},
                   false,
                   "k1",
                   S::assigned,
                   {"k2", "k1"}},
        AssignCase{"unassignNotAssigned", S::assigned, {"k1"}, false, "k9", S::assigned, {"k1"}},
        AssignCase{"unassignFromEmptyAssigned", S::assigned, {}, false, "k1", S::scheduled, {}},
        AssignCase{"unassignFromEmptyScheduled", S::scheduled, {}, false, "k1", S::scheduled, {}},
        AssignCase{"unassignLastOfScheduled", S::scheduled, {"k1"}, false, "k1", S::scheduled, {}},
        AssignCase{
            "unassignLastOfInProgress", S::inProgress, {"k1"}, false, "k1", S::inProgress, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Holders, AssignToUnknownJobDoesNothing)
{
    JobListNotifier &holder = container->jobList();
    auto changes = count(holder);
    // Comparing the box's generation around the calls catches a write that a silent holder would
    // hide. Both calls must also return normally for an unknown id, unlike updateStatus, which
    // throws StateError.
    const auto generation = storage->boxFor("jobs").generation();
    holder.assignCleaner("deleted-job", "k1");
    holder.unassignCleaner("deleted-job", "k1");
    EXPECT_EQ(*changes, 0);
    EXPECT_EQ(storage->boxFor("jobs").generation(), generation);
}

TEST_F(Holders, UpdateStatusSetsCompletedAtInTheList)
{
    JobListNotifier &holder = container->jobList();
    holder.add({.clientId = "c",
                .propertyId = "p",
                .serviceType = ServiceType::deepClean,
                .scheduledDate = Stamp::parse("2025-03-12T10:00"),
                .scheduledTime = "10:00-12:00",
                .estimatedHours = 4.0});
    // Added second but dated a day earlier, so it must come first: jobs are listed by scheduled
    // date, not by creation. The job completed below is therefore the one at index 1, dated 12
    // March.
    holder.add({.clientId = "c",
                .propertyId = "p",
                .serviceType = ServiceType::deepClean,
                .scheduledDate = Stamp::parse("2025-03-11T10:00"),
                .scheduledTime = "10:00-12:00",
                .estimatedHours = 4.0});
    ASSERT_EQ(holder.size(), 2u);
    EXPECT_EQ(holder.list()[0]->scheduledDate.toIso(), "2025-03-11T10:00:00.000");
    EXPECT_FALSE(holder.list()[0]->clientNotes);
    const std::string id = holder.list()[1]->id;
    clock.advance(60'000'000);
    holder.updateStatus(id, JobStatus::completed);
    EXPECT_EQ(holder.list()[1]->status, JobStatus::completed);
    ASSERT_TRUE(holder.list()[1]->completedAt);
    // The clock moved 60,000,000 microseconds, one minute, so 14:07:09.123 becomes 14:08:09.123.
    EXPECT_EQ(holder.list()[1]->completedAt->toIso(), "2025-03-05T14:08:09.123");
}

// The exception leaves updateStatus before the reload, so nothing is published and the caller has
// to handle the StateError.
TEST_F(Holders, ServiceErrorPropagatesWithoutRefresh)
{
    JobListNotifier &holder = container->jobList();
    auto changes = count(holder);
    EXPECT_THROW(holder.updateStatus("nope", JobStatus::completed), StateError);
    EXPECT_EQ(*changes, 0);
}

TEST_F(Holders, UnreadableRecordGivesAnErrorStateNotACrash)
{
    ClientService direct(*storage, clock);
    direct.create({.email = "a@x",
                   .firstName = "A",
                   .lastName = "",
                   .phone = "1",
                   .clientType = ClientType::residential});
    // Written past the service, which would not produce such a record: it has id, email and
    // firstName but no lastName, the field the error message must name.
    storage->putMany("clients", {{"bad", R"({"id":"bad","email":"e","firstName":"f"})"}});

    ClientListNotifier &clients = container->clientList();
    // One unreadable record empties the whole list, although the valid client is still stored. It
    // comes back once the bad record is removed and the holder is refreshed.
    EXPECT_EQ(clients.size(), 0u);
    ASSERT_TRUE(clients.error());
    EXPECT_TRUE(clients.hasError());
    EXPECT_NE(clients.error()->find("clients"), std::string::npos) << *clients.error();
    EXPECT_NE(clients.error()->find("\"lastName\""), std::string::npos) << *clients.error();

    auto changes = count(clients);
    clients.refresh();
    EXPECT_EQ(*changes, 1); // still published
    EXPECT_TRUE(clients.error());

    // Other holders are not affected.
    EXPECT_FALSE(container->jobList().error());

    storage->remove("clients", "bad");
    clients.refresh();
    EXPECT_EQ(*changes, 2);
    EXPECT_FALSE(clients.error());
    EXPECT_EQ(clients.size(), 1u);
}

TEST_F(Holders, RefreshAllReloadsCreatedHolders)
{
    JobListNotifier &jobs = container->jobList();
    auto changes = count(jobs);
    container->jobService().create({.clientId = "c",
                                    .propertyId = "p",
                                    .serviceType = ServiceType::custom,
                                    .scheduledDate = Stamp::parse("2025-03-10"),
                                    .scheduledTime = "t",
                                    .estimatedHours = 2.0});
    EXPECT_EQ(jobs.size(), 0u); // a direct service write does not reload the holder
    container->refreshAll();
    EXPECT_EQ(jobs.size(), 1u);
    EXPECT_EQ(*changes, 1);
}

} // namespace

namespace {

// Whole-store writes from the backup and demo services reach every holder with one refreshAll.
TEST_F(Holders, RefreshAllShowsDemoDataImportsAndClearing)
{
    // All three holders exist before the demo data is written, so the sizes below can only come
    // from refreshAll.
    ClientListNotifier &clients = container->clientList();
    JobListNotifier &jobs = container->jobList();
    ServiceCatalogNotifier &catalog = container->serviceCatalog();
    container->demoDataService().load();
    container->refreshAll();
    ASSERT_EQ(clients.size(), 15u);
    ASSERT_EQ(jobs.size(), 15u);
    EXPECT_EQ(catalog.size(), 7u);
    const std::string backup = container->backupService().exportToJson();
    // The last client is remembered because the step below removes the first one. Its id is
    // compared again at the very end, after clearing and importing.
    const std::string keptClient = clients.list().back()->id;

    // Changes after the backup, seen by the holders, then undone by the import.
    clients.remove(clients.list().front()->id);
    jobs.updateStatus(jobs.list().front()->id, JobStatus::cancelled);
    // The result counts the records in the backup, not those that differed: it is 50 here, where
    // most are still stored, and 50 again after clearAll.
    EXPECT_EQ(container->backupService().importFromJson(backup), 50u);
    container->refreshAll();
    EXPECT_EQ(clients.size(), 15u);
    EXPECT_EQ(jobs.list().front()->status, JobStatus::completed);
    EXPECT_FALSE(clients.error());

    container->demoDataService().clearAll();
    container->refreshAll();
    EXPECT_EQ(clients.size(), 0u);
    EXPECT_EQ(jobs.size(), 0u);
    // Clearing leaves the catalog listing its seven services, while clients and jobs are empty.
    EXPECT_EQ(catalog.size(), 7u);
    EXPECT_EQ(container->backupService().importFromJson(backup), 50u);
    container->refreshAll();
    EXPECT_EQ(clients.size(), 15u);
    EXPECT_EQ(clients.list().back()->id, keptClient);
}

} // namespace
