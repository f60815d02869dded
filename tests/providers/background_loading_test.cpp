// Opening the large record boxes on a worker thread: holders that show "loading" instead of
// waiting, writes made before a box is open, and a box that cannot be opened.
// TZ=America/New_York.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "providers/providers.h"
#include "providers/list_holders.h"
#include "services/sync/sync_service.h"
#include "support/gated_loading.h"
#include "support/temp_dir.h"

using namespace scrubline;

namespace {

constexpr std::int64_t kStart = 1741201629123000; // 2025-03-05T14:07:09.123 local

class BackgroundLoading : public ::testing::Test
{
protected:
    BackgroundLoading()
    {
        // A business written the ordinary way, then closed.
        StorageService store(dir.path(), [](std::string_view) {});
        store.init();
        ClientService clients(store, clock);
        JobService jobs(store, clock);
        for (int i = 0; i < 3; ++i) {
            clock.advance(1000);
            clientIds.push_back(clients
                                    .create({.email = "c@x",
                                             .firstName = "C" + std::to_string(i),
                                             .lastName = "",
                                             .phone = "1",
                                             .clientType = ClientType::residential})
                                    .id);
        }
        for (int day : {9, 3, 7}) {
            const std::string date = "2025-04-0" + std::to_string(day);
            jobs.create({.clientId = clientIds[0],
                         .propertyId = "p",
                         .serviceType = ServiceType::standardClean,
                         .scheduledDate = Stamp::parse(date),
                         .scheduledTime = "09:00",
                         .estimatedHours = 2.0});
        }
    }

    // Opens the store with the app's background loading; the worker decodes nothing until
    // release() is called, or, with releaseWhenWaited, until a thread starts waiting for it
    // (the collection waited for, "" for the store closing, is kept in waitedFor).
    void openInBackground(bool releaseWhenWaited = false)
    {
        storage = std::make_unique<StorageService>(dir.path(), [](std::string_view) {});
        StorageService::Background background = gatedBackgroundLoading(
            m_gate.get_future().share(), [this](std::string_view collection) {
                std::lock_guard lock(m_openedLock);
                m_opened.emplace_back(collection);
            });
        if (releaseWhenWaited)
            background.waiting = [this](std::string_view collection) {
                waitedFor.emplace_back(collection);
                if (waitedFor.size() == 1)
                    release();
            };
        storage->init(std::move(background));
        sync = std::make_unique<SyncService>(*storage);
        container = std::make_unique<AppContainer>(*storage, *sync, clock);
    }

    void release() { m_gate.set_value(); }

    // Waits for the worker, then hands each opened collection to the container, as the app's
    // queued notice does.
    std::vector<std::string> deliverOpened(std::size_t expected = 4)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            {
                std::lock_guard lock(m_openedLock);
                if (m_opened.size() >= expected || std::chrono::steady_clock::now() > deadline)
                    break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::vector<std::string> opened;
        {
            std::lock_guard lock(m_openedLock);
            opened = m_opened;
        }
        for (const std::string &c : opened)
            container->collectionLoaded(c);
        return opened;
    }

    static std::shared_ptr<int> count(ListHolderBase &holder)
    {
        auto n = std::make_shared<int>(0);
        QObject::connect(&holder, &ListHolderBase::changed, [n] { ++*n; });
        return n;
    }

    TempDir dir;
    FixedClock clock{kStart};
    std::vector<std::string> clientIds;
    std::unique_ptr<StorageService> storage;
    std::unique_ptr<SyncService> sync;
    std::unique_ptr<AppContainer> container;
    std::vector<std::string> waitedFor;

