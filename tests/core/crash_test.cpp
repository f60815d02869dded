#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include "core/storage/box.h"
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
[[noreturn]] void childLoop(const std::filesystem::path &dir, int start, int out)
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
            if (write(out, &i, sizeof i) != sizeof i)
                _exit(3);
        }
    } catch (...) {
        _exit(2);
    }
}

} // namespace

TEST(BoxCrash, EveryReturnedWriteSurvivesSigkill)
{
    TempDir dir;
    std::mt19937 rng(12345);
    int next = 0;
    int lastAcked = -1;
    const int rounds = 40;
    for (int round = 0; round < rounds; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            childLoop(dir.path(), next, fds[1]);
        }
        close(fds[1]);
        // Let it run a random while, reading acknowledgements as they come.
        const int runMs = std::uniform_int_distribution<int>(1, 40)(rng);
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
