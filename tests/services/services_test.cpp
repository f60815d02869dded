// Record services over a real store in a temp folder, with a FixedClock.
// TZ=America/New_York.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <set>

#include "core/storage/errors.h"
#include "core/storage/storage_service.h"
#include "core/time/ids.h"
#include "models/money.h"
#include "services/accounting_csv.h"
#include "services/business_profile.h"
#include "services/cleaner_service.h"
#include "services/client_service.h"
#include "services/invoice_billing.h"
#include "services/invoice_service.h"
#include "services/job_service.h"
#include "services/property_service.h"
#include "services/schedule_clashes.h"
#include "services/service_catalog_service.h"
#include "services/sync/sync_service.h"
#include "support/temp_dir.h"

using namespace scrubline;

namespace {

// 2025-03-05T14:07:09.123 local (EST).
constexpr std::int64_t kStart = 1741201629123000;

// Gives each test its own folder, store and clock, and leaves the services to the test. A service
// refers to the store it was given, so one built before `open()` must not be used after it.
class Services : public ::testing::Test
{
protected:
    Services() { open(); }

    // Also used in the middle of a test to reopen the folder and read back what reached the disk.
    // The old store is destroyed first; assigning directly would build the new one while the old
    // one still had the folder open.
    void open()
    {
        storage.reset();
        storage = std::make_unique<StorageService>(dir.path(), [](std::string_view) {});
        storage->init();
    }

    // Writes past the services, so a test can store records that they would not write: members
    // left out, unknown enum names, whole numbers where a fraction is usual. The key is `id`,
    // whatever the JSON itself says.
    void putRaw(std::string_view collection, const std::string &id, const Json &j)
    {
        storage->putMany(collection, {{id, j.dump()}});
    }

    // Declared before the store, so it is destroyed after it and the folder is still there when
    // the store closes.
    TempDir dir;
    FixedClock clock{kStart};
    std::unique_ptr<StorageService> storage;
};

// ---- clients ----

TEST_F(Services, ClientCreateLowerCasesEmailAndWritesNulls)
{
    ClientService clients(*storage, clock);
    const Client c = clients.create({.email = "Ann.Lee@Example.COM",
                                     .firstName = "Ann",
                                     .lastName = "Lee",
                                     .phone = "555",
                                     .clientType = ClientType::commercial});
    EXPECT_EQ(c.email, "ann.lee@example.com");
    // Unicode case rules, whatever the C locale says.
    EXPECT_EQ(clients
                  .create({.email = "\u00C9MILE@\u00DCBER.COM",
                           .firstName = "E",
                           .lastName = "M",
                           .phone = "1",
                           .clientType = ClientType::residential})
                  .email,
              "\u00E9mile@\u00FCber.com");
    EXPECT_EQ(c.status, ClientStatus::lead);
    EXPECT_EQ(c.id.size(), 36u);
    const Json stored = *storage->get("clients", c.id);
    EXPECT_EQ(stored["email"], "ann.lee@example.com");
    // Optional members without a value are written as null rather than left out, so a stored
    // client has the same members whether or not they are filled in.
    EXPECT_TRUE(stored["userId"].is_null());
    EXPECT_TRUE(stored["businessName"].is_null());
    EXPECT_TRUE(stored["leadSource"].is_null());
    EXPECT_EQ(stored["tags"], Json::array());
    EXPECT_EQ(stored["status"], "lead");
    // Stamps are stored as local time without an offset, with three decimals when there are no
    // microseconds. This value is `kStart` in New York time.
    EXPECT_EQ(stored["createdAt"], "2025-03-05T14:07:09.123");
    EXPECT_EQ(stored["updatedAt"], "2025-03-05T14:07:09.123");
}

TEST_F(Services, ClientUpdateStampsUpdatedAtAndKeepsEmailCase)
{
    ClientService clients(*storage, clock);
    Client c = clients.create({.email = "a@b.c",
                               .firstName = "Ann",
                               .lastName = "Lee",
                               .phone = "555",
                               .businessName = "Acme",
                               .clientType = ClientType::residential});
    // Only `create` changes the email to lower case; `update` stores it as given. A lookup by
    // email must therefore not assume lower case.
    c.email = "Mixed@Case.com";
    // Five seconds in microseconds: 14:07:09.123 becomes 14:07:14.123, while `createdAt` keeps the
    // first value.
    clock.advance(5'000'000);
    const Client stored = clients.update(c);
    EXPECT_EQ(stored.email, "Mixed@Case.com");
    EXPECT_EQ(stored.updatedAt.toIso(), "2025-03-05T14:07:14.123");
    EXPECT_EQ(stored.createdAt.toIso(), "2025-03-05T14:07:09.123");
    // Also when nothing changed.
    clock.advance(1);
    // The clock moved by one microsecond, so the text grows to six decimals: 14.123 becomes
    // 14.123001. An update with no changes still counts as a write.
    EXPECT_EQ(clients.update(stored).updatedAt.toIso(), "2025-03-05T14:07:14.123001");
    ASSERT_EQ(clients.getAll().size(), 1u);
    EXPECT_EQ(clients.getAll()[0]->email, "Mixed@Case.com");
}

TEST_F(Services, ClientsNewestFirstAndRemove)
{
    ClientService clients(*storage, clock);
    PropertyService properties(*storage, clock);
    const Client a = clients.create({.email = "a@x",
                                     .firstName = "A",
                                     .lastName = "",
                                     .phone = "1",
                                     .clientType = ClientType::residential});
    // A millisecond between clients gives each its own `createdAt`, the key for the newest-first
    // order. With equal stamps the order would depend on the random ids.
    clock.advance(1000);
    const Client b = clients.create({.email = "b@x",
                                     .firstName = "B",
                                     .lastName = "",
                                     .phone = "2",
                                     .clientType = ClientType::residential});
    clock.advance(1000);
    const Client c = clients.create({.email = "c@x",
                                     .firstName = "C",
                                     .lastName = "",
                                     .phone = "3",
                                     .clientType = ClientType::residential});
    const auto all = clients.getAll();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->id, c.id);
    EXPECT_EQ(all[1]->id, b.id);
    EXPECT_EQ(all[2]->id, a.id);

    properties.create({.clientId = b.id,
                       .name = "Home",
                       .address = "1 Main",
                       .city = "Portland",
                       .state = "ME",
                       .zipCode = "04101",
                       .propertyType = PropertyType::house,
                       .squareFeet = 900,
                       .bedrooms = 1,
                       .bathrooms = 1.0});
    clients.remove(b.id);
    // Removing an id that was never stored is accepted without an exception.
    clients.remove("never-stored");
    EXPECT_EQ(clients.getAll().size(), 2u);
    // Removing a client does not remove its properties; the property of `b` stays behind with a
    // `clientId` that no longer leads to a client.
    EXPECT_EQ(properties.getAll().size(), 1u);
}

