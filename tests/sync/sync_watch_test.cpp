// Folder watching with the real watcher on a real folder, and the import on
// its worker thread.
#include <QElapsedTimer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include "providers/providers.h"
#include "providers/list_holders.h"
#include "services/background_work.h"
#include "services/sync/sync_service.h"
#include "sync_fixture.h"

#include <chrono>
#include <thread>

namespace scrubline::testing {
namespace {

using namespace std::chrono_literals;

class Watch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device = std::make_unique<Device>(share.path());
        device->sync->settings().setSyncEnabled(true);
        ASSERT_TRUE(device->sync->isWatching());
        started = std::make_unique<QSignalSpy>(device->sync.get(), &SyncService::importStarted);
        finished = std::make_unique<QSignalSpy>(device->sync.get(), &SyncService::importFinished);
    }

    // A peer's export file holding one note per id.
    static std::string peerFile(std::initializer_list<const char *> ids,
                                const char *stamp = "2025-03-05T14:07:09.123")
    {
        Json notes = Json::array();
        for (const char *id : ids)
            notes.push_back(Json{{"id", id}, {"updatedAt", stamp}});
        return exportOf("peer", "notes", notes).dump(2);
    }

    std::filesystem::path peerPath() const { return share.path() / "scrubline_peer.json"; }

    // Lets events run for `ms` and says whether an import started meanwhile.
    bool importStartsWithin(int ms)
    {
        const int before = started->count();
        QTest::qWait(ms);
        return started->count() > before;
    }

    TempDir share;
    std::unique_ptr<Device> device;
    std::unique_ptr<QSignalSpy> started;
    std::unique_ptr<QSignalSpy> finished;
};

TEST_F(Watch, ThreeWritesWithinOneSecondLeadToOneImportTwoSecondsAfterTheLast)
{
    QElapsedTimer sinceLast;
    for (int i = 0; i < 3; ++i) {
        if (i)
            QTest::qWait(400);
        writeFile(peerPath(), peerFile({"a", "b"}, i == 2 ? "2025-03-05T14:07:09.125"
                                                          : "2025-03-05T14:07:09.123"));
        sinceLast.start();
    }
    ASSERT_TRUE(started->wait(5000));
    const qint64 elapsed = sinceLast.elapsed();
    // Never before the quiet time; how much later depends on the machine's load.
    EXPECT_GE(elapsed, 1900);
    ASSERT_TRUE(finished->count() == 1 || finished->wait(5000));
    EXPECT_EQ(finished->at(0).at(0).toInt(), 2);
    EXPECT_FALSE(importStartsWithin(2500)) << "one import only";
    EXPECT_EQ(started->count(), 1);
}

TEST_F(Watch, OwnExportAndManifestWritesStartNothing)
{
    device->sync->setDebounceInterval(300ms);
    device->store->put("notes", "mine", Json{{"id", "mine"}});
    ASSERT_TRUE(device->sync->exportData()); // own file, manifest, their temporary files
    Device other(share.path());
    other.sync->group().ensureManifest(); // another device's manifest write
    device->sync->group().approveDevice(other.id());
    EXPECT_FALSE(importStartsWithin(1000));
    // A peer's file still does.
    writeFile(peerPath(), peerFile({"a"}));
    EXPECT_TRUE(importStartsWithin(3000));
}

TEST_F(Watch, AFileRenamedIntoPlaceStartsAnImport)
{
    device->sync->setDebounceInterval(300ms);
    // First arrival by rename, then a replacement by rename.
    for (const char *stamp : {"2025-03-05T14:07:09.123", "2025-03-05T14:07:09.124"}) {
        const auto temp = share.path() / ".syncthing.scrubline_peer.json.tmp";
        writeFile(temp, peerFile({"a"}, stamp));
        std::filesystem::rename(temp, peerPath());
        ASSERT_TRUE(started->wait(4000)) << stamp;
        ASSERT_TRUE(finished->wait(4000)) << stamp;
        EXPECT_EQ(finished->last().at(0).toInt(), 1) << stamp;
    }
    // Moved in from outside the folder.
    TempDir outside;
    writeFile(outside.path() / "scrubline_mover.json", peerFile({"m"}));
    std::filesystem::rename(outside.path() / "scrubline_mover.json",
                            share.path() / "scrubline_mover.json");
    EXPECT_TRUE(importStartsWithin(3000));
}

