// The shell's navigation rules and update check, and ListStatus over a real holder, without QML.
#include <QSignalSpy>

#include <array>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "core/storage/storage_service.h"
#include "providers/providers.h"
#include "providers/list_holders.h"
#include "services/sync/sync_service.h"
#include "support/temp_dir.h"
#include "ui/app_context.h"
#include "ui/lists/list_status.h"
#include "ui/shell/app_shell_view_model.h"

using namespace scrubline;

namespace {

// Counts the checks the shell starts.
class CountingUpdateService final : public UpdateService
{
public:
    // Both references bind to the fixture's members, so the count and the context can still be
    // read after the shell has destroyed this service.
    CountingUpdateService(std::string version, int &calls, std::weak_ptr<UpdateContext> &context)
        : UpdateService(std::move(version)), m_calls(calls), m_context(context)
    {}
    // Records the call and returns without answering through the context. The test itself then
    // plays the part of the service's answer.
    void checkOnStartup(std::weak_ptr<UpdateContext> context) override
    {
        ++m_calls;
        m_context = context;
    }
    // The shell never asks for the dialog.
    void checkAndPrompt(std::weak_ptr<UpdateContext>, std::function<void(bool)> done) override
    {
        // Answers at once, so a caller waiting for the callback would not be left hanging.
        done(false);
    }

private:
    int &m_calls;
    std::weak_ptr<UpdateContext> &m_context;
};

// Puts the counting service in place of the real one for each test. The factory lives in the
// shared AppContext but captures this fixture, so it must be taken out again before the fixture is
// destroyed.
class UpdateFactory : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppContext::instance()->setUpdateServiceFactory([this](const std::string &version) {
            versions.push_back(version);
            return std::make_unique<CountingUpdateService>(version, calls, context);
        });
    }
    // An empty function drops the lambda, whose captured fixture pointer would otherwise dangle in
    // later tests.
    void TearDown() override { AppContext::instance()->setUpdateServiceFactory({}); }

    int calls = 0;
    // One entry per service built, which is counted apart from the checks started in calls.
    std::vector<std::string> versions;
    // Weak, so that keeping it here does not prolong the context's life and expired() can show
    // when the shell let go of it.
    std::weak_ptr<UpdateContext> context;
};

} // namespace

TEST(AppShellViewModel, LayoutFollowsTheWidth)
{
    struct Case
    {
        double width;
        bool wide;
    };
    // The limit is inclusive: 839.99 is narrow, 840 is wide. NaN compares false with everything,
    // so it comes out narrow only if the rule asks "at least 840" and not "not below 840".
    const Case cases[] = {
        {839.0, false},
        {839.99, false},
        {840.0, true},
        {1200.0, true},
        {0.0, false},
        {std::numeric_limits<double>::quiet_NaN(), false},
        {std::numeric_limits<double>::infinity(), true},
    };
    for (const Case &c : cases) {
        // A fresh view model per case, so no result can be left over from the width before.
        AppShellViewModel vm;
        vm.setAvailableWidth(c.width);
        EXPECT_EQ(vm.wide(), c.wide) << c.width;
    }
}

TEST(AppShellViewModel, BottomBarMarksTheSectionOrDashboard)
{
    // Section index -> bar item; sections 4 to 7 have no item and mark Dashboard.
    const int expected[9] = {0, 1, 2, 3, 0, 0, 0, 0, 4};
    AppShellViewModel vm;
    for (int section = 0; section < 9; ++section) {
        vm.select(section);
        EXPECT_EQ(vm.barIndex(), expected[section]) << section;
        EXPECT_EQ(vm.screenIndex(), section);
    }
    for (int item = 0; item < 5; ++item) {
        // Bar items map back to sections: item 4 selects section 8, which in turn marks item 4.
        vm.selectBarItem(item);
        EXPECT_EQ(vm.selectedIndex(), (std::array{0, 1, 2, 3, 8})[item]);
        EXPECT_EQ(vm.barIndex(), item);
    }
    // An index that is none of 1 to 8 shows the Dashboard.
    vm.select(12);
    // The loop above ended on section 8, so 0 here shows a real fall back to the Dashboard and not
    // an unchanged index.
    EXPECT_EQ(vm.screenIndex(), 0);
    vm.select(-1);
    EXPECT_EQ(vm.screenIndex(), 0);
}

TEST(AppShellViewModel, ScreenIsRebuiltOnSectionChangesOnly)
{
    AppShellViewModel vm;
    vm.setAvailableWidth(1200);
    // Attached after the first width is set, so only what follows is counted. The count is never
    // reset: it reaches 1 with the first select and must stay there.
    QSignalSpy rebuilds(&vm, &AppShellViewModel::screenGenerationChanged);

    vm.select(4);
    EXPECT_EQ(rebuilds.count(), 1);
    vm.select(4); // the shown section again keeps its screen
    EXPECT_EQ(rebuilds.count(), 1);
    vm.setAvailableWidth(1000); // still wide
    EXPECT_EQ(rebuilds.count(), 1);
    vm.setAvailableWidth(700); // narrow: the screen stays, with its entries
    EXPECT_TRUE(!vm.wide());
    EXPECT_EQ(rebuilds.count(), 1);
    EXPECT_EQ(vm.selectedIndex(), 4);
    // Section 4 has no bar item, so the bar marks Dashboard while selectedIndex keeps 4 for the
    // return to a wide window.
    EXPECT_EQ(vm.barIndex(), 0);
    vm.setAvailableWidth(900);
    EXPECT_TRUE(vm.wide());
    EXPECT_EQ(rebuilds.count(), 1);
}