TEST_F(Services, UnreadableStoredRecordFailsGetAllAsAWhole)
{
    ClientService clients(*storage, clock);
    clients.create({.email = "a@x",
                    .firstName = "A",
                    .lastName = "B",
                    .phone = "1",
                    .clientType = ClientType::residential});
    // A required member is left out. One such record makes `getAll` throw instead of returning a
    // list that silently lacks a client.
    putRaw("clients", "broken",
           Json{{"id", "broken"},
                {"email", "e"},
                {"firstName", "f"},
                {"lastName", "l"},
                {"createdAt", "2025-01-01"},
                {"updatedAt", "2025-01-01"}}); // no phone
    try {
        clients.getAll();
        FAIL() << "getAll should fail";
    } catch (const FormatError &e) {
        // The message has to name the member, since that is what someone needs to find and mend
        // the record.
        EXPECT_NE(std::string(e.what()).find("\"phone\""), std::string::npos) << e.what();
    }
    // Mending the record makes the collection readable again.
    putRaw("clients", "broken",
           Json{{"id", "broken"},
                {"email", "e"},
                {"firstName", "f"},
                {"lastName", "l"},
                {"phone", "p"},
                {"clientType", "castle"},
                {"createdAt", "2025-01-01"},
                {"updatedAt", "2025-01-01"}});
    const auto all = clients.getAll();
    ASSERT_EQ(all.size(), 2u);
    // Reading is strict about required members but lenient about enum names: "castle" is unknown
    // and becomes residential, and a status that is absent becomes lead. The mended record comes
    // second because its `createdAt` in January is older.
    EXPECT_EQ(all[1]->clientType, ClientType::residential);
    EXPECT_EQ(all[1]->status, ClientStatus::lead);
    EXPECT_TRUE(all[1]->tags.empty());
}

// ---- properties ----

TEST_F(Services, PropertyCreateAndJsonForm)
{
    PropertyService properties(*storage, clock);
    const Property p = properties.create({.clientId = "client-1",
                                          .name = "Home",
                                          .address = "1 Main St",
                                          .city = "Portland",
                                          .state = "",
                                          .zipCode = "04101",
                                          .propertyType = PropertyType::airbnb});
    // The two spaces come from the empty state between the comma and the zip code; `fullAddress`
    // does not close the gap.
    EXPECT_EQ(p.fullAddress(), "1 Main St, Portland,  04101");
    const Json stored = *storage->get("properties", p.id);
    for (const char *m : {"accessNotes", "cleaningNotes", "latitude", "longitude", "squareFeet",
                          "bedrooms", "bathrooms"})
        EXPECT_TRUE(stored[m].is_null()) << m;
    EXPECT_EQ(stored["photos"], Json::array());
    // An empty state is stored as an empty string. Only a record without the member reads as "ME",
    // as the next test shows.
    EXPECT_EQ(stored["state"], "");
    EXPECT_EQ(stored["propertyType"], "airbnb");
}

TEST_F(Services, PropertyNumbersReadAndWrittenBack)
{
    PropertyService properties(*storage, clock);
    // An unfinished JSON object: each use adds its own numbers and the closing brace. Writing the
    // text directly keeps the spelling of the numbers, such as 3 against 3.0, which is what this
    // test is about.
    const std::string base = R"({"id":"p1","clientId":"c","name":"n","address":"a","city":"c",
        "zipCode":"z","createdAt":"2025-01-01T00:00:00.000","updatedAt":"2025-01-01T00:00:00.000",)";
    storage->putMany("properties", {{"p1", base + R"("bathrooms":2,"bedrooms":3})"}});
    const auto all = properties.getAll();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]->bathrooms, 2.0);
    EXPECT_EQ(all[0]->state, "ME");
    const std::string text = all[0]->toJson().dump();
    // Bathrooms are a fractional number, so the stored 2 is read as 2.0 and written back with its
    // fraction. Bedrooms are a whole number and keep the form 3; the comma in the search text
    // rules out 3.0.
    EXPECT_NE(text.find(R"("bathrooms":2.0)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("bedrooms":3,)"), std::string::npos) << text;

    storage->putMany("properties", {{"p1", base + R"("bathrooms":2,"bedrooms":3.0})"}});
    // Bedrooms written as 3.0 are refused even though the value is whole. The type of the JSON
    // number counts, and one such record fails the whole list.
    EXPECT_THROW(properties.getAll(), FormatError);
}

// ---- service catalog ----

TEST_F(Services, SeedDefaultsWritesTheSevenEntriesExactly)
{
    ServiceCatalogService catalog(*storage, clock);
    catalog.seedDefaults();
    const auto all = catalog.getAll();
    struct Row
    {
        std::int64_t order;
        const char *name;
        double price;
        double hours;
        const char *description;
    };
    // The expected texts are repeated here in full rather than taken from the service, so a change
    // to a default entry must be made in both places. The escaped bytes are an em dash in UTF-8,
    // independent of the source file's encoding.
    const Row rows[] = {
        {0, "Regular Clean", 120.0, 2.0,
         "Standard recurring cleaning service \xE2\x80\x94 dusting, vacuuming, mopping, kitchen "
         "and bathroom sanitization."},
        {1, "Deep Clean", 200.0, 4.0,
         "Thorough top-to-bottom cleaning including baseboards, inside appliances, detailed "
         "scrubbing of all surfaces."},
        {2, "Move-In/Out Clean", 250.0, 5.0,
         "Comprehensive cleaning for empty properties \xE2\x80\x94 inside cabinets, closets, "
         "appliances, windows, and all surfaces."},
        {3, "Window Cleaning", 80.0, 1.5,
         "Interior and exterior window cleaning, screens, sills, and tracks."},
        {4, "Post Construction", 300.0, 6.0,
         "Heavy-duty cleaning after renovation or construction \xE2\x80\x94 debris removal, dust "
         "elimination, surface polishing."},
        {5, "Carpet Cleaning", 150.0, 3.0,
         "Professional carpet shampooing and stain treatment for all rooms."},
        {6, "Turnover Clean", 100.0, 1.5,
         "Quick turnaround cleaning for short-term rental properties between guests."},
    };
    ASSERT_EQ(all.size(), 7u);
    std::set<std::string> ids;
    for (std::size_t i = 0; i < 7; ++i) {
        const CatalogService &s = *all[i];
        EXPECT_EQ(s.sortOrder, rows[i].order);
        EXPECT_EQ(s.name, rows[i].name);
        EXPECT_EQ(s.basePrice, rows[i].price);
        EXPECT_EQ(s.estimatedHours, rows[i].hours);
        EXPECT_EQ(s.description, rows[i].description);
        EXPECT_TRUE(s.active);
        // Collected to show that each entry gets an id of its own; a shared id would make one
        // entry overwrite another.
        ids.insert(s.id);
        // Stored form: prices with a fraction.
        const std::string text(storage->boxFor("service_catalog").find(s.id)->value());
        // The expected text comes from dumping the same double, so 120 must appear as 120.0. A
        // price stored as a whole number would not match.
        EXPECT_NE(text.find("\"basePrice\":" + Json(rows[i].price).dump()), std::string::npos);
        EXPECT_NE(text.find(".0"), std::string::npos);
    }
    EXPECT_EQ(ids.size(), 7u);
    EXPECT_NE(storage->get("service_catalog", all[0]->id)->dump().find("\"basePrice\":120.0"),
              std::string::npos);

    // Idempotent: a second call writes nothing.
    const auto generation = storage->boxFor("service_catalog").generation();
    catalog.seedDefaults();
    // A new service has no memory of the first call, so the decision not to seed must come from
    // what is in the store.
    ServiceCatalogService(*storage, clock).seedDefaults();
    // The generation changes with a write to the box. Comparing it catches a second seeding that
    // writes the same seven entries again, which the count alone would not show.
    EXPECT_EQ(storage->boxFor("service_catalog").generation(), generation);
    EXPECT_EQ(catalog.getAll().size(), 7u);
}

