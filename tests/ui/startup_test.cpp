// The start-up sequence: the seeded catalog before any screen, the sync watcher's start rule,
// and a store that cannot be opened (another running copy holds the lock) stopping start-up
// with a message and a non-zero exit, writing nothing.
#include <QProcess>
#include <QProcessEnvironment>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

#include <gtest/gtest.h>

#include "app/startup.h"
#include "core/storage/box.h"
#include "core/storage/storage_service.h"
#include "providers/providers.h"
#include "providers/list_holders.h"
#include "services/sync/sync_service.h"
#include "services/update_checker.h"
#include "support/http_server.h"
#include "support/temp_dir.h"

#include <QTest>

using namespace scrubline;
namespace fs = std::filesystem;

namespace {

std::set<std::string> listing(const fs::path &dir)
{
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string() + ":" +
                     std::to_string(entry.is_regular_file() ? entry.file_size() : 0));
    return names;
}

QProcessEnvironment appEnvironment(const fs::path &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), QString::fromStdString(home.string()));
    // QStandardPaths falls back to $HOME/Documents when no XDG user dirs are configured.
    env.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"),
               QString::fromStdString((home / ".config").string()));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

} // namespace

TEST(Startup, FirstStartSeedsTheCatalogBeforeAnyScreen)
{
    TempDir dir;
    auto services = AppServices::open(dir.path());
    EXPECT_EQ(services->storage().getAll("service_catalog").size(), 7u);
    EXPECT_EQ(services->container().serviceCatalog().size(), 7u);
    EXPECT_FALSE(services->container().serviceCatalog().hasError());
    // The container works over the very store and sync service start-up made.
    EXPECT_EQ(&services->container().storage(), &services->storage());
    EXPECT_EQ(&services->container().syncService(), &services->sync());
}

// A catalog entry that cannot be read (a wrong member type, say from a peer) must not stop
// start-up: nothing is seeded over it and the list shows its error.
TEST(Startup, UnreadableCatalogEntryDoesNotStopStartup)
{
    TempDir dir;
    {
        StorageService store(dir.path());
        store.init();
        store.put("service_catalog", "a1b2",
                  Json{{"id", "a1b2"}, {"name", 42}, {"basePrice", "x"}});
    }
    std::unique_ptr<AppServices> services;
    ASSERT_NO_THROW(services = AppServices::open(dir.path()));
    EXPECT_EQ(services->storage().getAll("service_catalog").size(), 1u) << "nothing seeded";
    services->container().serviceCatalog().refresh();
    EXPECT_TRUE(services->container().serviceCatalog().hasError());
    EXPECT_EQ(services->container().serviceCatalog().size(), 0u);
}

TEST(Startup, WatcherStartsOnlyWithSyncOnAndAFolderSet)
{
    struct Case
    {
        std::optional<std::string> enabled;
        std::optional<std::string> directory;
        bool watching;
    };
    // Stands for a sync folder that exists.
    const std::string kShare = "<share>";
    const Case cases[] = {
        {"true", kShare, true},
        {"true", std::nullopt, false},
        {"true", "", false},                        // an empty folder setting counts as not set
        {"true", "/no/such/scrubline/share", true}, // started, but a missing folder is not watched
        {std::nullopt, kShare, false},
        {"false", kShare, false},
        {"TRUE", kShare, false},
        {"yes", kShare, false},
    };
    for (const Case &c : cases) {
        TempDir dir;
        std::optional<std::string> directory = c.directory;
        if (directory == kShare) {
            directory = (dir.path() / "share").string();
            std::filesystem::create_directories(*directory);
        }
        {
            StorageService seed(dir.path());
            seed.init();
            if (c.enabled)
                seed.setSetting("sync_enabled", *c.enabled);
            if (directory)
                seed.setSetting("sync_directory", *directory);
        }
        auto services = AppServices::open(dir.path());
        EXPECT_EQ(services->watcherStarted(), c.watching)
            << c.enabled.value_or("<absent>") << " / " << directory.value_or("<absent>");
        EXPECT_EQ(services->sync().isWatching(),
                  c.watching && directory != "/no/such/scrubline/share");
    }
    EXPECT_TRUE(shouldStartWatching(true, std::string("/x")));
    EXPECT_FALSE(shouldStartWatching(false, std::string("/x")));
    EXPECT_FALSE(shouldStartWatching(true, std::nullopt));
}

namespace {

// A store with sync switched on over <dir>/share, which is made; returns the share.
fs::path seedSyncingStore(const fs::path &dir)
{
    const fs::path share = dir / "share";
    fs::create_directories(share);
    StorageService seed(dir);
    seed.init();
    seed.setSetting("sync_enabled", "true");
    seed.setSetting("sync_directory", share.string());
    return share;
}

// A peer's export file with one client.
constexpr const char *kPeerWithOneClient =
    R"({"deviceId":"peer","clients":[{"id":"c1","userId":null,"email":"a@b.c",)"
    R"("firstName":"Ann","lastName":"Lee","phone":"1","businessName":null,)"
    R"("clientType":"residential","status":"lead","leadSource":null,"tags":[],)"
    R"("createdAt":"2025-01-01T00:00:00.000","updatedAt":"2025-01-01T00:00:00.000"}]})";

} // namespace

// An import started by the watcher, before any settings screen was opened, still reloads the
// lists: an edit made afterwards starts from the peer's version.
TEST(Startup, AnImportRefreshesTheListsWithoutAnyScreen)
{
    TempDir dir;
    const fs::path share = seedSyncingStore(dir.path());
    auto services = AppServices::open(dir.path());
    ASSERT_TRUE(services->sync().isWatching());
    EXPECT_EQ(services->container().clientList().size(), 0u);
    std::ofstream(share / "scrubline_peer.json") << kPeerWithOneClient;
    EXPECT_EQ(services->sync().importData().merged, 1u);
    EXPECT_EQ(services->container().clientList().size(), 1u);
}