TEST_F(Watch, AFileModifiedInPlaceStartsAnImportAndADeletionDoesNot)
{
    // The file is there before watching starts, so only its content changes.
    writeFile(peerPath(), peerFile({"a"}));
    device->sync->stopWatching();
    device->sync->startWatching();
    device->sync->setDebounceInterval(300ms);
    EXPECT_FALSE(importStartsWithin(800));
    {
        // Same size, new content, written into the same file.
        std::fstream f(peerPath(), std::ios::in | std::ios::out | std::ios::binary);
        const std::string text = peerFile({"b"});
        f.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    ASSERT_TRUE(started->wait(4000));
    ASSERT_TRUE(finished->wait(4000));
    EXPECT_TRUE(device->record("notes", "b"));
    std::filesystem::remove(peerPath());
    EXPECT_FALSE(importStartsWithin(1500));
}

TEST_F(Watch, SwitchingSyncOffCancelsThePendingImport)
{
    device->sync->setDebounceInterval(800ms);
    writeFile(peerPath(), peerFile({"a"}));
    QTRY_VERIFY_WITH_TIMEOUT(device->sync->importPending(), 3000);
    device->sync->settings().setSyncEnabled(false);
    EXPECT_FALSE(device->sync->isWatching());
    EXPECT_FALSE(importStartsWithin(2000));
    EXPECT_FALSE(device->record("notes", "a"));
    // Back on: later changes are seen again.
    device->sync->settings().setSyncEnabled(true);
    device->sync->setDebounceInterval(300ms);
    writeFile(peerPath(), peerFile({"a", "b"}));
    EXPECT_TRUE(importStartsWithin(3000));
}

TEST_F(Watch, TheWatcherFollowsAChangedFolder)
{
    device->sync->setDebounceInterval(300ms);
    TempDir second;
    device->sync->settings().setSyncDirectory(second.path().string());
    EXPECT_EQ(device->sync->watchedFolder(), second.path());
    writeFile(peerPath(), peerFile({"old"})); // the old folder
    EXPECT_FALSE(importStartsWithin(1200));
    writeFile(second.path() / "scrubline_peer.json", peerFile({"new"}));
    ASSERT_TRUE(started->wait(4000));
    ASSERT_TRUE(finished->wait(4000));
    EXPECT_TRUE(device->record("notes", "new"));
    EXPECT_FALSE(device->record("notes", "old"));
}

// The watcher reports the folder's removal from inside its own signal; it must outlive that
// signal (the sanitizer build shows the use after free otherwise).
TEST_F(Watch, TheWatchedFolderRemovedStopsWatchingSafely)
{
    TempDir base;
    const auto watched = base.path() / "share";
    std::filesystem::create_directory(watched);
    // Watched files too: their removals arrive in the same batch as the folder's.
    for (const char *peer : {"p1", "p2", "p3"})
        writeFile(watched / ("scrubline_" + std::string(peer) + ".json"), peerFile({peer}));
    device->sync->settings().setSyncDirectory(watched.string());
    ASSERT_EQ(device->sync->watchedFolder(), watched);
    std::filesystem::remove_all(watched);
    QTRY_VERIFY_WITH_TIMEOUT(!device->sync->isWatching(), 4000);
    QTest::qWait(50); // the deferred deletion runs here
    EXPECT_FALSE(importStartsWithin(100));
}

TEST_F(Watch, NothingIsWatchedWithoutTheFolderUntilSyncIsSwitchedOnAgain)
{
    TempDir base;
    const auto later = base.path() / "later";
    device->sync->settings().setSyncDirectory(later.string());
    EXPECT_FALSE(device->sync->isWatching());
    std::filesystem::create_directory(later);
    device->sync->settings().setSyncEnabled(false);
    device->sync->settings().setSyncEnabled(true);
    EXPECT_EQ(device->sync->watchedFolder(), later);
}

// The import reads and compares on a worker thread while this thread keeps
// running; the lists are refreshed once, here, at the end.
TEST_F(Watch, ImportRunsOnAWorkerAndRefreshesTheHoldersOnce)
{
    AppContainer container(*device->store, *device->sync);
    EXPECT_EQ(container.clientList().size(), 0u);
    int refreshes = 0;
    QThread *refreshThread = nullptr;
    // The container reloads its lists on the signal by itself.
    QObject::connect(device->sync.get(), &SyncService::dataChanged, [&] {
        ++refreshes;
        refreshThread = QThread::currentThread();
    });
    QSignalSpy listChanged(&container.clientList(), &ListHolderBase::changed);

    Json clients = Json::array();
    for (int i = 0; i < 20000; ++i)
        clients.push_back(clientRecord("c" + std::to_string(i), "2025-03-05T14:07:09.123"));
    Json file = exportOf("peer", "clients", clients);
    file["notes"] = Json::array({Json{{"id", "n"}}});
    writeFile(peerPath(), file.dump(2));

    // The event loop keeps turning while the import runs.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(5);
    // Read as the import says it is done: the watcher saw the file written above, and on a busy
    // machine its next import may already start in the same turn of the event loop.
    bool importingAtFinish = true;
    QObject::connect(device->sync.get(), &SyncService::importFinished,
                     [&] { importingAtFinish = device->sync->isImporting(); });
    ASSERT_TRUE(device->sync->startImport());
    EXPECT_TRUE(device->sync->isImporting());
    EXPECT_FALSE(device->sync->startImport()) << "one import at a time";
    ASSERT_TRUE(finished->wait(20000));
    ticker.stop();
    EXPECT_EQ(finished->at(0).at(0).toInt(), 20001);
    EXPECT_FALSE(importingAtFinish);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(refreshThread, QThread::currentThread());
    EXPECT_EQ(listChanged.count(), 1);
    EXPECT_EQ(container.clientList().size(), 20000u);
    EXPECT_GT(ticks, 0);
}

// A sync hands its merges to the window's thread and waits. Closing the service meanwhile (the
// window's thread never gets to the merge) stops the work, waits for it, and writes nothing; a
// sync queued behind other file work and closed before it starts does not run.
TEST(SyncNowAsync, ClosingTheServiceStopsItsSyncAndWaitsForIt)
{
    TempDir share;
    Device d(share.path());
    d.sync->group().ensureManifest();
    writeFile(share.path() / "scrubline_p.json",
              exportOf("p", "notes", Json::array({Json{{"id", "a"}}})).dump(2));
    {
        Json manifest = *d.sync->group().readManifest();
        manifest["devices"]["p"] = Json{{"name", "P"}, {"role", "member"}};
        d.sync->group().writeManifest(manifest);
    }
    bool called = false;
    d.sync->syncNowAsync([&](const SyncReport &) { called = true; });
    // Wait on the files' pool until the work is waiting for its merge, without turning this
    // thread's event loop (which would apply it).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::filesystem::exists(share.path() / ("scrubline_" + d.sync->settings().deviceId() +
                                                   ".json")) == false &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    d.sync.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(called) << "the owner is gone: its answer is dropped";
    EXPECT_FALSE(d.record("notes", "a")) << "the merge was not applied";

    // Queued behind a task that holds the one thread of the files' pool.
    d.sync = std::make_unique<SyncService>(*d.store);
    QSemaphore hold, started;
    workPool(WorkPool::files).start([&] {
        started.release();
        hold.acquire();
    });
    started.acquire();
    d.sync->syncNowAsync([&](const SyncReport &) { called = true; });
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        hold.release();
    });
    d.sync.reset(); // waits for the queued sync, which sees the close and does nothing
    release.join();
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
    EXPECT_FALSE(d.record("notes", "a"));

    // Left to finish, the same sync merges the peer's record.
    d.sync = std::make_unique<SyncService>(*d.store);
    std::optional<SyncReport> report;
    d.sync->syncNowAsync([&](const SyncReport &r) { report = r; });
    QTRY_VERIFY_WITH_TIMEOUT(report.has_value(), 10000);
    EXPECT_EQ(report->merged, 1u);
    EXPECT_TRUE(d.record("notes", "a"));
}