TEST_F(Services, SeedDefaultsLeavesANonEmptyCatalogAlone)
{
    ServiceCatalogService catalog(*storage, clock);
    putRaw("service_catalog", "x",
           Json{{"id", "x"},
                {"name", "Only"},
                {"description", "d"},
                {"basePrice", 1},
                {"estimatedHours", 1},
                {"createdAt", "2025-01-01"},
                {"updatedAt", "2025-01-01"}});
    // A single record of any name is enough to stop the seeding; the defaults are not merged into
    // a catalog that already has entries.
    catalog.seedDefaults();
    const auto all = catalog.getAll();
    ASSERT_EQ(all.size(), 1u);
    // The stored entry has neither member: an absent `active` reads as true and an absent
    // `sortOrder` as 0. The whole-number price is read as a fraction.
    EXPECT_TRUE(all[0]->active);
    EXPECT_EQ(all[0]->sortOrder, 0);
    EXPECT_EQ(all[0]->basePrice, 1.0);
}

TEST_F(Services, CatalogSortsBySortOrderMissingFirst)
{
    ServiceCatalogService catalog(*storage, clock);
    catalog.create("Late", "d", 1.0, 1.0, 5);
    catalog.create("Early", "d", 1.0, 1.0, 1);
    // Without a `sortOrder` the record reads as 0, which puts it ahead of 1 and 5. The two entries
    // before it are created in the wrong order, so the order of creation cannot pass the test by
    // chance.
    putRaw("service_catalog", "zz",
           Json{{"id", "zz"},
                {"name", "NoOrder"},
                {"description", "d"},
                {"basePrice", 1.5},
                {"estimatedHours", 2},
                {"createdAt", "2025-01-01"},
                {"updatedAt", "2025-01-01"}});
    const auto all = catalog.getAll();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->name, "NoOrder");
    EXPECT_EQ(all[1]->name, "Early");
    EXPECT_EQ(all[2]->name, "Late");
}

// ---- jobs ----

TEST_F(Services, JobCreateNumberAndJsonForm)
{
    JobService jobs(*storage, clock);
    const Job job = jobs.create({.clientId = "c",
                                 .propertyId = "p",
                                 .serviceType = ServiceType::moveInOut,
                                 .scheduledDate = Stamp::parse("2025-03-10T09:00"),
                                 .scheduledTime = "09:00-11:00",
                                 .estimatedHours = 2.5,
                                 .clientNotes = "Gate code 12"});
    // 1741201629123 ms: the last six digits are 629123.
    EXPECT_EQ(job.jobNumber, "JOB-2025-629123");
    EXPECT_EQ(job.status, JobStatus::scheduled);
    const Json stored = *storage->get("jobs", job.id);
    EXPECT_EQ(stored["checklist"], Json::array());
    EXPECT_EQ(stored["assignedCleanerIds"], Json::array());
    // These members are filled in later in a job's life and are stored as null until then, not
    // left out.
    for (const char *m :
         {"completedAt", "actualStartTime", "actualEndTime", "internalNotes", "recurringJobId"})
        EXPECT_TRUE(stored[m].is_null()) << m;
    EXPECT_EQ(stored["clientNotes"], "Gate code 12");
    EXPECT_EQ(stored["serviceType"], "moveInOut");
    // The input had minutes only; the stored form has seconds and milliseconds, so the text
    // differs from what was parsed although the time is the same.
    EXPECT_EQ(stored["scheduledDate"], "2025-03-10T09:00:00.000");
    EXPECT_EQ(stored["estimatedHours"].dump(), "2.5");
}

// A job number is the year and the last six digits of the clock in milliseconds. If that number is
// taken, the search counts up to the next free one and goes from 999999 on to 000000. The steps
// share one store, so each expected value depends on the numbers handed out before it.
TEST_F(Services, JobNumbersAreNeverHandedOutTwice)
{
    JobService jobs(*storage, clock);
    // Returns only the number; the job itself stays in the store and keeps that number taken for
    // the later steps.
    auto make = [&] {
        return jobs
            .create({.clientId = "c",
                     .propertyId = "p",
                     .serviceType = ServiceType::standardClean,
                     .scheduledDate = Stamp::parse("2025-03-10"),
                     .scheduledTime = "09:00-11:00",
                     .estimatedHours = 2.0})
            .jobNumber;
    };
    struct Step
    {
        std::int64_t setMillis; // clock position in ms since the epoch
        const char *expected;
    };
    // 1741201629123 ms = 2025-03-05; same millisecond, 1,000,000 ms later, the wrap.
    const Step steps[] = {
        {1741201629123, "JOB-2025-629123"},
        {1741201629123, "JOB-2025-629124"}, // same millisecond: next free
        {1741201629124, "JOB-2025-629125"}, // its own number is taken: next free
        {1741202629123, "JOB-2025-629126"}, // 1,000,000 ms later: same digits, taken
        {1741201999999, "JOB-2025-999999"},
        {1741201999999, "JOB-2025-000000"}, // wraps
        {1741201999999, "JOB-2025-000001"},
        {1767243600000, "JOB-2026-600000"}, // 2026-01-01T00:00 local: other year, other numbers
    };
    for (const Step &s : steps) {
        // The table is in milliseconds because the numbers are built from them, while the clock
        // counts microseconds.
        clock.set(s.setMillis * 1000);
        EXPECT_EQ(make(), s.expected);
    }
    // A stored job that cannot be read still holds its number.
    putRaw("jobs", "broken", Json{{"id", "broken"}, {"jobNumber", "JOB-2025-111111"}});
    // This clock value ends in 111111, the number held by the broken record. That record lacks
    // nearly all its members, so the search for taken numbers cannot go through `getAll`, which
    // would throw.
    clock.set(1741201111111 * 1000);
    EXPECT_EQ(make(), "JOB-2025-111112");
}