TEST(AppShellViewModel, SectionTableMatchesTheNavigation)
{
    AppShellViewModel vm;
    const QStringList labels = {"Dashboard", "Book",       "Clients",  "Jobs",    "Calendar",
                                "Cleaners",  "Properties", "Invoices", "Settings"};
    const QVariantList sections = vm.sections();
    // Stops the test on a wrong size, since the loop below indexes all nine entries.
    ASSERT_EQ(sections.size(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(sections[i].toMap().value("label").toString(), labels[i]);
    const QVariantList bar = vm.barItems();
    ASSERT_EQ(bar.size(), 5);
    EXPECT_EQ(bar[4].toMap().value("label").toString(), QStringLiteral("Settings"));
    for (const QVariant &item : bar) {
        // Each bar item has a filled and a distinct outlined look.
        const QVariantMap m = item.toMap();
        EXPECT_TRUE(m.value("outlinedIcon").toString() != m.value("icon").toString() ||
                    m.value("knockout").toBool())
            << m.value("label").toString().toStdString();
    }
}

TEST_F(UpdateFactory, CheckRunsOncePerShellWithTheAppVersion)
{
    {
        AppShellViewModel vm;
        EXPECT_FALSE(vm.updateCheckStarted());
        vm.firstFrameShown();
        // Even rounds set 1200 and odd ones 700, so the layout switches sides of the 840 limit
        // again and again. Neither that nor the repeated first frame may start a second check.
        for (int i = 0; i < 20; ++i) {
            vm.setAvailableWidth(i % 2 ? 700 : 1200);
            vm.firstFrameShown();
        }
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(vm.updateCheckStarted());
        ASSERT_EQ(versions.size(), 1u);
        // A literal, so it has to change together with the version the shell hands to the factory.
        EXPECT_EQ(versions[0], "1.0.8");

        // The service's notice goes to the window's snack-bar queue as a persistent message.
        auto shown = context.lock();
        // The locked pointer keeps the context alive until the block ends. Both it and the shell
        // must be gone before the expired() check below can hold.
        ASSERT_TRUE(shown);
        EXPECT_TRUE(shown->isShown());
        int downloads = 0;
        shown->showPersistentNotice("Update available: v2.0.0", "Download", [&] { ++downloads; });
        SnackBarQueue *queue = AppContext::instance()->snackBar();
        EXPECT_EQ(queue->text(), QStringLiteral("Update available: v2.0.0"));
        EXPECT_TRUE(queue->persistent());
        queue->triggerAction();
        EXPECT_EQ(downloads, 1);
    }
    // The context dies with the shell, so a late answer finds it gone.
    EXPECT_TRUE(context.expired());

    AppShellViewModel another; // a new shell checks again
    another.firstFrameShown();
    // The fixture's count runs on across shells: one check from the first, one from this.
    EXPECT_EQ(calls, 2);
}

TEST(ListStatus, FollowsTheHoldersErrorState)
{
    TempDir dir;
    StorageService storage(dir.path());
    storage.init();
    SyncService sync(storage);
    AppContainer container(storage, sync);
    // A client record missing required members makes the whole list unreadable.
    storage.putMany("clients", {{"bad", R"({"id":"bad","email":"e","firstName":"f"})"}});

    // Must come before setCollection, which is given only a name and finds this container's holder
    // through AppContext.
    AppContext::instance()->setContainer(&container);
    ListStatus status;
    QSignalSpy changes(&status, &ListStatus::statusChanged);
    status.setCollection(QStringLiteral("clients"));
    EXPECT_EQ(status.holder(), &container.clientList());
    EXPECT_TRUE(status.hasError());
    EXPECT_EQ(status.errorTitle(), QStringLiteral("Clients could not be loaded"));
    EXPECT_TRUE(status.errorText().contains(QStringLiteral("clients")))
        << status.errorText().toStdString();

    // Other lists are not affected.
    ListStatus jobs(container.jobList());
    // Built straight from a holder, without the lookup by name.
    EXPECT_FALSE(jobs.hasError());
    EXPECT_TRUE(jobs.errorTitle().isEmpty());

    // The spy has been listening since before setCollection, so the earlier changes are taken as
    // the baseline. Removing the record and refreshing must together add exactly one.
    const int before = changes.count();
    storage.remove("clients", "bad");
    container.clientList().refresh();
    EXPECT_EQ(changes.count(), before + 1);
    EXPECT_FALSE(status.hasError());
    EXPECT_TRUE(status.errorText().isEmpty());
    // The container is a local, so the shared AppContext must not keep pointing at it after the
    // test.
    AppContext::instance()->setContainer(nullptr);
}

TEST(ListStatus, KnowsEveryCollectionByName)
{
    TempDir dir;
    StorageService storage(dir.path());
    storage.init();
    SyncService sync(storage);
    AppContainer container(storage, sync);
    const char *names[] = {"clients",  "properties", "jobs",
                           "invoices", "cleaners",   "service_catalog"};
    for (const char *name : names) {
        ListHolderBase *holder = ListStatus::holderFor(container, QString::fromLatin1(name));
        ASSERT_NE(holder, nullptr) << name;
        // Comparing the holder's own collection name catches a name that leads to the wrong list,
        // which the null check alone would let pass.
        EXPECT_EQ(holder->collection(), name);
    }
    // An unknown name gives null and not some default list.
    EXPECT_EQ(ListStatus::holderFor(container, QStringLiteral("notes")), nullptr);
    EXPECT_EQ(ListStatus::collectionLabel(QStringLiteral("service_catalog")),
              QStringLiteral("Service catalog"));
}
