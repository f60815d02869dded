// Launch to first frame of the real executable, over the generated 20,000-client store (ours)
// and over an empty store (baseline), on a private Xvfb display. Each launch is timed from the
// spawn to the "first frame" line the app prints with --quit-after-first-frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "scale_store.h"

// Each sample is one spawned process whose stdout is a pipe: launch() stops its clock when the
// awaited line arrives and returns the seconds. run() discards one launch, then passes each later
// result to the benchmark as its iteration time. Both benchmarks share one Xvfb, started by the
// first display() call, and differ only in the Documents folder that homeFor() prepares. An
// exception thrown inside launch() ends up in run(), which marks that benchmark as skipped with
// the message.
extern char **environ;

namespace fs = std::filesystem;

namespace {

// The pointer arrays borrow the strings' storage, so args and env must stay alive during the call,
// and args must not be empty. A negative outFd leaves the child's stdout inherited. The child sees
// only env, nothing from this process's environment.
pid_t spawn(const std::vector<std::string> &args, const std::vector<std::string> &env, int outFd)
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (const std::string &e : env)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so rc is tested rather than errno.
    if (rc != 0)
        throw std::runtime_error("Cannot start " + args[0]);
    return pid;
}

// A display of our own, so that nothing else draws while we time.
class Display
{
public:
    Display()
    {
        // The number falls in 90 to 98: pid 1234 gives 1234 % 9 = 1, so the display is :91 and its
        // socket X91.
        const std::string name = ":" + std::to_string(90 + getpid() % 9);
        m_pid = spawn({"Xvfb", name, "-screen", "0", "1600x1000x24", "-nolisten", "tcp"}, {}, -1);
        const fs::path socket = "/tmp/.X11-unix/X" + name.substr(1);
        // Polls for up to 200 * 25 ms = 5 s, because clients can connect only once the socket
        // exists.
        for (int i = 0; i < 200 && !fs::exists(socket); ++i)
            usleep(25'000);
        if (!fs::exists(socket))
            throw std::runtime_error("Xvfb did not start on " + name);
        m_name = name;
    }
    ~Display()
    {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    const std::string &name() const { return m_name; }

private:
    pid_t m_pid = 0;
    std::string m_name;
};

const Display &display()
{
    static const Display d;
    return d;
}

// A home whose Documents folder is the store.
fs::path homeFor(const std::string &label, const fs::path &store)
{
    const fs::path home = fs::temp_directory_path() / ("scrubline-bench-home-" + label);
    fs::create_directories(home / "runtime");
    fs::permissions(home / "runtime", fs::perms::owner_all);
    const fs::path docs = home / "Documents";
    // exists() follows links and is false for a dangling one, so is_symlink() is needed to catch
    // that case. remove_all() deletes a link itself and leaves the store behind it untouched.
    if (fs::is_symlink(docs) || fs::exists(docs))
        fs::remove_all(docs);
    if (store.empty())
        fs::create_directories(docs);
    else
        fs::create_directory_symlink(store, docs);
    return home;
}

// Seconds from spawn to the "first frame" line.
double launch(const fs::path &home)
{
    int out[2];
    if (pipe(out) != 0)
        throw std::runtime_error("pipe failed");
    // Calling display() here, before the clock starts, keeps Xvfb's own startup out of the first
    // measurement.
    const std::vector<std::string> env = {"HOME=" + home.string(),
                                          "DISPLAY=" + display().name(),
                                          "XDG_RUNTIME_DIR=" + (home / "runtime").string(),
                                          "PATH=/usr/bin:/bin",
                                          "TZ=America/New_York",
                                          "QT_QPA_PLATFORM=xcb"};
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = spawn({SCRUBLINE_APP, "--quit-after-first-frame"}, env, out[1]);
    // While the parent holds a write end, read() can't report end of file, and a child that exits
    // early would hang the loop below.
    close(out[1]);
    std::string text;
    char buffer[256];
    while (text.find("first frame\n") == std::string::npos) {
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        // Chunks accumulate because the marker may be split across two reads.
        text.append(buffer, static_cast<std::size_t>(n));
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (text.find("first frame\n") == std::string::npos)
        throw std::runtime_error("The app showed no frame (home " + home.string() + ")");
    return seconds;
}

void run(benchmark::State &state, const fs::path &home)
{
    try {
        launch(home); // warm: the first launch over a fresh home also creates its store
        for (auto _ : state)
            state.SetIterationTime(launch(home));
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
    }
}

void startup_ours(benchmark::State &state)
{
    static const fs::path home = homeFor("large", scale::storeDir());
    run(state, home);
    state.counters["store_MB"] = static_cast<double>(scale::storeBytes()) / 1e6;
}

void startup_baseline(benchmark::State &state)
{
    static const fs::path home = homeFor("empty", {});
    run(state, home);
}

} // namespace

// Five timed iterations plus the warm launch make six launches in a run. UseManualTime reports the
// values given to SetIterationTime, which leave out process exit and waitpid.
BENCHMARK(startup_ours)
    ->Name("startup/ours")
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(startup_baseline)
    ->Name("startup/baseline")
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
