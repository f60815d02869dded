// The store on a file system that really fills up: a small tmpfs mounted in a private mount
// namespace by tests/services/run_on_small_disk.sh, which sets SCRUBLINE_SMALL_DISK. A ballast
// file leaves a chosen amount of free space, the workload runs into the full disk, the ballast
// goes (the user frees space), and the store must open with every acknowledged record and
// take new writes again.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/storage/storage_service.h"
#include "support/io_workload.h"

using namespace scrubline;
namespace fs = std::filesystem;

namespace {

// Fills the file system with a ballast file, then gives back `spare` bytes of it.
void leaveFree(const fs::path &ballast, std::uintmax_t spare)
{
    {
        std::ofstream out(ballast, std::ios::binary);
        const std::string block(4096, 'b');
        while (out.write(block.data(), block.size()))
            ;
    }
    const std::uintmax_t size = fs::file_size(ballast);
    fs::resize_file(ballast, size > spare ? size - spare : 0);
}

} // namespace

TEST(RealFullDisk, AcknowledgedRecordsSurviveAFileSystemThatFillsUp)
{
    const char *mount = std::getenv("SCRUBLINE_SMALL_DISK");
    if (!mount)
        GTEST_SKIP() << "runs inside run_on_small_disk.sh";
    const fs::path root(mount);

    int runs = 0;
    int runsThatHitTheFullDisk = 0;
    // From no room at all to room for the whole workload, a page at a time.
    for (std::uintmax_t spare = 0; spare <= 96 * 1024; spare += 4096) {
        SCOPED_TRACE(std::to_string(spare) + " bytes free");
        ++runs;
        const fs::path dir = root / "run";
        const fs::path ballast = root / "ballast";
        fs::remove_all(dir);
        fs::remove(ballast);
        fs::create_directories(dir / "Documents");
        // The store opens (its boxes and locks exist) before the disk fills.
        IoWorkload::Outcome outcome;
        {
            StorageService store(dir / "Documents", [](std::string_view) {});
            std::vector<std::string> warnings;
            store.setWarningSink([&](std::string_view line) { warnings.emplace_back(line); });
            store.init();
            leaveFree(ballast, spare);
            outcome = IoWorkload::run(store, dir);
            for (const std::string &message : outcome.failures)
                EXPECT_NE(message.find("No space left on device"), std::string::npos) << message;
            for (const std::string &line : warnings)
                EXPECT_NE(line.find("No space left on device"), std::string::npos) << line;
            if (!outcome.failures.empty() || !warnings.empty())
                ++runsThatHitTheFullDisk;
        }
        fs::remove(ballast);
        IoWorkload::expectStoreHolds(dir / "Documents", outcome);
        {
            // With room again, the store takes writes.
            StorageService store(dir / "Documents", [](std::string_view) {});
            store.init();
            EXPECT_NO_THROW(store.put("clients", "after", Json{{"id", "after"}}));
        }
        for (const auto &entry : fs::recursive_directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            EXPECT_FALSE(name.ends_with(".tmp") || name.ends_with(".boxc")) << entry.path();
        }
        if (HasFailure())
            return;
    }
    EXPECT_GE(runsThatHitTheFullDisk, 3) << "the disk must really fill up in several runs";
    std::printf("[ full disk] %d of %d runs ran into a full file system\n", runsThatHitTheFullDisk,
                runs);
}