TEST_F(Services, JobDefaultsAndSortOrder)
{
    JobService jobs(*storage, clock);
    const Job late = jobs.create({.clientId = "c",
                                  .propertyId = "p",
                                  .serviceType = ServiceType::standardClean,
                                  .scheduledDate = Stamp::parse("2025-04-01"),
                                  .scheduledTime = "t",
                                  .estimatedHours = 2.0});
    const Job early = jobs.create({.clientId = "c",
                                   .propertyId = "p",
                                   .serviceType = ServiceType::standardClean,
                                   .scheduledDate = Stamp::parse("2025-03-01T08:00"),
                                   .scheduledTime = "t",
                                   .estimatedHours = 2.0});
    // A record with unknown enum names and without hours, checklist or cleaners, dated between the
    // two others so that it must be listed in the middle.
    putRaw("jobs", "raw",
           Json{{"id", "raw"},
                {"jobNumber", "JOB-1"},
                {"clientId", "c"},
                {"propertyId", "p"},
                {"serviceType", "sparkle"},
                {"status", "done"},
                {"scheduledDate", "2025-03-15"},
                {"scheduledTime", "t"},
                {"createdAt", "2025-01-01"},
                {"updatedAt", "2025-01-01"}});
    const auto all = jobs.getAll();
    ASSERT_EQ(all.size(), 3u);
    // Jobs are listed by scheduled date, earliest first: March 1, March 15, April 1. The later job
    // was created first, so this is not the order of creation.
    EXPECT_EQ(all[0]->id, early.id);
    EXPECT_EQ(all[1]->id, "raw");
    EXPECT_EQ(all[2]->id, late.id);
    // The fallbacks for a sparse record: two hours when none are given, a standard clean for the
    // unknown "sparkle", and scheduled for the unknown "done".
    EXPECT_EQ(all[1]->estimatedHours, 2.0);
    EXPECT_EQ(all[1]->serviceType, ServiceType::standardClean);
    EXPECT_EQ(all[1]->status, JobStatus::scheduled);
    EXPECT_TRUE(all[1]->checklist.empty());
    EXPECT_TRUE(all[1]->assignedCleanerIds.empty());
}

TEST_F(Services, UpdateStatusAndCompletedAt)
{
    JobService jobs(*storage, clock);
    const Job job = jobs.create({.clientId = "c",
                                 .propertyId = "p",
                                 .serviceType = ServiceType::deepClean,
                                 .scheduledDate = Stamp::parse("2025-03-10"),
                                 .scheduledTime = "t",
                                 .estimatedHours = 2.0});
    struct Step
    {
        JobStatus status;
        const char *completedAt; // expected after the step, nullptr for none
    };
    // The clock moves one second before each step, so the seconds tell which step set the value.
    // Starting at 09.123, the second step completes the job at 11.123 and the fourth at 13.123;
    // the steps between and after leave the value alone.
    const Step steps[] = {
        {JobStatus::inProgress, nullptr},
        {JobStatus::completed, "2025-03-05T14:07:11.123"},
        {JobStatus::scheduled, "2025-03-05T14:07:11.123"}, // kept when moved out of completed
        {JobStatus::completed, "2025-03-05T14:07:13.123"}, // replaced when completed again
        {JobStatus::noShow, "2025-03-05T14:07:13.123"},
    };
    for (const Step &s : steps) {
        clock.advance(1'000'000);
        const Job copy = jobs.updateStatus(job.id, s.status);
        const std::optional<Job> stored = jobs.getById(job.id);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->status, s.status);
        // Every status change renews `updatedAt`, including those that leave `completedAt` as it
        // was.
        EXPECT_EQ(stored->updatedAt, Stamp::nowLocal(clock));
        EXPECT_EQ(stored->createdAt, job.createdAt);
        if (s.completedAt)
            EXPECT_EQ(stored->completedAt->toIso(), s.completedAt);
        else
            EXPECT_FALSE(stored->completedAt);
        // The copy handed back must equal what was stored, so a caller can go on editing it
        // without reading the job again.
        EXPECT_EQ(copy.toJson(), stored->toJson());
    }
}

TEST_F(Services, UpdateStatusOfUnknownJob)
{
    JobService jobs(*storage, clock);
    try {
        jobs.updateStatus("nope-123", JobStatus::completed);
        FAIL();
    } catch (const StateError &e) {
        // The exact text is compared, with the id in it.
        EXPECT_STREQ(e.what(), "Job not found: nope-123");
    }
    // A failed status change must not leave a partly filled job under the unknown id.
    EXPECT_TRUE(storage->getAll("jobs").empty());
    EXPECT_FALSE(jobs.getById("nope-123"));
}

// ---- invoices ----

TEST_F(Services, InvoiceCreateAndNumbers)
{
    InvoiceService invoices(*storage, clock);
    const std::vector<InvoiceItem> items = {InvoiceItem{"l1", "Deep clean", 2, 100.0, 200.0, 0}};
    const Invoice a = invoices.create({.clientId = "c",
                                       .lineItems = items,
                                       .subtotal = 200,
                                       .tax = 11,
                                       .total = 211,
                                       .dueDate = Stamp::parse("2025-04-01")});
    const Invoice b = invoices.create({.clientId = "c",
                                       .lineItems = {},
                                       .subtotal = 0,
                                       .tax = 0,
                                       .total = 0,
                                       .dueDate = Stamp::parse("2025-04-01")});
    EXPECT_EQ(a.invoiceNumber, "INV-2025-629123");
    // Both invoices are made in the same millisecond, so the second takes the next free number,
    // the same rule as for jobs.
    EXPECT_EQ(b.invoiceNumber, "INV-2025-629124");
    const Json stored = *storage->get("invoices", a.id);
    EXPECT_EQ(stored["status"], "draft");
    EXPECT_EQ(stored["payments"], Json::array());
    for (const char *m : {"jobId", "paidAt", "sentAt", "notes"})
        EXPECT_TRUE(stored[m].is_null()) << m;
    // Amounts keep a fraction in the stored text, while the quantity in the line item stays a
    // whole number.
    EXPECT_EQ(stored["subtotal"].dump(), "200.0");
    EXPECT_EQ(stored["lineItems"][0]["quantity"], 2);
    // One millisecond later, so the third invoice is the newest and must be listed first. The
    // first two share their `createdAt`, which is why only the first place is checked.
    clock.advance(1000);
    const Invoice c = invoices.create({.clientId = "c",
                                       .lineItems = {},
                                       .subtotal = 0,
                                       .tax = 0,
                                       .total = 0,
                                       .dueDate = Stamp::parse("2025-04-01")});
    const auto all = invoices.getAll();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->id, c.id);
    invoices.remove(a.id);
    EXPECT_EQ(invoices.getAll().size(), 2u);
}