TEST(SyncNowAsync, ReportsWhatWasDone)
{
    TempDir share;
    Device a(share.path()), b(share.path());
    a.sync->group().ensureManifest();
    b.sync->group().ensureManifest();
    a.store->put("notes", "fromA", Json{{"id", "fromA"}});
    std::optional<SyncReport> report;
    a.sync->syncNowAsync([&](const SyncReport &r) { report = r; });
    QTRY_VERIFY_WITH_TIMEOUT(report.has_value(), 10000);
    EXPECT_TRUE(report->exported);
    EXPECT_EQ(report->message(), "Synced \u2014 everything is up to date");

    report.reset();
    b.sync->syncNowAsync([&](const SyncReport &r) { report = r; });
    QTRY_VERIFY_WITH_TIMEOUT(report.has_value(), 10000);
    EXPECT_TRUE(report->awaitingApproval);
    EXPECT_EQ(report->merged, 1u);
    EXPECT_TRUE(b.record("notes", "fromA"));

    // A manifest that cannot be read fails the sync with its reason.
    writeFile(share.path() / "sync-manifest.json", "{\"createdBy\":");
    report.reset();
    a.sync->syncNowAsync([&](const SyncReport &r) { report = r; });
    QTRY_VERIFY_WITH_TIMEOUT(report.has_value(), 10000);
    ASSERT_TRUE(report->error);
    EXPECT_EQ(report->message().rfind("Sync failed: The sync manifest cannot be read", 0), 0u)
        << report->message();
}

} // namespace
} // namespace scrubline::testing
