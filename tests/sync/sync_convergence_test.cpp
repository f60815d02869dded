// Three stores edit and delete records and exchange export files through one
// folder in random orders; once every device has exported and imported, each
// store holds the newest version of every record that was not deleted later,
// and none of those deleted later.
#include <map>
#include <random>

#include <set>

#include "services/client_service.h"
#include "services/invoice_billing.h"
#include "services/invoice_service.h"
#include "services/job_service.h"
#include "services/recurring_job_service.h"
#include "sync_fixture.h"

namespace scrubline::testing {
namespace {

// Each seed plays 40 random steps while newest and deletedAt keep a model of what was written and
// deleted. After a last exchange the three stores are compared with that model, so a lost edit, a
// resurrected record or an extra one fails the test.
TEST(Convergence, ThreeStoresInRandomOrders)
{
    // Summed over all seeds and checked after the loop, because a single schedule may happen to
    // produce only one of the two outcomes.
    std::size_t totalDeleted = 0, totalEditedAfterDeletion = 0;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        // The order of these locals matters: they are destroyed in reverse, so the devices go
        // first, then the clock they were given, and the shared folder is removed last.
        TempDir share;
        FixedClock clock(kT0);
        std::vector<std::unique_ptr<Device>> devices;
        for (int i = 0; i < 3; ++i)
            devices.push_back(std::make_unique<Device>(share.path(), &clock));
        // One admin approves the other two.
        for (auto &d : devices)
            d->sync->group().ensureManifest();
        // The first device does the approving. The approvals come after the loop above, once all
        // three have called ensureManifest.
        devices[0]->sync->group().approveDevice(devices[1]->id());
        devices[0]->sync->group().approveDevice(devices[2]->id());

        // The schedule depends only on the seed, so the seed printed with a failure is enough to
        // replay it with the same standard library.
        std::mt19937 random(seed);
        // Returns an index from 0 to n - 1. n must not be 0, since n - 1 would wrap to the largest
        // size_t; that is why the callers test for an empty list before picking from it.
        auto pick = [&](std::size_t n) {
            return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
        };
        // The newest version of each record, as the device that wrote it stored it, and the
        // time of its latest deletion.
        std::map<std::string, Json> newest;
        std::map<std::string, Stamp> deletedAt;
        for (int step = 0; step < 40; ++step) {
            // Distinct stamps: a later edit is always strictly newer.
            clock.advance(1 + static_cast<std::int64_t>(pick(2000)));
            // A random device acts in each step, and it sees only what its own store holds. It may
            // therefore edit or delete a version that another device has already replaced or
            // deleted.
            Device &d = *devices[pick(3)];
            ClientService clients(*d.store, clock);
            switch (pick(5)) {
            case 0: { // a new client
                const Client c = clients.create({.email = "x@y.z",
                                                 .firstName = "Seed" + std::to_string(seed),
                                                 .lastName = "Step" + std::to_string(step),
                                                 .phone = "1",
                                                 .clientType = ClientType::residential});
                // Read back from the store rather than built from the returned client, because the
                // final check compares the whole JSON record and not just selected fields.
                newest[c.id] = *d.store->get("clients", c.id);
                break;
            }
            case 1: { // an edit of whatever version this device holds
                const auto all = clients.getAll();
                if (all.empty())
                    break;
                Client c = *all[pick(all.size())];
                c.lastName = "Edited" + std::to_string(step);
                const Client saved = clients.update(c);
                // Overwriting without comparing stamps is enough: the one shared clock moves
                // forward at every step, so the latest write is also the newest, whichever device
                // made it.
                newest[saved.id] = *d.store->get("clients", saved.id);
                break;
            }
            case 2:
                d.sync->exportData();
                break;
            case 3:
                d.sync->importData();
                break;
            case 4: { // a deletion of a record this device holds
                const auto all = clients.getAll();
                if (all.empty())
                    break;
                const std::string id = all[pick(all.size())]->id;
                clients.remove(id);
                // The time comes from the deletion record that remove leaves under "clients/" plus
                // the id, so the model uses the same stamp the store holds. The dereference needs
                // that record to exist already.
                const Stamp at = Stamp::parse(
                    (*d.store->get("deletions", "clients/" + id))["deletedAt"].get<std::string>());
                // A record can be deleted on several devices before they sync, so only the latest
                // time is kept.
                if (!deletedAt.count(id) || deletedAt[id] < at)
                    deletedAt[id] = at;
                break;
            }
            }
        }
        // Everyone exports, then everyone imports.
        for (auto &d : devices)
            ASSERT_TRUE(d->sync->exportData());
        // A separate loop, so that the first device imports only after the last one has exported.
        // In a single combined loop it would miss the final changes of the devices after it.
        for (auto &d : devices)
            d->sync->importData();

        std::size_t kept = 0, deleted = 0;
        for (const auto &[id, record] : newest) {
            const auto at = deletedAt.find(id);
            // A deletion holds unless the newest version is strictly later, so equal stamps count
            // as deleted. Deleted at 500 and last edited at 700, the record is expected to
            // survive; last edited at 300, it is expected to be gone.
            const bool gone = at != deletedAt.end() &&
                              !(at->second < Stamp::parse(record["updatedAt"].get<std::string>()));
            ++(gone ? deleted : kept);
            for (std::size_t i = 0; i < devices.size(); ++i) {
                if (gone)
                    EXPECT_FALSE(devices[i]->record("clients", id))
                        << "seed " << seed << " device " << i << " resurrected " << id;
                else
                    EXPECT_EQ(devices[i]->record("clients", id), record)
                        << "seed " << seed << " device " << i << " record " << id;
            }
        }
        // The loop above looks only at ids the model knows. Comparing the totals also catches a
        // client that a store holds beyond those.
        for (std::size_t i = 0; i < devices.size(); ++i)
            EXPECT_EQ(devices[i]->store->getAll("clients").size(), kept)
                << "seed " << seed << " device " << i;
        totalDeleted += deleted;
        // The ids that were deleted somewhere but kept by a later edit: 9 deleted ids of which 7
        // are gone add 2. Only created clients can be deleted, so each id in deletedAt is also in
        // newest and the subtraction can't wrap.
        totalEditedAfterDeletion += deletedAt.size() - deleted;
    }
    // The schedules reach both outcomes: deletions that hold, and records edited after them.
    EXPECT_GT(totalDeleted, 0u);
    // Without these two checks the test could pass on schedules that never exercise one side of
    // the comparison between a deletion and an edit.
    EXPECT_GT(totalEditedAfterDeletion, 0u);
}

// Payments recorded on one invoice on different computers between syncs are all kept; one
// removed anywhere stays removed; every store ends with the same invoice.
// Three computers on one shared clock, the first the admin who approved the other two.
std::vector<std::unique_ptr<Device>> approvedGroup(const std::filesystem::path &share,
                                                   const Clock &clock)
{
    // All three get the address of the caller's clock, so one advance moves time for the whole
    // group. The caller has to keep that clock and the shared folder alive for as long as it uses
    // the devices.
    std::vector<std::unique_ptr<Device>> devices;
    for (int i = 0; i < 3; ++i)
        devices.push_back(std::make_unique<Device>(share, &clock));
    for (auto &d : devices)
        d->sync->group().ensureManifest();
    devices[0]->sync->group().approveDevice(devices[1]->id());
    devices[0]->sync->group().approveDevice(devices[2]->id());
    return devices;
}

// The computers change the same record here, so keeping just the newest version of the invoice
// would drop payments made elsewhere. The expected result is a union: every payment recorded on
// any computer, minus every payment removed on any computer.
TEST(Convergence, PaymentsOnOneInvoiceFromThreeComputers)
{
    for (unsigned seed = 1; seed <= 8; ++seed) {
        TempDir share;
        FixedClock clock(kT0);
        std::vector<std::unique_ptr<Device>> devices = approvedGroup(share.path(), clock);

        const Invoice invoice = InvoiceService(*devices[0]->store, clock)
                                    .create({.clientId = "c1", .total = 1000.0, .dueDate = Stamp(kT0, false)});
        // The invoice has to reach all three stores before the random steps, because recordPayment
        // is called with its id on whichever device is picked.
        ASSERT_TRUE(devices[0]->sync->exportData());
        for (auto &d : devices)
            d->sync->importData();

        std::mt19937 random(seed);
        auto pick = [&](std::size_t n) {
            return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
        };
        std::set<std::string> recorded, removed;
        for (int step = 0; step < 30; ++step) {
            clock.advance(1 + static_cast<std::int64_t>(pick(2000)));
            Device &d = *devices[pick(3)];
            InvoiceService invoices(*d.store, clock);
            switch (pick(5)) {
            // Two of the five values record a payment and one removes, so payments tend to build
            // up. Amounts run from 100 to 9099 cents.
            case 0:
            case 1: {
                const Invoice saved = invoices.recordPayment(
                    invoice.id, {.amountCents = 100 + static_cast<std::int64_t>(pick(9000)),
                                 .receivedAt = Stamp(clock.nowMicros(), false),
                                 .createdBy = "Desk"});
                // Takes the last payment as the one just added, so the test relies on
                // recordPayment leaving the new payment at the end of the list.
                recorded.insert(saved.payments.back().id);
                break;
            }
            case 2: { // a payment this computer holds, taken off again
                const auto held = invoices.getAll();
                if (held.empty() || held.front()->payments.empty())
                    break;
                const auto &payments = held.front()->payments;
                // The id is copied because it is still needed after the removal. Another computer
                // may already have removed the same payment; removed is a set, so the repeat
                // changes nothing.
                const std::string id = payments[pick(payments.size())].id;
                invoices.removePayment(invoice.id, id);
                removed.insert(id);
                break;
            }
            case 3:
                d.sync->exportData();
                break;
            case 4:
                d.sync->importData();
                break;
            }
        }
        // Rounds of everyone sending and receiving until nothing changes: a merge made on one
        // computer has to travel back to the others.
        for (int round = 0; round < 3; ++round) {
            // Gives each round a later time than the one before, so changes made in different
            // rounds don't share a stamp.
            clock.advance(1000);
            for (auto &d : devices)
                ASSERT_TRUE(d->sync->exportData());
            for (auto &d : devices)
                d->sync->importData();
        }

        // Times play no part here, unlike with the clients above: one removal on any computer
        // takes the payment out for good, however the removal and the syncs were ordered.
        std::set<std::string> expected;
        for (const std::string &id : recorded)
            if (!removed.count(id))
                expected.insert(id);
        // Device 0 serves as the reference. Comparing the full JSON with it also catches
        // differences outside the payments, such as another status or update time.
        const Json first = *devices[0]->record("invoices", invoice.id);
        for (std::size_t i = 0; i < devices.size(); ++i) {
            const Invoice held = Invoice::fromJsonText(devices[i]->record("invoices", invoice.id)->dump());
            std::set<std::string> ids;
            for (const Payment &p : held.payments)
                ids.insert(p.id);
            EXPECT_EQ(ids, expected) << "seed " << seed << " device " << i;
            EXPECT_EQ(*devices[i]->record("invoices", invoice.id), first)
                << "seed " << seed << " device " << i;
            // Settling a copy again must leave its status as it was. This shows that the merged
            // invoice's status fits its merged payments and wasn't just carried over from one
            // side.
            Invoice settled = held;
            billing::settleStatus(settled, held.updatedAt);
            EXPECT_EQ(settled.status, held.status) << "seed " << seed << " device " << i;
        }
    }
}

// Computers that create visits independently must arrive at the same ones. The steps mix top-ups,
// skips, completions and syncs; at the end no day may have two visits, no skipped visit may return
// without a later completion, and the stores must agree.
TEST(Convergence, SeriesToppedUpOnTwoComputersAtOnceMakeEachVisitOnce)
{
    // One day in microseconds, the unit of the clock: 86,400,000,000.
    constexpr std::int64_t kDay = 24 * 3600LL * 1000000;
    for (unsigned seed = 1; seed <= 8; ++seed) {
        TempDir share;
        FixedClock clock(kT0);
        std::vector<std::unique_ptr<Device>> devices = approvedGroup(share.path(), clock);
        // Returns copies of the jobs that belong to a series, so the result stays usable after the
        // local service is gone and while the store changes.
        auto visitsOf = [](Device &d) {
            JobService jobs(*d.store);
            std::vector<Job> out;
            for (const auto &j : jobs.getAll())
                if (j->recurringJobId)
                    out.push_back(*j);
            return out;
        };

        {
            // The block ends the services before the export. The first visit falls one day after
            // the start, and the series repeats weekly.
            JobService jobs(*devices[0]->store, clock);
            RecurringJobService series(*devices[0]->store, jobs, clock);
            series.create({.clientId = "c1",
                           .propertyId = "p1",
                           .scheduledDate = Stamp(kT0 + kDay, false),
                           .scheduledTime = "09:00-11:00",
                           .estimatedHours = 2.0},
                          {.frequency = RepeatFrequency::weekly});
        }
        ASSERT_TRUE(devices[0]->sync->exportData());
        for (auto &d : devices)
            d->sync->importData();

        std::mt19937 random(seed);
        auto pick = [&](std::size_t n) {
            return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
        };
        // When each visit was last skipped or completed: a completion made elsewhere after the
        // skip wins over it, as any later edit wins over an older deletion.
        std::map<std::string, std::int64_t> skippedAt, completedAt;
        for (int step = 0; step < 40; ++step) {
            clock.advance(1000);
            Device &d = *devices[pick(3)];
            JobService jobs(*d.store, clock);
            RecurringJobService series(*d.store, jobs, clock);
            switch (pick(6)) {
            case 0: // days pass, and two computers top up before either has seen the other
                // Moves 1 to 9 days ahead, so some jumps pass a full week and others don't.
                clock.advance(kDay * static_cast<std::int64_t>(1 + pick(9)));
                // Devices 1 and 2 top up at the same clock reading with no sync in between,
                // whichever device was picked for this step. If they made different records for
                // one visit, the check for two visits on one day would catch it after the merge.
                for (std::size_t i : {1, 2}) {
                    JobService theirs(*devices[i]->store, clock);
                    RecurringJobService(*devices[i]->store, theirs, clock).topUp();
                }
                break;
            case 1: {
                const auto held = visitsOf(d);
                if (held.empty())
                    break;
                const Job &visit = held[pick(held.size())];
                series.skip(visit);
                // A later skip of the same visit replaces the earlier time, so the final check
                // compares the latest skip with the latest completion.
                skippedAt[visit.id.str()] = clock.nowMicros();
                break;
            }
            case 2: {
                const auto held = visitsOf(d);
                if (held.empty())
                    break;
                const Job &visit = held[pick(held.size())];
                jobs.updateStatus(visit.id, JobStatus::completed);
                completedAt[visit.id.str()] = clock.nowMicros();
                break;
            }
            case 3:
                series.topUp();
                break;
            case 4:
                d.sync->exportData();
                break;
            case 5:
                d.sync->importData();
                break;
            }
        }
        // Each round tops up, exports and only then imports. The repeats let visits and merges
        // made on one computer reach the others and settle before the stores are compared.
        for (int round = 0; round < 3; ++round) {
            clock.advance(1000);
            for (auto &d : devices) {
                JobService jobs(*d->store, clock);
                RecurringJobService(*d->store, jobs, clock).topUp();
                ASSERT_TRUE(d->sync->exportData());
            }
            for (auto &d : devices)
                d->sync->importData();
        }

        const std::vector<Job> first = visitsOf(*devices[0]);
        // An empty list would let the loops below pass without checking a single visit.
        EXPECT_FALSE(first.empty());
        std::set<std::int64_t> days;
        for (const Job &v : first) {
            // insert reports false when the day is already in the set. The test creates one weekly
            // series, so two visits on one local day mean the same visit was made twice.
            EXPECT_TRUE(days.insert(localDayOf(v.scheduledDate)).second)
                << "seed " << seed << ": two visits on one day";
            const auto skip = skippedAt.find(v.id.str());
            const auto done = completedAt.find(v.id.str());
            // A visit skipped at 5000 may be present if it was completed at 6000, but not if it
            // was completed at 4000 or never. The check runs one way: it doesn't require the
            // completed visit to be there.
            EXPECT_TRUE(skip == skippedAt.end() ||
                        (done != completedAt.end() && done->second > skip->second))
                << "seed " << seed << ": a skipped visit is back";
        }
        for (std::size_t i = 1; i < devices.size(); ++i) {
            const std::vector<Job> held = visitsOf(*devices[i]);
            // With equal counts, matching each visit here to device 0's record by id shows that
            // both hold the same visits. A mismatch ends the whole test, not just this seed.
            ASSERT_EQ(held.size(), first.size()) << "seed " << seed << " device " << i;
            for (const Job &v : held)
                EXPECT_EQ(*devices[i]->record("jobs", v.id), *devices[0]->record("jobs", v.id))
                    << "seed " << seed << " device " << i;
        }
    }
}

} // namespace
} // namespace scrubline::testing
