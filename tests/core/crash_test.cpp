#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>
#ifdef _WIN32
#include <string>
#else
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "core/storage/box.h"
#include "support/child_role.h"
#include "support/temp_dir.h"

using scrubline::storage::Box;
using scrubline::storage::BoxWrite;

namespace {

std::string valueFor(int i)
{
    // Values of varying size so that kills land inside frames of every length.
    return std::string(static_cast<std::size_t>(20 + (i * 37) % 900), static_cast<char>('a' + i % 26));
}

// The child appends records forever and reports each index once its write returned.
template <typename Report>
[[noreturn]] void childLoop(const std::filesystem::path &dir, int start, Report report)
{
    try {
        auto box = Box::open(dir, "jobs", [](std::string_view) {});
        for (int i = start;; ++i) {
            if (i % 10 == 0) {
                std::vector<BoxWrite> batch;
                for (int j = 0; j < 5; ++j)
                    batch.push_back({"batch-" + std::to_string(i) + "-" + std::to_string(j), valueFor(i + j)});
                box->writeBatch(batch);
            }
            box->put("rec-" + std::to_string(i), valueFor(i));
            if (i % 7 == 0)
                box->put("hot", std::to_string(i)); // drives compactions too
            if (!report(i))
                std::_Exit(3);
        }
    } catch (...) {
        std::_Exit(2);
    }
}

#ifdef _WIN32
// Windows has no fork: the child is this executable again, started with the first index.
[[maybe_unused]] const bool kAppendRole = child_role::define(
    L"append-jobs", [](const std::filesystem::path &dir, const std::wstring &start) -> int {
        childLoop(dir, std::stoi(start),
                  [](int i) { return child_role::report(&i, sizeof i); });
    });
// The exit code TerminateProcess gives the killed child.
constexpr unsigned kKilled = 137;
#endif

} // namespace

TEST(BoxCrash, EveryReturnedWriteSurvivesSigkill)
{
    TempDir dir;
    std::mt19937 rng(12345);
    int next = 0;
    int lastAcked = -1;
    const int rounds = 40;
    for (int round = 0; round < rounds; ++round) {
        const int runMs = std::uniform_int_distribution<int>(1, 40)(rng);
#ifdef _WIN32
        // A process starts far slower here (under Wine above all): the random while runs from
        // the first acknowledgement, so that every round kills the child amid its writes.
        child_role::Child child(L"append-jobs", dir.path(), std::to_wstring(next));
        ASSERT_TRUE(child.started());
        int i;
        if (child.read(&i, sizeof i, true) == sizeof i)
            lastAcked = i;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(runMs);
        while (std::chrono::steady_clock::now() < deadline)
            if (child.read(&i, sizeof i, false) == sizeof i)
                lastAcked = i;
        child.kill(kKilled);
        const unsigned long status = child.wait();
        ASSERT_EQ(status, kKilled) << "child ended on its own with " << status;
        while (child.read(&i, sizeof i, true) == sizeof i)
            lastAcked = i;
#else
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            childLoop(dir.path(), next,
                      [out = fds[1]](int i) { return write(out, &i, sizeof i) == sizeof i; });
        }
        close(fds[1]);
        // Let it run a random while, reading acknowledgements as they come.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(runMs);
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, 1) > 0 && (p.revents & POLLIN)) {
                int i;
                if (read(fds[0], &i, sizeof i) == sizeof i)
                    lastAcked = i;
            }
        }
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended on its own with " << status;
        int i;
        while (read(fds[0], &i, sizeof i) == sizeof i)
            lastAcked = i;
        close(fds[0]);
#endif

        auto box = Box::open(dir.path(), "jobs", [](std::string_view) {});
        for (int k = 0; k <= lastAcked; ++k) {
            const auto *e = box->find("rec-" + std::to_string(k));
            ASSERT_NE(e, nullptr) << "acknowledged record " << k << " lost in round " << round;
            ASSERT_EQ(e->value(), valueFor(k));
        }
        next = lastAcked + 1;
        // Records written but not acknowledged may or may not be there; the next
        // round starts after the last acknowledged one and overwrites them.
    }
    EXPECT_GT(lastAcked, rounds) << "the child made too little progress to test anything";
}
