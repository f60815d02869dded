// The automatic backups' folder over real temp folders: rotation, folders that fail, the daily
// schedule's rule, and reading the counts of untrusted files. TZ=America/New_York.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "core/storage/storage_service.h"
#include "services/backup_schedule.h"
#include "services/demo_data_service.h"
#include "support/fault_injection.h"
#include "support/temp_dir.h"

using namespace scrubline;
namespace fs = std::filesystem;

namespace {

// 2025-03-05T14:07:09.123 local (EST).
constexpr std::int64_t kStart = 1741201629123000;
// Microseconds, like kStart. The LL matters: 3,600,000,000 does not fit in a 32-bit int.
constexpr std::int64_t kHour = 3600LL * 1000000;

// Binary mode keeps line ends as they are, so two files can be compared byte for byte. A file that
// cannot be opened reads as an empty string.
std::string readText(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeText(const fs::path &file, std::string_view text)
{
    // The unnamed stream closes at the end of this statement, so the text is in the file before
    // the caller goes on.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Directory order is unspecified, so the names go into a set. Folders, links and leftover
// temporary files are included, which lets one comparison cover everything in the folder.
std::set<std::string> namesIn(const fs::path &folder)
{
    std::set<std::string> out;
    for (const auto &e : fs::directory_iterator(folder))
        out.insert(e.path().filename().string());
    return out;
}

class BackupFolderTest : public ::testing::Test
{
protected:
    BackupFolderTest() : storage(dir.path(), [](std::string_view) {}) { storage.init(); }

    // Taken at the test clock's current time. Tests advance the clock between snapshots to get
    // backups with different names.
    BackupService::Snapshot snapshot() { return BackupService(storage, clock).snapshot(); }

    // Must stay above storage: members are built in declaration order, and storage is given this
    // folder's path.
    TempDir dir;
    StorageService storage;
    FixedClock clock{kStart};
};

} // namespace

// Fifteen backups, a day apart: the oldest goes, the newest fourteen stay, and nothing that only
// looks like a backup is touched (another name, a temporary file, a folder, a link).
TEST_F(BackupFolderTest, RotationKeepsTheNewestAndTouchesNothingElse)
{
    const fs::path folder = dir / "Scrubline Backups";
    ASSERT_TRUE(fs::create_directory(folder));
    // The link's target lives in a separate folder, so following the link while pruning would show
    // up as a changed or missing file there.
    TempDir outside;
    writeText(outside / "precious.json", "{}");
    // The first six names each break the pattern in one way, such as an extra ending, capitals,
    // missing seconds or a letter among the digits. The last two have valid names and differ only
    // in kind. All are dated 2020, older than the backups written below, so they would be the
    // first to go if they were counted.
    const std::set<std::string> others = {
        "notes.txt",
        "Scrubline-backup-2020-01-01T00-00-00.json.bak",
        ".Scrubline-backup-2020-01-01T00-00-00.json.1a2b3c4d.tmp",
        "Scrubline-backup-2020-01-01T00-00-00.JSON",
        "Scrubline-backup-2020-01-01T00-00.json",
        "Scrubline-backup-2020-01-01T00-00-0x.json",
        "Scrubline-backup-2020-01-02T00-00-00.json", // a folder
        "Scrubline-backup-2020-01-03T00-00-00.json", // a link to a file elsewhere
    };
    for (const std::string &name : others)
        writeText(folder / name, "keep me");
    // The loop above made regular files of all the names; these two are replaced by a folder and a
    // link.
    fs::remove(folder / "Scrubline-backup-2020-01-02T00-00-00.json");
    fs::create_directory(folder / "Scrubline-backup-2020-01-02T00-00-00.json");
    fs::remove(folder / "Scrubline-backup-2020-01-03T00-00-00.json");
    fs::create_symlink(outside / "precious.json", folder / "Scrubline-backup-2020-01-03T00-00-00.json");

    DemoDataService(storage, clock).load();
    std::vector<std::string> written;
    for (int i = 0; i < 15; ++i) {
        const BackupFolder::WriteResult result =
            BackupFolder::write(folder, false, BackupSchedule::kDefaultKeep, snapshot());
        ASSERT_TRUE(result.ok) << result.problem;
        // With 14 to keep, the first fourteen writes remove nothing, and the fifteenth (i == 14)
        // removes 15 - 14 = 1.
        EXPECT_EQ(result.removed, i == 14 ? 1u : 0u) << i;
        written.push_back(result.file.filename().string());
        // A day's step gives each backup its own name and makes the order of writing the order of
        // age.
        clock.advance(24 * kHour);
    }

    std::set<std::string> expected = others;
    // Skips written[0], the oldest, which the last write removed. That leaves written[1] to
    // written[14], fourteen names.
    expected.insert(written.begin() + 1, written.end());
    EXPECT_EQ(namesIn(folder), expected);
    EXPECT_EQ(readText(outside / "precious.json"), "{}");
    const auto listed = BackupFolder::list(folder);
    ASSERT_EQ(listed.size(), 14u);
    EXPECT_EQ(listed.front().path.filename(), written.back()); // newest first
    EXPECT_EQ(listed.back().path.filename(), written[1]);

    // Byte for byte what Export Data writes from the same snapshot.
    TempDir exportFolder;
    // One snapshot serves both writers, so the time in the file name and the contents cannot
    // differ between them.
    const BackupService::Snapshot same = snapshot();
    const BackupExportResult exported = BackupService::writeExport(exportFolder.path(), same);
    ASSERT_TRUE(exported.ok) << exported.message;
    const BackupFolder::WriteResult backup = BackupFolder::write(folder, false, 14, same);
    ASSERT_TRUE(backup.ok) << backup.problem;
    EXPECT_EQ(backup.file.filename(), exported.path.filename());
    EXPECT_EQ(readText(backup.file), readText(exported.path));
}

// A backup written with the clock set back keeps its place; the newest by name go instead.
TEST_F(BackupFolderTest, TheBackupJustWrittenIsNeverPruned)
{
    const fs::path folder = dir.path();
    writeText(folder / "Scrubline-backup-2030-01-01T00-00-00.json", "{}");
    writeText(folder / "Scrubline-backup-2030-01-02T00-00-00.json", "{}");
    // Three backups with 2 to keep, so one must go. By name the new one, from 2025, is the oldest,
    // but it is exempt; 2030-01-01 goes in its place and 2030-01-02 stays.
    const BackupFolder::WriteResult result = BackupFolder::write(folder, false, 2, snapshot());
    ASSERT_TRUE(result.ok) << result.problem;
    EXPECT_TRUE(fs::exists(result.file));
    EXPECT_TRUE(fs::exists(folder / "Scrubline-backup-2030-01-02T00-00-00.json"));
    EXPECT_FALSE(fs::exists(folder / "Scrubline-backup-2030-01-01T00-00-00.json"));
}

TEST_F(BackupFolderTest, AFolderThatCannotTakeTheBackupFailsNamingTheCause)
{
    writeText(dir / "a file", "x");
    struct Case
    {
        const char *what;
        fs::path folder;
        bool create;
        const char *cause;
    };
    // The flag says whether a missing folder may be made. The last case allows it and still fails,
    // because a folder cannot be made under a regular file.
    const Case cases[] = {
        {"a regular file where the default folder goes", dir / "a file", true, "is not a folder"},
        {"a chosen folder under a regular file", dir / "a file" / "Backups", false,
         "does not exist"},
        {"a chosen folder that is gone (not made again)", dir / "USB" / "Backups", false,
         "does not exist"},
        {"the default folder under a regular file", dir / "a file" / "Backups", true,
         "does not exist"},
    };
    for (const Case &c : cases) {
        const BackupFolder::WriteResult result = BackupFolder::write(c.folder, c.create, 14, snapshot());
        EXPECT_FALSE(result.ok) << c.what;
        // The message has to hold both the cause and the full path, so a reader can tell which
        // folder failed.
        EXPECT_NE(result.problem.find(c.cause), std::string::npos) << c.what << ": " << result.problem;
        EXPECT_NE(result.problem.find(c.folder.string()), std::string::npos) << c.what;
    }
    // With the flag off, not even the missing parent folder was made.
    EXPECT_FALSE(fs::exists(dir / "USB"));

    // A full disk: the temporary file cannot be written; nothing is left in the folder.
    const fs::path folder = dir / "Scrubline Backups";
    {
        // Fails writes to names ending in ".tmp" while in scope. A backup is first written under
        // such a name, so the failure comes before a file with a backup's name exists.
        FaultInjector full({.ops = {FaultInjector::FileOp::Write}, .suffix = ".tmp", .failAt = 1,
                            .failCount = 0});
        const BackupFolder::WriteResult result = BackupFolder::write(folder, true, 14, snapshot());
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.problem.find("No space left on device"), std::string::npos)
            << result.problem;
    }
    // Listing a missing folder would throw, so this also shows that the folder was made before the
    // write failed, and that the temporary file was removed.
    EXPECT_TRUE(namesIn(folder).empty());
}

TEST(BackupScheduleRule, OnceADayAtStartAndEveryDayWhileRunning)
{
    const Stamp now = Stamp::fromLocal(2025, 3, 5, 8, 30);
    using Moment = BackupSchedule::Moment;
    struct Case
    {
        const char *what;
        std::optional<Stamp> last;
        Moment moment;
        bool due;
    };
    // At a start the calendar day decides: 23:55 yesterday is under nine hours ago, yet due. While
    // running, elapsed time decides: from 08:30 yesterday it is exactly 24 hours and due, from
    // 08:31 it is 23 hours 59 minutes and not. A last backup in the future is due at a start,
    // being another day, but not while running, where the elapsed time is negative.
    const Case cases[] = {
        {"never backed up, at a start", std::nullopt, Moment::start, true},
        {"never backed up, while running", std::nullopt, Moment::running, true},
        {"earlier today, at a start", Stamp::fromLocal(2025, 3, 5, 0, 5), Moment::start, false},
        {"late yesterday, at a start", Stamp::fromLocal(2025, 3, 4, 23, 55), Moment::start, true},
        {"late yesterday, while running", Stamp::fromLocal(2025, 3, 4, 23, 55), Moment::running,
         false},
        {"24 hours ago, while running", Stamp::fromLocal(2025, 3, 4, 8, 30), Moment::running, true},
        {"a minute short of 24 hours", Stamp::fromLocal(2025, 3, 4, 8, 31), Moment::running, false},
        {"ahead of now (clock set back), at a start", Stamp::fromLocal(2025, 6, 1), Moment::start,
         true},
        {"ahead of now, while running", Stamp::fromLocal(2025, 6, 1), Moment::running, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BackupSchedule::isDue(c.last, now, c.moment), c.due) << c.what;
}

TEST_F(BackupFolderTest, SettingsReadBackWithDefaultsForWhatIsMissingOrUnreadable)
{
    BackupSchedule schedule(storage, clock);
    // Nothing has been stored yet, so these four are the defaults; last() is empty rather than
    // some early date.
    EXPECT_EQ(schedule.folder(), dir / "Scrubline Backups");
    EXPECT_TRUE(schedule.isDefaultFolder());
    EXPECT_EQ(schedule.keep(), 14);
    EXPECT_FALSE(schedule.last());

    for (const char *bad : {"0", "366", "-3", "seven", "", "14x"}) {
        // Goes straight to storage, past the check in setKeep(). Reading falls back to 14 instead
        // of throwing, so a bad stored value cannot stop the backups.
        storage.setSetting("backup_keep", bad);
        EXPECT_EQ(schedule.keep(), 14) << bad;
    }
    // The setter refuses what the getter would replace. The valid range is 1 to 365, and 0 and 366
    // are its nearest neighbours outside.
    EXPECT_THROW(schedule.setKeep(0), std::invalid_argument);
    EXPECT_THROW(schedule.setKeep(366), std::invalid_argument);
    schedule.setKeep(365);
    EXPECT_EQ(schedule.keep(), 365);

    schedule.setFolder("/mnt/office/backups");
    EXPECT_EQ(schedule.folder(), fs::path("/mnt/office/backups"));
    EXPECT_FALSE(schedule.isDefaultFolder());
    schedule.setLast("2025-03-05T14:07:09.123");
    // The text carries milliseconds and Stamp takes microseconds, so .123 becomes 123000.
    EXPECT_EQ(schedule.last(), Stamp::fromLocal(2025, 3, 5, 14, 7, 9, 123000));
    // The last backup is at the clock's own time, so today already has one. Moving the clock on by
    // exactly 24 hours then meets the rule for a running app.
    EXPECT_FALSE(schedule.isDue(BackupSchedule::Moment::start));
    clock.advance(24 * kHour);
    EXPECT_TRUE(schedule.isDue(BackupSchedule::Moment::running));
}

// The folder's files may come from anyone: each is read through the capped reader, a link or a
// broken file gives a reason instead of counts, and none stops the others.
TEST_F(BackupFolderTest, CountsAreReadFromUntrustedFilesWithAReasonForBadOnes)
{
    DemoDataService(storage, clock).load();
    const BackupFolder::WriteResult good = BackupFolder::write(dir.path(), false, 14, snapshot());
    ASSERT_TRUE(good.ok) << good.problem;
    const BackupFolder::Summary counted = BackupFolder::summarize(good.file);
    EXPECT_EQ(counted.problem, "");
    // clients, properties, jobs, invoices, notes, cleaners, recurring_jobs
    EXPECT_EQ(counted.counts, (std::array<std::size_t, 7>{15, 15, 15, 5, 0, 0, 0}));

    // The link points to the good backup, so its contents would count well; it is refused for
    // being a link.
    fs::create_symlink(good.file, dir / "link.json");
    // The first 500 characters end in the middle of the JSON, as a copy broken off early would.
    writeText(dir / "cut.json", readText(good.file).substr(0, 500));
    // This file and the next are valid JSON of the wrong shape: a list at the top, and an object
    // where "clients" needs a list.
    writeText(dir / "list.json", "[1, 2]");
    writeText(dir / "clients.json", R"({"clients": {"id": "c1"}})");
    // Brackets nested 200 deep are balanced and valid JSON, yet refused for their depth, with a
    // reason of their own.
    writeText(dir / "deep.json", "{\"clients\": " + std::string(200, '[') + std::string(200, ']') + "}");
    writeText(dir / "empty.json", "");
    struct Case
    {
        const char *file;
        const char *problem;
    };
    const Case cases[] = {
        {"link.json", "link"},
        {"cut.json", "not a readable backup"},
        {"list.json", "not a readable backup"},
        {"clients.json", "not a readable backup"},
        {"deep.json", "nested"},
        {"empty.json", "not a readable backup"},
        {"missing.json", "cannot read missing.json"},
    };
    for (const Case &c : cases) {
        const BackupFolder::Summary summary = BackupFolder::summarize(dir / c.file);
        EXPECT_NE(summary.problem.find(c.problem), std::string::npos)
            << c.file << ": " << summary.problem;
        // A file with a problem gives zero for all seven counts, never the part that was read
        // before the fault.
        EXPECT_EQ(summary.counts, (std::array<std::size_t, 7>{})) << c.file;
    }
    // An older backup without repeat series reads with none.
    writeText(dir / "old.json", R"({"clients": [{"id": "a"}, {"id": "b"}], "jobs": []})");
    // Lists that are absent count as 0 and are not a problem. The two clients carry nothing but an
    // id and still count.
    EXPECT_EQ(BackupFolder::summarize(dir / "old.json").counts,
              (std::array<std::size_t, 7>{2, 0, 0, 0, 0, 0, 0}));
}
