// Automatic backups over a real backup folder in the test's temp store, with a FixedClock: the
// daily schedule, the backup each bulk change makes first (and its refusal when that fails), and
// restoring one from the Restore list. TZ=America/New_York.
#include "screens_fixture.h"

#include <QSignalSpy>
#include <QTest>

#include <fstream>

#include "providers/automatic_backups.h"
#include "services/backup_service.h"
#include "services/demo_data_service.h"
#include "ui/settings/restore_backup_view_model.h"
#include "ui/settings/settings_work.h"

namespace scrubline::testing {
namespace {

constexpr std::int64_t kHour = 3600LL * 1000000;

class Backups : public ScreensFixture
{
protected:
    Backups()
    {
        AppContext::instance()->setContainer(container.get());
        clearSnacks();
    }
    ~Backups() override
    {
        clearSnacks();
        AppContext::instance()->setContainer(nullptr);
    }

    AutomaticBackups &backups() { return container->automaticBackups(); }
    std::filesystem::path folder() { return backups().schedule().folder(); }
    std::vector<BackupFolder::Entry> inFolder() { return BackupFolder::list(folder()); }
    bool waitWritten(AutomaticBackups &b)
    {
        return QTest::qWaitFor([&] { return !b.writing(); }, 10000);
    }
    // The clients a backup file holds.
    static std::size_t clientsIn(const std::filesystem::path &file)
    {
        return BackupFolder::summarize(file).counts[0];
    }
    // Runs a Settings action and waits for its message.
    QString run(const std::function<bool()> &start)
    {
        QSignalSpy finished(&SettingsWork::instance(), &SettingsWork::finished);
        EXPECT_TRUE(start());
        EXPECT_TRUE(finished.wait(10000) || finished.count() == 1);
        return finished.isEmpty() ? QString() : finished.first().first().toString();
    }
    // A chosen folder that cannot exist: under a regular file (root can write anywhere else).
    void breakFolder()
    {
        std::ofstream(dir / "not a folder") << "x";
        backups().schedule().setFolder(dir / "not a folder" / "Backups");
    }
};

// At the first start of a day one backup; none more that day, at a start or while running; the
// next one 24 hours after it. A failure is told once and tried again at the next start.
TEST_F(Backups, OneBackupADayOnTheFixedClock)
{
    using Moment = BackupSchedule::Moment;
    QSignalSpy failed(&backups(), &AutomaticBackups::dailyBackupFailed);
    backups().backUpIfDue(Moment::start);
    ASSERT_TRUE(backups().writing());
    ASSERT_TRUE(waitWritten(backups()));
    ASSERT_EQ(inFolder().size(), 1u);
    EXPECT_EQ(folder(), dir / "Scrubline Backups");
    EXPECT_EQ(storage->getSetting("backup_last"), Stamp(kNow, false).toIso());

    clock.advance(kHour);
    backups().backUpIfDue(Moment::running);
    EXPECT_FALSE(backups().writing());
    {
        // Started again later that day (7:07 PM).
        clock.advance(4 * kHour);
        AutomaticBackups restarted(*container);
        restarted.backUpIfDue(Moment::start);
        EXPECT_FALSE(restarted.writing());
    }
    clock.set(kNow + 24 * kHour - 1000000);
    backups().backUpIfDue(Moment::running);
    EXPECT_FALSE(backups().writing());
    clock.set(kNow + 24 * kHour);
    backups().backUpIfDue(Moment::running);
    ASSERT_TRUE(waitWritten(backups()));
    EXPECT_EQ(inFolder().size(), 2u);
    EXPECT_TRUE(failed.isEmpty());

    // The folder breaks: one notice naming the cause, no retry every minute, a retry at a start.
    breakFolder();
    clock.advance(24 * kHour);
    backups().backUpIfDue(Moment::running);
    ASSERT_TRUE(waitWritten(backups()));
    ASSERT_EQ(failed.count(), 1);
    EXPECT_TRUE(failed.first().first().toString().contains(QStringLiteral("does not exist")))
        << failed.first().first().toString().toStdString();
    EXPECT_NE(backups().lastProblem().find("not a folder"), std::string::npos);
    clock.advance(kHour);
    backups().backUpIfDue(Moment::running);
    EXPECT_FALSE(backups().writing());
    AutomaticBackups nextStart(*container);
    nextStart.backUpIfDue(Moment::start);
    EXPECT_TRUE(nextStart.writing());
    waitWritten(nextStart);
}

// Clear, Load Demo and Import first save what is there; the change follows and the lists reload.
// With a folder that cannot take the backup none of them changes anything, and the notice that
// stays says why.
TEST_F(Backups, EachBulkChangeBacksUpFirstOrDoesNotRun)
{
    TempDir elsewhere;
    const std::filesystem::path file = elsewhere / "three.json";
    store(client("Ann", "Lee"), client("Bo", "Kim"), client("Cy", "Ray"));
    ASSERT_TRUE(BackupService(*storage, clock, elsewhere.path()).exportBackup().ok);
    std::filesystem::rename(elsewhere / BackupService::fileNameFor(Stamp(kNow, false).toIso()), file);
    erase("clients", container->clientList().list().front()->id);

    struct Case
    {
        const char *what;
        std::function<bool()> start;
        std::size_t clientsAfter;
    };
    const Case cases[] = {
        {"Load Demo Data", [] { return SettingsWork::instance().loadDemo(); }, 15},
        {"Import Data",
         [&] { return SettingsWork::instance().importData(QString::fromStdString(file.string())); },
         3},
        {"Clear All Data", [] { return SettingsWork::instance().clearData(); }, 0},
    };
    std::size_t before = container->clientList().size();
    for (const Case &c : cases) {
        clock.advance(kHour); // a backup name of its own
        const std::size_t backupsBefore = inFolder().size();
        const QString message = run(c.start);
        EXPECT_FALSE(message.contains(QStringLiteral("did not run"))) << c.what << ": "
                                                                      << message.toStdString();
        const auto entries = inFolder();
        ASSERT_EQ(entries.size(), backupsBefore + 1) << c.what;
        EXPECT_EQ(clientsIn(entries.front().path), before) << c.what << ": the state before it";
        EXPECT_EQ(container->clientList().size(), c.clientsAfter) << c.what;
        before = c.clientsAfter;
    }

    DemoDataService(*storage, clock).load();
    container->refreshAll();
    breakFolder();
    for (const Case &c : cases) {
        clearSnacks();
        const QString message = run(c.start);
        EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.what) + " did not run"))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("does not exist"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("Nothing was changed")));
        EXPECT_EQ(snack(), message);
        EXPECT_TRUE(AppContext::instance()->snackBar()->persistent()) << c.what;
        EXPECT_EQ(storage->getAll("clients").size(), 15u) << c.what;
        EXPECT_FALSE(SettingsWork::instance().busy());
    }
}