// Each step of payments and removals on one $100.00 invoice, and the status that follows.
TEST_F(Services, InvoiceStatusFollowsPayments)
{
    InvoiceService invoices(*storage, clock);
    const Invoice created = invoices.create(
        {.clientId = "c", .total = 100.0, .dueDate = Stamp::parse("2025-04-01")});
    // The invoice is marked as sent before any payment, so that there is a status to return to
    // once all payments are removed.
    Invoice inv = invoices.markSent(created.id);
    ASSERT_EQ(inv.status, InvoiceStatus::sent);
    ASSERT_TRUE(inv.sentAt);
    // Records a payment and keeps the returned invoice in `inv` for the checks. The clock moves
    // first, so each change gets a later `updatedAt`. The payment's id is made by the service, so
    // it is read back from the last payment in the list.
    const auto pay = [&](std::int64_t cents) {
        clock.advance(1000);
        inv = invoices.recordPayment(created.id, {.amountCents = cents,
                                                  .method = PaymentMethod::check,
                                                  .receivedAt = Stamp(clock.nowMicros(), false),
                                                  .reference = "1042",
                                                  .createdBy = "Front Desk"});
        return inv.payments.back().id;
    };
    const auto removePayment = [&](const std::string &id) {
        clock.advance(1000);
        inv = invoices.removePayment(created.id, id);
    };
    struct Step
    {
        std::function<void()> act;
        InvoiceStatus status;
        std::int64_t due;
        // Whether `paidAt` is expected: it is set when the invoice becomes paid and cleared when a
        // removal leaves an amount open.
        bool paidAt;
    };
    std::string first, second;
    // The total is 10000 cents. Payments of 4000, 6000 and 1000 leave 6000, 0 and -1000 due;
    // taking away the 6000 leaves 5000 due, then taking away the 4000 leaves 9000. The lambdas
    // capture `first` and `second` by reference, because those ids exist only after the earlier
    // steps have run. The order of the rows is therefore part of the test.
    const std::vector<Step> steps = {
        {[&] { first = pay(4000); }, InvoiceStatus::partiallyPaid, 6000, false},
        {[&] { second = pay(6000); }, InvoiceStatus::paid, 0, true},   // exactly
        {[&] { pay(1000); }, InvoiceStatus::paid, -1000, true},        // over
        {[&] { removePayment(second); }, InvoiceStatus::partiallyPaid, 5000, false},
        {[&] { removePayment(first); }, InvoiceStatus::partiallyPaid, 9000, false},
        {[&] { removePayment(inv.payments.front().id); }, InvoiceStatus::sent, 10000, false},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // A copy, because `act()` replaces `inv`. Each step must move `updatedAt` strictly
        // forward.
        const Stamp before = inv.updatedAt;
        steps[i].act();
        EXPECT_EQ(inv.status, steps[i].status) << "step " << i;
        EXPECT_EQ(billing::dueCents(inv), steps[i].due) << "step " << i;
        EXPECT_EQ(inv.paidAt.has_value(), steps[i].paidAt) << "step " << i;
        EXPECT_TRUE(before < inv.updatedAt) << "step " << i;
        // Checks the stored record as well as the returned one, so a status that changed only in
        // the returned copy would be noticed.
        EXPECT_EQ(Invoice::fromJsonText(storage->get("invoices", created.id)->dump()).status,
                  steps[i].status);
    }
    // A removed payment leaves its marker for the other computers.
    EXPECT_TRUE(storage->get("deletions", "payments/" + first));
    const Json payment = (*storage->get("invoices", created.id))["payments"];
    EXPECT_EQ(payment, Json::array());

    // A cancelled invoice stays cancelled whatever is paid.
    invoices.cancel(created.id);
    // This covers the full total again and would make the invoice paid if it were not cancelled.
    pay(10000);
    EXPECT_EQ(inv.status, InvoiceStatus::cancelled);
    EXPECT_THROW(invoices.removePayment(created.id, "nope"), StateError);
    EXPECT_THROW(invoices.markSent("nope"), StateError);
}

// The tax rate as typed in Settings, in basis points, and the stored details read back.
TEST_F(Services, BusinessProfileTaxRatesAndRoundTrip)
{
    // One basis point is a hundredth of a percent, so 8.25 gives 825. Spaces around the number and
    // a percent sign are accepted. The upper limit of 50 percent is inclusive, and a third decimal
    // is refused rather than rounded. Zero is a valid rate, distinct from an empty field, which
    // gives no value.
    const std::pair<const char *, std::optional<std::int64_t>> rates[] = {
        {"5.5", 550}, {"8.25", 825}, {" 7 ", 700}, {"0", 0}, {"5.5%", 550}, {".5", 50},
        {"50", 5000}, {"50.01", std::nullopt}, {"8.255", std::nullopt}, {"-1", std::nullopt},
        {"", std::nullopt}, {"abc", std::nullopt}, {"1,5", std::nullopt}, {".", std::nullopt},
    };
    for (const auto &[typed, want] : rates)
        EXPECT_EQ(parseTaxRate(typed), want) << typed;
    // The text shown for a rate must parse back to the same rate. The value 5 is the delicate one:
    // it is 0.05 percent, and losing the zero after the point would turn it into 50.
    for (std::int64_t bp : {0, 5, 50, 550, 825, 5000})
        EXPECT_EQ(parseTaxRate(taxRateText(bp)), bp) << bp;

    // Nothing has been stored yet, so this is the default rate.
    EXPECT_EQ(readBusinessProfile(*storage).taxBasisPoints, kDefaultTaxBasisPoints);
    BusinessProfile p;
    p.name = "Sparkle & Co";
    p.address = "12 Main St\nPortland";
    p.taxBasisPoints = 825;
    // The length is given because the bytes contain a zero, at which a plain C string would end.
    // Seven takes in the literal's own terminator, so the logo also ends with a zero byte that
    // must survive the round trip.
    p.logo = std::string("\x89PNG\0\x01", 7);
    writeBusinessProfile(*storage, p);
    // Reopening makes the read below come from the files rather than from anything the first store
    // kept in memory.
    open();
    const BusinessProfile back = readBusinessProfile(*storage);
    EXPECT_EQ(back.name, p.name);
    EXPECT_EQ(back.address, p.address);
    EXPECT_EQ(back.taxBasisPoints, 825);
    EXPECT_EQ(back.logo, p.logo);
    // What cannot be read counts as unset: a restored or hand-edited store still prints.
    storage->setSettings({{"business_tax_rate", "lots"}, {"business_logo", "!!not base64!!"}});
    EXPECT_EQ(readBusinessProfile(*storage).taxBasisPoints, kDefaultTaxBasisPoints);
    EXPECT_TRUE(readBusinessProfile(*storage).logo.empty());
    // Base64 turns three bytes into four characters, so this text decodes to about 300 bytes more
    // than the limit. Its length is a multiple of four and it uses a valid letter, which leaves
    // the size as the reason to ignore it.
    storage->setSetting("business_logo", std::string(kMaxLogoBytes / 3 * 4 + 400, 'A'));
    EXPECT_TRUE(readBusinessProfile(*storage).logo.empty());
}

// ---- exports for the accountant ----