    std::vector<std::string> openedSoFar()
    {
        std::lock_guard lock(m_openedLock);
        return m_opened;
    }

private:
    std::promise<void> m_gate;
    std::mutex m_openedLock;
    std::vector<std::string> m_opened;
};

TEST_F(BackgroundLoading, HoldersShowLoadingThenTheStoredLists)
{
    openInBackground();
    // Small boxes are open at once; the large ones are not known yet.
    EXPECT_TRUE(storage->isLoaded("cleaners"));
    EXPECT_TRUE(storage->isLoaded("service_catalog"));
    EXPECT_FALSE(storage->isLoaded("clients"));
    JobListNotifier &jobs = container->jobList();
    ClientListNotifier &clients = container->clientList();
    EXPECT_TRUE(jobs.isLoading());
    EXPECT_TRUE(clients.isLoading());
    EXPECT_EQ(jobs.size(), 0u);
    EXPECT_FALSE(jobs.hasError());
    EXPECT_FALSE(container->cleanerList().isLoading());
    auto jobChanges = count(jobs);
    // Refreshing while the box opens does not wait for it.
    container->refreshAll();
    EXPECT_TRUE(jobs.isLoading());

    release();
    EXPECT_EQ(deliverOpened(),
              (std::vector<std::string>{"clients", "jobs", "invoices", "properties"}));
    EXPECT_FALSE(jobs.isLoading());
    EXPECT_FALSE(clients.isLoading());
    EXPECT_EQ(*jobChanges, 2);
    // The same order as a list read the ordinary way: jobs by date, clients newest first.
    ASSERT_EQ(jobs.size(), 3u);
    EXPECT_EQ(jobs.list()[0]->scheduledDate, Stamp::parse("2025-04-03"));
    EXPECT_EQ(jobs.list()[2]->scheduledDate, Stamp::parse("2025-04-09"));
    ASSERT_EQ(clients.size(), 3u);
    EXPECT_EQ(clients.list()[0]->id, clientIds[2]);
    // A second notice changes nothing.
    container->collectionLoaded("jobs");
    EXPECT_EQ(*jobChanges, 2);

    // The list taken over from the worker is patched by later writes like any other.
    jobs.add({.clientId = clientIds[1],
              .propertyId = "p",
              .serviceType = ServiceType::deepClean,
              .scheduledDate = Stamp::parse("2025-04-05"),
              .scheduledTime = "10:00",
              .estimatedHours = 3.0});
    ASSERT_EQ(jobs.size(), 4u);
    EXPECT_EQ(jobs.list()[1]->scheduledDate, Stamp::parse("2025-04-05"));
}

TEST_F(BackgroundLoading, AWriteBeforeTheBoxIsOpenWaitsForItAndKeepsEverything)
{
    openInBackground(true);
    ClientListNotifier &clients = container->clientList();
    ASSERT_TRUE(clients.isLoading());
    clock.advance(1000);
    // The gate opens only once the write waits for the box: the write met it still opening.
    clients.add({.email = "new@x",
                 .firstName = "New",
                 .lastName = "",
                 .phone = "2",
                 .clientType = ClientType::commercial});
    EXPECT_EQ(waitedFor, std::vector<std::string>{"clients"});
    EXPECT_FALSE(clients.isLoading());
    ASSERT_EQ(clients.size(), 4u);
    EXPECT_EQ(clients.list()[0]->firstName, "New");

    // The worker's list predates the write: the late notice must not bring it back.
    deliverOpened();
    clients.refresh();
    EXPECT_EQ(clients.size(), 4u);
    EXPECT_EQ(container->jobList().size(), 3u);

    container.reset();
    sync.reset();
    storage.reset();
    StorageService reopened(dir.path(), [](std::string_view) {});
    reopened.init();
    EXPECT_EQ(reopened.boxFor("clients").liveCount(), 4u);
}

TEST_F(BackgroundLoading, ABoxThatCannotBeOpenedGivesThatListAnError)
{
    std::filesystem::remove(dir / "jobs.box");
    std::filesystem::create_directory(dir / "jobs.box");
    openInBackground();
    release();
    deliverOpened();
    JobListNotifier &jobs = container->jobList();
    EXPECT_FALSE(jobs.isLoading());
    ASSERT_TRUE(jobs.hasError());
    EXPECT_NE(jobs.error()->find("Could not read jobs"), std::string::npos) << *jobs.error();
    EXPECT_TRUE(storage->isLoaded("jobs"));
    EXPECT_ANY_THROW(storage->boxFor("jobs"));
    // The other lists are there.
    EXPECT_EQ(container->clientList().size(), 3u);
    EXPECT_FALSE(container->clientList().hasError());
}

TEST_F(BackgroundLoading, ClosingTheStoreWhileBoxesOpenFinishesCleanly)
{
    openInBackground(true);
    container.reset();
    sync.reset();
    storage.reset(); // waits for the box being opened; the rest are never opened
    EXPECT_EQ(waitedFor, std::vector<std::string>{""}) << "the gate opened as the store closed";
    EXPECT_TRUE(openedSoFar().empty()) << "nothing is reported opened once the store is closing";
    // Every lock is free again.
    StorageService again(dir.path(), [](std::string_view) {});
    EXPECT_NO_THROW(again.init());
    EXPECT_EQ(again.boxFor("jobs").liveCount(), 3u);
}

} // namespace