// Files that came while the app was closed are merged soon after it starts, with nobody pressing
// anything (the watcher tells only of later changes).
TEST(Startup, WhatCameWhileClosedIsMergedSoonAfterStart)
{
    TempDir dir;
    const fs::path share = seedSyncingStore(dir.path());
    std::ofstream(share / "scrubline_peer.json") << kPeerWithOneClient;
    auto services = AppServices::open(dir.path());
    ASSERT_TRUE(services->sync().isWatching());
    EXPECT_TRUE(services->sync().importPending()) << "after the quiet time, as for a change";
    services->sync().setDebounceInterval(std::chrono::milliseconds(20));
    EXPECT_TRUE(QTest::qWaitFor([&] { return services->container().clientList().size() == 1; },
                                15000));
}

// The app's update services ask the given endpoint, and at start-up only while the stored
// switch is on.
TEST(Startup, UpdateServicesObeyTheStoredAutoCheck)
{
    TempDir dir;
    auto app = AppServices::open(dir.path());
    EXPECT_EQ(updateBaseUrl().rfind("https://", 0), 0u);
    scrubline::testing::HttpTestServer server;
    ASSERT_TRUE(server.listen());
    scrubline::testing::CannedResponse answer;
    answer.body = R"({"update_available": false})";
    server.respond(answer);
    const UpdateServiceFactory factory = makeUpdateServiceFactory(app->storage(), server.baseUrl());

    struct Context final : UpdateContext
    {
        bool isShown() const override { return true; }
        void showPersistentNotice(const std::string &, const std::string &,
                                  std::function<void()>) override
        {}
        bool showUpdateDialog(const UpdateInfo &, const std::string &,
                              std::function<void()>) override
        {
            return false;
        }
    };
    auto context = std::make_shared<Context>();

    setUpdateAutoCheck(app->storage(), false);
    auto off = factory("1.0.8");
    off->checkOnStartup(context);
    // A check begins within the call, or never.
    auto *checker = dynamic_cast<UpdateChecker *>(off.get());
    ASSERT_TRUE(checker);
    EXPECT_EQ(checker->checksStarted(), 0);

    setUpdateAutoCheck(app->storage(), true);
    auto on = factory("1.0.8");
    on->checkOnStartup(context);
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.requests() == 1; }, 15000));
    EXPECT_TRUE(server.lastRequestLine().contains("current_version=1.0.8&platform=windows"));
}

TEST(Startup, AStoreHeldByAnotherCopyStopsStartupAndWritesNothing)
{
    TempDir dir;
    auto held = storage::Box::open(dir.path(), "settings");
    const auto before = listing(dir.path());
    try {
        AppServices::open(dir.path());
        FAIL() << "start-up went on over a locked store";
    } catch (const StartupError &e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(dir.path().string()), std::string::npos) << message;
        EXPECT_NE(message.find("locked"), std::string::npos) << message;
    }
    EXPECT_EQ(listing(dir.path()), before);
}

TEST(Startup, FolderThatCannotBeCreatedIsReported)
{
    TempDir dir;
    const fs::path blocker = dir / "file";
    {
        std::ofstream(blocker) << "x";
    }
    try {
        AppServices::open(blocker / "Documents");
        FAIL() << "start-up went on without a store";
    } catch (const StartupError &e) {
        EXPECT_NE(std::string(e.what()).find("cannot open its data"), std::string::npos)
            << e.what();
    }
}

// The real program twice over one documents folder: the first keeps running, the second must
// stop at once with a message naming the lock and a non-zero status.
TEST(StartupProcess, SecondCopyFailsWhileTheFirstRuns)
{
    TempDir home;
    const fs::path documents = home / "Documents";
    fs::create_directories(documents);

    QProcess first;
    first.setProcessEnvironment(appEnvironment(home.path()));
    first.start(QStringLiteral(SCRUBLINE_BINARY), {});
    ASSERT_TRUE(first.waitForStarted(10000));
    // The first copy has opened the store once the catalog is written and the boxes it
    // opens in the background exist.
    const fs::path catalog = documents / "service_catalog.box";
    const auto opened = [&] {
        if (!fs::exists(catalog) || fs::file_size(catalog) == 0)
            return false;
        for (const char *box : {"clients.box", "jobs.box", "invoices.box", "properties.box"})
            if (!fs::exists(documents / box))
                return false;
        return true;
    };
    for (int i = 0; i < 200 && !opened(); ++i)
        first.waitForFinished(50);
    ASSERT_EQ(first.state(), QProcess::Running) << first.readAllStandardError().toStdString();
    ASSERT_TRUE(opened());
    const auto before = listing(documents);

    QProcess second;
    second.setProcessEnvironment(appEnvironment(home.path()));
    second.start(QStringLiteral(SCRUBLINE_BINARY), {});
    ASSERT_TRUE(second.waitForFinished(20000)) << "the second copy did not stop";
    const std::string err = second.readAllStandardError().toStdString();
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(second.exitCode(), 0);
    EXPECT_NE(err.find("locked"), std::string::npos) << err;
    EXPECT_NE(err.find(documents.string()), std::string::npos) << err;
    EXPECT_EQ(listing(documents), before);

    first.kill();
    first.waitForFinished(10000);

    // What the first copy wrote before any screen: the seven default services.
    StorageService storage(documents);
    storage.init();
    EXPECT_EQ(storage.getAll("service_catalog").size(), 7u);
}