TEST(AccountingCsv, FieldQuoting)
{
    // Two rules meet here. A comma, quote or line break puts the field in quotes, with inner
    // quotes doubled. A field that starts with =, +, -, @ or a tab gets an apostrophe in front,
    // since spreadsheets would otherwise take it as a formula. The HYPERLINK row needs both: the
    // apostrophe goes inside the quotes.
    const std::pair<const char *, const char *> cases[] = {
        {"Ada", "Ada"},
        {"Smith, Jones & Co", "\"Smith, Jones & Co\""},
        {"The \"Lake\" House", "\"The \"\"Lake\"\" House\""},
        {"line one\nline two", "\"line one\nline two\""},
        {"a\r\nb", "\"a\r\nb\""},
        {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
        {"=1+1", "'=1+1"},
        {"+1 207 555", "'+1 207 555"},
        {"-5", "'-5"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tx", "'\tx"},
        {"Émile Noël", "Émile Noël"},
        {"", ""},
    };
    for (const auto &[text, want] : cases)
        EXPECT_EQ(csv::textField(text), want) << text;
}

TEST_F(Services, AccountingCsvRowsInTheRange)
{
    ClientService clients(*storage, clock);
    // The name has a comma and the phone starts with an equals sign, so the quoting rules are also
    // seen working in whole rows.
    const Client ada = clients.create({.email = "ada@x.org",
                                       .firstName = "Émile",
                                       .lastName = "Noël, Jr.",
                                       .phone = "=cmd",
                                       .clientType = ClientType::residential});
    InvoiceService invoices(*storage, clock);
    const Invoice inv = invoices.create(
        {.clientId = ada.id, .subtotal = 100.0, .tax = 5.5, .total = 105.5,
         .dueDate = Stamp::fromLocal(2025, 4, 4)});
    // Received on March 6, a day after the invoice was created. The exports below use different
    // days, which shows that each goes by its own date: creation for invoices, receipt for
    // payments.
    invoices.recordPayment(inv.id, {.amountCents = 5025,
                                    .method = PaymentMethod::bankTransfer,
                                    .receivedAt = Stamp::fromLocal(2025, 3, 6, 10, 0),
                                    .reference = "A-1",
                                    .createdBy = "Front Desk"});
    const auto allInvoices = invoices.getAll();
    const auto allClients = clients.getAll();
    // Taken from the same clock value as the records, so the range of one day, first and last
    // alike, just covers the invoice and the client.
    const csv::Day day = csv::dayOf(Stamp(kStart, false));
    char created[16];
    std::snprintf(created, sizeof created, "%04d-%02d-%02d", day.year, day.month, day.day);

    const std::string invoiceCsv =
        csv::exportCsv(csv::Export::invoices, allInvoices, allClients, day, day);
    // The three bytes are the UTF-8 byte order mark, which lets spreadsheet programs recognize the
    // encoding and show names such as Émile correctly. The comparisons below skip it.
    EXPECT_EQ(invoiceCsv.substr(0, 3), "\xEF\xBB\xBF");
    // The empty fields after the due date are Sent and Paid: the invoice was never marked as sent
    // and is only partly paid. The amount due is 105.50 - 50.25 = 55.25.
    EXPECT_EQ(invoiceCsv.substr(3),
              "Invoice Number,Client,Status,Created,Due,Sent,Paid,Subtotal,Tax,Total,Amount "
              "Paid,Amount Due\r\n" +
                  inv.invoiceNumber + ",\"Émile Noël, Jr.\",partiallyPaid," + created +
                  ",2025-04-04,,,100.00,5.50,105.50,50.25,55.25\r\n");
    EXPECT_EQ(csv::exportCsv(csv::Export::payments, allInvoices, allClients, {2025, 3, 6},
                             {2025, 3, 6})
                  .substr(3),
              "Received,Invoice Number,Client,Amount,Method,Reference,Notes,Recorded By\r\n"
              "2025-03-06," + inv.invoiceNumber +
                  ",\"Émile Noël, Jr.\",50.25,bankTransfer,A-1,,Front Desk\r\n");
    const std::string clientCsv =
        csv::exportCsv(csv::Export::clients, allInvoices, allClients, day, day);
    // Searches for the start of the row only. The apostrophe before the phone shows that contact
    // details pass through the same field rules as names.
    EXPECT_NE(clientCsv.find("Émile,\"Noël, Jr.\",,ada@x.org,'=cmd,residential,lead,"),
              std::string::npos)
        << clientCsv;
    // Outside the range: the header alone.
    const csv::Day before{day.year - 1, 1, 1};
    for (csv::Export what : {csv::Export::invoices, csv::Export::payments, csv::Export::clients}) {
        const std::string none = csv::exportCsv(what, allInvoices, allClients, before, before);
        // Each row ends with a line break, so a single one means that the header stands alone.
        EXPECT_EQ(std::count(none.begin(), none.end(), '\n'), 1);
    }
}

// ---- cleaners ----

// NaN and infinities would be stored as null and make the whole list unreadable.
TEST_F(Services, NonFiniteNumbersAreRefusedBeforeAnythingIsWritten)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    JobService jobs(*storage, clock);
    CleanerService cleaners(*storage, clock);
    struct Case
    {
        const char *collection;
        const char *member;
        // Held as a function so that the write runs inside the `try` below and not while the table
        // is being built.
        std::function<void()> write;
    };
    const Case cases[] = {
        {"jobs", "estimatedHours",
         [&] {
             jobs.create({.clientId = "c",
                          .propertyId = "p",
                          .serviceType = ServiceType::moveInOut,
                          .scheduledDate = Stamp::parse("2025-03-10T09:00"),
                          .scheduledTime = "",
                          .estimatedHours = nan,
                          .clientNotes = ""});
         }},
        {"cleaners", "hourlyRate",
         [&] {
             cleaners.create({.firstName = "Bo", .lastName = "", .email = "", .hourlyRate = inf});
         }},
        {"cleaners", "hourlyRate",
         [&] {
             cleaners.create({.firstName = "Bo", .lastName = "", .email = "", .hourlyRate = -inf});
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.member);
        try {
            c.write();
            ADD_FAILURE() << "written";
        } catch (const std::invalid_argument &e) {
            // The message names the member, so the same check can be told apart for hours and for
            // rates.
            EXPECT_EQ(std::string(e.what()), std::string(c.member) + " must be a finite number");
        }
        // The check must come before the write: an empty collection shows that no record with a
        // null number was left behind.
        EXPECT_TRUE(storage->getAll(c.collection).empty());
    }
}

TEST_F(Services, CleanerCreateUpdate)
{
    CleanerService cleaners(*storage, clock);
    const Cleaner k = cleaners.create(
        {.firstName = "Bo", .lastName = "", .email = "Bo@X.com", .hourlyRate = 25.0});
    // A cleaner gets two separate ids, one for the record and one for the user; they must not be
    // used in place of each other.
    EXPECT_NE(k.userId, k.id);
    EXPECT_EQ(k.userId.size(), 36u);
    // The email keeps its case here, unlike that of a new client.
    EXPECT_EQ(k.email, std::optional<std::string>("Bo@X.com"));
    // An empty last name leaves no trailing space.
    EXPECT_EQ(k.fullName(), "Bo");
    const Json stored = *storage->get("cleaners", k.id);
    EXPECT_EQ(stored["status"], "active");
    EXPECT_EQ(stored["availability"], Json::array());
    EXPECT_EQ(stored["hourlyRate"].dump(), "25.0");

    // A stored slot is carried over by update.
    Json withSlot = stored;
    // The slot has no `available` member. It must read as true here and be written out as true by
    // the update below.
    withSlot["availability"] = Json::array(
        {Json{{"id", "a1"}, {"dayOfWeek", 2}, {"startTime", "08:00"}, {"endTime", "12:00"}}});
    withSlot["hourlyRate"] = 25;
    putRaw("cleaners", k.id, withSlot);
    const Ref<Cleaner> read = cleaners.getAll().at(0);
    EXPECT_EQ(read->hourlyRate, 25.0);
    EXPECT_TRUE(read->availability.at(0).available);
    clock.advance(7);
    // An edit starts from a copy, because the record in the list is shared with everyone else who
    // holds that list.
    Cleaner edited = *read;
    edited.firstName = "Al";
    const Cleaner updated = cleaners.update(edited);
    EXPECT_EQ(updated.firstName, "Al");
    EXPECT_EQ(updated.userId, k.userId);
    EXPECT_EQ(updated.createdAt, k.createdAt);
    EXPECT_EQ(updated.updatedAt, Stamp::nowLocal(clock));
    EXPECT_EQ(updated.availability.size(), 1u);
    // Stored as the whole number 25 above, the rate gets its fraction back once the record is
    // written by the service.
    EXPECT_EQ(storage->get("cleaners", k.id)->at("hourlyRate").dump(), "25.0");
    EXPECT_EQ(storage->get("cleaners", k.id)->at("availability")[0]["available"], true);
}

// ---- caching ----

TEST_F(Services, UnchangedCollectionIsNotDecodedAgain)
{
    ClientService clients(*storage, clock);
    for (int i = 0; i < 5; ++i) {
        // Gives each client its own creation time, so the newest-first order, and with it the
        // index used below, is fixed.
        clock.advance(1);
        clients.create({.email = "a@x",
                        .firstName = "A" + std::to_string(i),
                        .lastName = "",
                        .phone = "1",
                        .clientType = ClientType::residential});
    }
    const auto first = clients.getAllShared();
    EXPECT_EQ(clients.getAllShared(), first); // the same list object
    // Another service over the same store reuses the decoded records.
    ClientService other(*storage, clock);
    // The list belongs to the second service, but its entries must be the same objects. The
    // decoded records are thus shared through the store and not kept by one service alone.
    const auto second = other.getAllShared();
    ASSERT_EQ(second->size(), 5u);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ((*second)[i].get(), (*first)[i].get());

    // One write: only that record is decoded again.
    Client changed = *(*first)[2];
    changed.phone = "999";
    clients.update(changed);
    const auto third = clients.getAllShared();
    // `first` is still held, so the service must publish a new list instead of changing this one.
    EXPECT_NE(third, first);
    // Counts the objects that appear in both lists by comparing each pair of pointers. Of the five
    // records, four are reused and only the changed one is new.
    int same = 0;
    for (const auto &record : *third)
        for (const auto &old : *first)
            same += record.get() == old.get();
    EXPECT_EQ(same, 4);
    // The newest client is at index 0 and was not the one edited, so its phone stays as it was.
    EXPECT_EQ(clients.getAll()[0]->phone, "1");
    bool found = false;
    for (const auto &record : *third)
        found = found || record->phone == "999";
    EXPECT_TRUE(found);
}

TEST_F(Services, RecordsSurviveAReopen)
{
    std::string id;
    {
        // The inner scope ends this service before `open()` destroys the store it refers to.
        JobService jobs(*storage, clock);
        id = jobs.create({.clientId = "c",
                          .propertyId = "p",
                          .serviceType = ServiceType::custom,
                          .scheduledDate = Stamp::parse("2025-03-10T09:00:00.000001"),
                          .scheduledTime = "t",
                          .estimatedHours = 3.0})
                 .id;
    }
    open();
    JobService jobs(*storage, clock);
    const auto job = jobs.getById(id);
    ASSERT_TRUE(job);
    // The single microsecond shows that the full precision is stored, not only the milliseconds.
    EXPECT_EQ(job->scheduledDate.toIso(), "2025-03-10T09:00:00.000001");
    EXPECT_EQ(job->serviceType, ServiceType::custom);
}

// ---- sync settings ----

TEST_F(Services, SyncSettings)
{
    SyncService sync(*storage);
    struct Case
    {
        // Without a value the setting is not written at all, which is a different case from an
        // empty text.
        std::optional<const char *> enabled;
        std::optional<const char *> directory;
        bool expectEnabled;
        std::optional<std::string> expectDirectory;
    };
    // Only the exact text "true" switches syncing on; "TRUE", "1" and "true " with a trailing
    // space all count as off. An empty folder reads as none, while a single space is kept as a
    // name. The folder is reported even when syncing is off.
    const Case cases[] = {
        {std::nullopt, std::nullopt, false, std::nullopt},
        {"true", "/tmp/sync", true, "/tmp/sync"},
        {"TRUE", "", false, std::nullopt},
        {"1", " ", false, " "},
        {"false", "D:\\Share", false, "D:\\Share"},
        {"true ", std::nullopt, false, std::nullopt},
    };
    for (const Case &c : cases) {
        // Settings cannot be removed one by one: start from a fresh folder per case.
        TempDir fresh;
        StorageService store(fresh.path(), [](std::string_view) {});
        store.init();
        if (c.enabled)
            store.setSetting("sync_enabled", *c.enabled);
        if (c.directory)
            store.setSetting("sync_directory", *c.directory);
        SyncService service(store);
        EXPECT_EQ(service.settings().syncEnabled(), c.expectEnabled);
        EXPECT_EQ(service.settings().syncDirectory(), c.expectDirectory);
    }
    // Without a folder there is nothing to watch.
    EXPECT_FALSE(sync.isWatching());
    // Starting without a folder has no effect and raises no error, so a caller need not check the
    // settings first.
    sync.startWatching();
    EXPECT_FALSE(sync.isWatching());
}

} // namespace

// ---- incremental lists ----

namespace {

// Reads the list the service publishes, in order, so comparing two results compares both content
// and sorting.
template<class Service> std::vector<std::string> idsOf(const Service &service)
{
    std::vector<std::string> ids;
    for (const auto &r : *service.getAllShared())
        ids.push_back(r->id);
    return ids;
}

// For a list that is already held. Being a plain function, it is preferred over the template
// above, which would otherwise try to call `getAllShared` on the pointer.
std::vector<std::string> idsOf(const std::shared_ptr<const RecordList<Job>> &list)
{
    std::vector<std::string> ids;
    for (const auto &r : *list)
        ids.push_back(r->id);
    return ids;
}

} // namespace

// Random writes, removals, batches and clears: after each step the patched
// list equals a list built from scratch by a fresh service, and a snapshot
// taken earlier never changes. Few distinct dates make many ties, so the
// store-key tie-break is exercised; repeated writes trigger compactions.
TEST_F(Services, PatchedListsEqualAFullRebuild)
{
    // The fixed seed repeats the same sequence of operations on each run with the same standard
    // library, so the step number in a failure can be used to reach it again.
    std::mt19937 rng(20250305);
    JobService jobs(*storage, clock);
    ClientService clients(*storage, clock);
    // Ids are added but not taken out, even after a removal or a clear. Later picks therefore also
    // write removed records anew and remove records that are already gone.
    std::vector<std::string> jobIds, clientIds;
    // The list must not be empty, or `size() - 1` would wrap to a huge number. The branches below
    // see to that by creating a record first.
    auto pick = [&](std::vector<std::string> &ids) -> std::string {
        return ids[std::uniform_int_distribution<std::size_t>(0, ids.size() - 1)(rng)];
    };
    auto makeJob = [&](std::string id) {
        Job j;
        j.id = std::move(id);
        j.jobNumber = "JOB-2025-000001";
        // Four possible start times, an hour apart, for a growing number of jobs. A rewrite often
        // lands on the time it already had, which covers updates that do not move the record.
        j.scheduledDate = Stamp(kStart + 3600'000'000LL * (rng() % 4), false);
        return j;
    };
    auto makeClient = [&](std::string id) {
        Client c;
        c.id = std::move(id);
        c.createdAt = Stamp(kStart + 1000LL * (rng() % 3), false);
        return c;
    };
    std::shared_ptr<const RecordList<Job>> held;
    std::vector<std::string> heldIds;
    for (int step = 0; step < 400; ++step) {
        // Out of a hundred: 35 new jobs, 25 rewrites, 10 removals, 10 batches, 2 clears, and the
        // rest go to clients. Clears are rare so that the list can grow between them.
        const unsigned op = rng() % 100;
        if (op < 35 || jobIds.empty()) {
            jobIds.push_back(newRecordId());
            storage->put("jobs", jobIds.back(), makeJob(jobIds.back()).toJson());
        } else if (op < 60) {
            const std::string id = pick(jobIds);
            storage->put("jobs", id, makeJob(id).toJson()); // new date, maybe the same
        } else if (op < 70) {
            storage->remove("jobs", pick(jobIds));
        } else if (op < 80) {
            std::vector<std::pair<std::string, std::string>> batch;
            for (int i = 0; i < 12; ++i) {
                // About half of a batch rewrites known ids, and the same id can come up twice in
                // one batch.
                std::string id = rng() % 2 ? pick(jobIds) : newRecordId();
                if (std::find(jobIds.begin(), jobIds.end(), id) == jobIds.end())
                    jobIds.push_back(id);
                batch.emplace_back(id, makeJob(id).toJson().dump());
            }
            storage->putMany("jobs", std::move(batch));
        } else if (op < 82) {
            storage->clear("jobs");
        } else if (op < 92 || clientIds.empty()) {
            // Two out of three writes make a new client. The emptiness test belongs to the
            // condition as a whole, so `pick` runs only when there is something to pick.
            std::string id = rng() % 3 || clientIds.empty() ? newRecordId() : pick(clientIds);
            clientIds.push_back(id);
            storage->put("clients", id, makeClient(id).toJson());
        } else {
            storage->remove("clients", pick(clientIds));
        }
        // Sometimes a screen holds the list across the next write (copy path).
        if (rng() % 3 == 0) {
            // Keeps both the list and the ids it had at this moment. While it is held, the service
            // may not patch it in place; in the other steps it may, so both ways are exercised.
            held = jobs.getAllShared();
            heldIds = idsOf(held);
        }
        // The long-lived service brings its earlier list up to date, while the temporary one has
        // no earlier list and must build its own. Checking after every step points to the first
        // operation that went wrong.
        ASSERT_EQ(idsOf(jobs), idsOf(JobService(*storage, clock))) << "step " << step;
        ASSERT_EQ(idsOf(clients), idsOf(ClientService(*storage, clock))) << "step " << step;
        if (held)
            ASSERT_EQ(idsOf(held), heldIds) << "a published list changed, step " << step;
    }
}

TEST_F(Services, ListNobodyHoldsIsPatchedInPlace)
{
    JobService jobs(*storage, clock);
    for (int i = 0; i < 20; ++i)
        jobs.create({.clientId = "c",
                     .propertyId = "p",
                     .serviceType = ServiceType::custom,
                     .scheduledDate = Stamp(kStart + i, false),
                     .scheduledTime = "t",
                     .estimatedHours = 1.0});
    // Keeps only the address: the shared pointer is gone at the end of the line, so the service is
    // the sole owner and is free to patch the list.
    const RecordList<Job> *first = jobs.getAllShared().get();
    Job changed = *jobs.getAll()[3];
    // The twenty jobs lie at `kStart` to `kStart` + 19, so + 100 moves this one from the fourth
    // place to the last.
    changed.scheduledDate = Stamp(kStart + 100, false);
    jobs.update(changed);
    const auto patched = jobs.getAllShared();
    // The same address means that the list was changed in place and not copied, although one
    // record moved from the middle to the end.
    EXPECT_EQ(patched.get(), first);
    EXPECT_EQ(patched->back()->id, changed.id);
    // Held by someone: the next change copies.
    jobs.update(*jobs.getAll()[0]);
    // `patched` is a second owner of the list, so this change must go to a new one.
    EXPECT_NE(jobs.getAllShared(), patched);
    EXPECT_EQ(idsOf(jobs), idsOf(JobService(*storage, clock)));
}

// A clash search reads only the jobs that start near enough; a long job days before still
// counts, because the service's reach grows with the longest job it listed.
TEST_F(Services, ClashesReachBackAsFarAsTheLongestJob)
{
    JobService jobs(*storage, clock);
    // Adds a job for cleaner "k", or one with no cleaner when `assigned` is false. The cleaner is
    // set by an update, since the draft used here carries none.
    auto add = [&](const char *at, double hours, bool assigned = true) {
        Job j = jobs.create({.clientId = "c",
                             .propertyId = "p",
                             .scheduledDate = Stamp::parse(at),
                             .scheduledTime = "t",
                             .estimatedHours = hours});
        if (assigned)
            j = jobs.update(j.copyWith(JobStatus::assigned, std::vector<Id>{Id("k")},
                                       std::nullopt, clock));
        return j;
    };
    const Job marathon = add("2025-03-01T08:00", 50.0); // until the 3rd, 10:00
    for (int day = 10; day < 28; ++day)                 // later work in between
        add(("2025-02-" + std::to_string(day) + "T09:00").c_str(), 2.0);
    // A job of zero hours that starts at the same moment as the planned one; it must still count
    // as a clash.
    const Job sameMoment = add("2025-03-02T10:00", 0.0);
    add("2025-03-05T10:00", 2.0); // days after: no clash
    // Left unassigned, so that it does not stand as one of the cleaner's own jobs. The search
    // below is told which cleaner it is meant for.
    const Job planned = add("2025-03-02T10:00", 2.0, false);

    auto cleaner = std::make_shared<Cleaner>();
    cleaner->id = "k";
    const RecordList<Cleaner> cleaners{cleaner};
    EXPECT_GE(jobs.longestJob(), std::int64_t(50) * 3600 * 1000000);

    // The marathon starts 26 hours before the planned visit. A search that looked back only the
    // usual two hours would miss it; a reach of 50 hours goes back to February 28, 08:00, and
    // finds it.
    const auto clashes = scheduleClashes(planned, {Id("k")}, *jobs.getAllShared(), cleaners,
                                         jobs.longestJob());
    std::set<std::string> others;
    for (const auto &c : clashes)
        if (c.kind == ScheduleClash::Kind::busy)
            others.insert(c.otherJob->id.str());
    // The February jobs are long over and the one on March 5 has not begun, which leaves just
    // these two.
    EXPECT_EQ(others, (std::set<std::string>{marathon.id.str(), sameMoment.id.str()}));

    // The reach stays once the long job is gone, so a list read before the removal is still
    // searched far enough.
    const auto before = jobs.getAllShared();
    // `before` is still held, so this removal leaves that list as it is, with the long job in it.
    jobs.remove(marathon.id);
    EXPECT_GE(jobs.longestJob(), std::int64_t(50) * 3600 * 1000000);
    // Had the reach shrunk to the longest remaining job, two hours, the search through the older
    // list would lose the marathon and find one clash.
    EXPECT_EQ(scheduleClashes(planned, {Id("k")}, *before, cleaners, jobs.longestJob()).size(),
              2u);
}
