// A failing disk at every step of a scripted workload: each file operation of the workload is
// made to fail in turn (once, and from then on, as a disk that stays full), and afterwards the
// store must open with every record whose write was acknowledged.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/storage/storage_service.h"
#include "core/time/clock.h"
#include "services/backup_service.h"
#include "services/sync/sync_exchange.h"
#include "support/fault_injection.h"
#include "support/io_workload.h"

using namespace scrubline;
namespace fs = std::filesystem;

namespace {

// On tmpfs when there is one: the sweep flushes thousands of times.
fs::path sweepRoot()
{
    std::error_code ec;
    if (fs::is_directory("/dev/shm", ec))
        return "/dev/shm";
    return fs::temp_directory_path();
}

struct RunResult
{
    IoWorkload::Outcome outcome;
    std::vector<std::string> warnings;
};

RunResult runWorkload(const fs::path &dir, std::optional<FaultInjector::Rule> rule,
                      long *counted = nullptr)
{
    RunResult result;
    StorageService store(dir / "Documents", [](std::string_view) {});
    store.setWarningSink([&](std::string_view line) { result.warnings.emplace_back(line); });
    store.init();
    std::optional<FaultInjector> disk;
    if (rule)
        disk.emplace(*rule);
    result.outcome = IoWorkload::run(store, dir);
    if (counted && disk)
        *counted = disk->counted();
    return result;
}

} // namespace

TEST(IoFaultSweep, EveryAcknowledgedRecordSurvivesAFailureAtEveryOperation)
{
    // A run without failures counts the operations and must succeed throughout.
    long operations = 0;
    {
        const fs::path dir = sweepRoot() / ("scrubline-sweep-count-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        const RunResult clean = runWorkload(dir, FaultInjector::Rule{}, &operations);
        EXPECT_EQ(clean.outcome.failures.size(), 0u);
        EXPECT_TRUE(clean.warnings.empty());
        EXPECT_GE(clean.outcome.compactions, 1) << "the workload must reach a compaction";
        IoWorkload::expectStoreHolds(dir / "Documents", clean.outcome);
        fs::remove_all(dir);
    }
    ASSERT_GT(operations, 40);

    int failedRuns = 0;
    for (const bool stayFull : {false, true}) {
        for (long n = 1; n <= operations; ++n) {
            SCOPED_TRACE((stayFull ? "disk stays full from operation " : "operation ") +
                         std::to_string(n) + " of " + std::to_string(operations) + " fails");
            const fs::path dir = sweepRoot() / ("scrubline-sweep-" + std::to_string(::getpid()));
            fs::remove_all(dir);
            const RunResult run =
                runWorkload(dir, FaultInjector::Rule{{}, "", n, stayFull ? 0 : 1,
                                                     stayFull ? ENOSPC : EIO});
            // Every failure was reported with its cause, as a failed step or a warning.
            const std::size_t reported = run.outcome.failures.size() + run.warnings.size();
            EXPECT_GE(reported, 1u);
            for (const std::string &message : run.outcome.failures)
                EXPECT_NE(message.find(stayFull ? "No space left on device" : "Input/output error"),
                          std::string::npos)
                    << message;
            if (!run.outcome.failures.empty())
                ++failedRuns;
            // Reopened on a healthy disk, the store holds every acknowledged record.
            IoWorkload::expectStoreHolds(dir / "Documents", run.outcome);
            // Nothing half-written is left behind.
            for (const auto &entry : fs::recursive_directory_iterator(dir)) {
                const std::string name = entry.path().filename().string();
                EXPECT_FALSE(name.ends_with(".tmp") || name.ends_with(".boxc")) << entry.path();
            }
            fs::remove_all(dir);
            if (HasFailure())
                return;
        }
    }
    EXPECT_GT(failedRuns, operations) << "most injected failures must fail a step";
    std::printf("[ sweep    ] %ld operations, each failed once and as a full disk\n", operations);
}