// The Restore list: newest first, with date, time and counts, a damaged file saying so; the
// chosen backup comes back through the import (a backup of the present first) and the lists
// reload.
TEST_F(Backups, RestoreTheChosenBackupFromTheList)
{
    store(client("Ann", "Lee"));
    backups().backUp(nullptr, [](const BackupFolder::WriteResult &) {});
    ASSERT_TRUE(waitWritten(backups()));
    clock.advance(kDay + 2 * kHour); // Thu, Mar 6, 2025 at 4:07 PM
    store(client("Bo", "Kim"), client("Cy", "Ray"));
    backups().backUp(nullptr, [](const BackupFolder::WriteResult &) {});
    ASSERT_TRUE(waitWritten(backups()));
    std::ofstream(folder() / "Scrubline-backup-2025-03-07T09-00-00.json") << "{\"clients\": [";
    clock.advance(kDay);
    store(client("Dee", "Fox"));

    RestoreBackupViewModel list(*container);
    MapListModel &rows = *list.backups();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return rows.rowCount() == 3 && !column(rows, "detail").contains(QStringLiteral("Reading\u2026")); }, 10000));
    EXPECT_EQ(list.statusText(), QString());
    EXPECT_EQ(column(rows, "title"),
              QStringList({"Fri, Mar 7, 2025 at 9:00 AM", "Thu, Mar 6, 2025 at 4:07 PM",
                           "Wed, Mar 5, 2025 at 2:07 PM"}));
    EXPECT_EQ(column(rows, "detail"),
              QStringList({"Cannot be read: not a readable backup",
                           "3 clients, 0 properties, 0 jobs, 0 invoices, 0 cleaners",
                           "1 client, 0 properties, 0 jobs, 0 invoices, 0 cleaners"}));
    EXPECT_FALSE(list.canRestore(0));
    EXPECT_TRUE(list.canRestore(2));

    const QString message = run([&] {
        return SettingsWork::instance().restoreBackup(cell(rows, 2, "file").toUrl().toLocalFile());
    });
    EXPECT_TRUE(message.startsWith(QStringLiteral("Imported 1 records"))) << message.toStdString();
    ASSERT_EQ(container->clientList().size(), 1u);
    EXPECT_EQ(container->clientList().list().front()->firstName, "Ann");
    // The four clients of before the restore are in the newest backup.
    EXPECT_EQ(clientsIn(inFolder().front().path), 4u);
}

TEST(BackupTexts, CountsNameNotesAndSeriesOnlyWhenThereAreSome)
{
    BackupFolder::Summary summary;
    summary.counts = {1, 2, 1, 0, 0, 1, 0};
    EXPECT_EQ(RestoreBackupViewModel::countsText(summary),
              "1 client, 2 properties, 1 job, 0 invoices, 1 cleaner");
    summary.counts = {0, 0, 0, 0, 2, 0, 1};
    EXPECT_EQ(RestoreBackupViewModel::countsText(summary),
              "0 clients, 0 properties, 0 jobs, 0 invoices, 0 cleaners, 2 notes, 1 repeat series");
}

} // namespace
} // namespace scrubline::testing
