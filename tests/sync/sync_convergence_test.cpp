// Three stores edit records and exchange export files through one folder in
// random orders; once every device has exported and imported, each store
// holds the newest version of every record.
#include <map>
#include <random>

#include "services/client_service.h"
#include "sync_fixture.h"

namespace scrubline::testing {
namespace {

TEST(Convergence, ThreeStoresInRandomOrders)
{
    for (unsigned seed = 1; seed <= 12; ++seed) {
        TempDir share;
        FixedClock clock(kT0);
        std::vector<std::unique_ptr<Device>> devices;
        for (int i = 0; i < 3; ++i)
            devices.push_back(std::make_unique<Device>(share.path(), &clock));
        // One admin approves the other two.
        for (auto &d : devices)
            d->sync->ensureManifest();
        devices[0]->sync->approveDevice(devices[1]->id());
        devices[0]->sync->approveDevice(devices[2]->id());

        std::mt19937 random(seed);
        auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
        // The newest version of each record, as the device that wrote it stored it.
        std::map<std::string, Json> newest;
        for (int step = 0; step < 40; ++step) {
            // Distinct stamps: a later edit is always strictly newer.
            clock.advance(1 + static_cast<std::int64_t>(pick(2000)));
            Device &d = *devices[pick(3)];
            ClientService clients(*d.store, clock);
            switch (pick(4)) {
            case 0: { // a new client
                const Client c = clients.create(std::nullopt, ClientType::residential, "x@y.z",
                                                "Seed" + std::to_string(seed), "Step" + std::to_string(step), "1");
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
                newest[saved.id] = *d.store->get("clients", saved.id);
                break;
            }
            case 2:
                d.sync->exportData();
                break;
            case 3:
                d.sync->importData();
                break;
            }
        }
        // Everyone exports, then everyone imports.
        for (auto &d : devices)
            ASSERT_TRUE(d->sync->exportData());
        for (auto &d : devices)
            d->sync->importData();

        for (std::size_t i = 0; i < devices.size(); ++i) {
            const auto stored = devices[i]->store->getAll("clients");
            EXPECT_EQ(stored.size(), newest.size()) << "seed " << seed << " device " << i;
            for (const auto &[id, record] : newest)
                EXPECT_EQ(devices[i]->record("clients", id), record) << "seed " << seed << " device " << i << " record " << id;
        }
    }
}

} // namespace
} // namespace scrubline::testing
