// Whole-store comparisons on a generated business of N = 20,000 (about
// 200,000 jobs): opening, decoding, reloading, and peak memory.
#include <benchmark/benchmark.h>

#include <simdjson.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "core/storage/box_format.h"
#include "core/storage/file_io.h"
#include "core/storage/storage_service.h"
#include "data_generator.h"
#include "models/models.h"
#include "providers/providers.h"
#include "providers/list_holders.h"
#include "ratio_reporter.h"
#include "scale_store.h"
#include "services/cleaner_service.h"
#include "services/client_service.h"
#include "services/invoice_service.h"
#include "services/job_service.h"
#include "services/property_service.h"
#include "services/service_catalog_service.h"
#include "services/sync/sync_service.h"

// POSIX leaves this declaration to the program; peakRssKb passes it on so that the probe inherits
// the environment.
extern char **environ;

namespace fs = std::filesystem;
using namespace scrubline;

namespace {

using scale::storeBytes;
using scale::storeDir;

void open_ours(benchmark::State &state)
{
    const fs::path &dir = storeDir();
    for (auto _ : state) {
        // Held by pointer so that it can be destroyed while the timer is paused; a plain local
        // would be freed at the end of the loop body, inside the timing.
        auto store = std::make_unique<StorageService>(dir, [](std::string_view) {});
        store->init();
        benchmark::DoNotOptimize(store->boxFor("jobs").liveCount());
        state.PauseTiming();
        store.reset(); // freeing the index is not part of opening
        state.ResumeTiming();
    }
    state.counters["store_MB"] = static_cast<double>(storeBytes()) / 1e6;
}

// The floor for opening: every box file is read whole and run through one CRC pass, with no index
// built. The xor folds the checksums into one value that does not depend on the directory's order
// and keeps the reads from being optimised away.
void open_baseline(benchmark::State &state)
{
    const fs::path &dir = storeDir();
    for (auto _ : state) {
        std::uint32_t crc = 0;
        for (const auto &e : fs::directory_iterator(dir)) {
            if (e.path().extension() != ".box")
                continue;
            storage::File f(e.path(), storage::File::Mode::ReadWrite);
            const std::string bytes = f.readAll();
            crc ^= storage::format::crc32(bytes.data(), bytes.size());
        }
        benchmark::DoNotOptimize(crc);
    }
}

// Read once and kept, so that repetitions do not reopen the store.
const std::vector<std::string> &jobTexts()
{
    static const std::vector<std::string> texts = [] {
        StorageService store(storeDir(), [](std::string_view) {});
        store.init();
        std::vector<std::string> out;
        // Each value is copied into a string of its own, because the store is gone once the lambda
        // returns.
        for (const auto &[key, entry] : store.boxFor("jobs").entries())
            out.emplace_back(entry.value());
        return out;
    }();
    return texts;
}

void decode_jobs_ours(benchmark::State &state)
{
    const auto &texts = jobTexts();
    for (auto _ : state) {
        std::size_t n = 0;
        for (const std::string &t : texts)
            n += Job::fromJsonText(t).assignedCleanerIds.size();
        benchmark::DoNotOptimize(n);
    }
    // Counts texts, not passes: 15 iterations over 200,000 jobs make 3,000,000 items, from which
    // the library works out the rate.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}

void decode_jobs_baseline(benchmark::State &state)
{
    const auto &texts = jobTexts();
    // One parser serves all texts, so its buffers are reused. Each parse invalidates the document
    // before it, so doc must not be kept beyond its own step.
    simdjson::dom::parser parser;
    for (auto _ : state) {
        std::size_t n = 0;
        for (const std::string &t : texts) {
            simdjson::dom::element doc = parser.parse(t);
            n += doc.is_object();
        }
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}

void reload_jobs_ours(benchmark::State &state)
{
    StorageService store(storeDir(), [](std::string_view) {});
    store.init();
    SyncService sync(store);
    AppContainer container(store, sync);
    auto &holder = container.jobList();
    // front() on an empty list is undefined, so a store that is unreadable or has no jobs stops
    // here.
    if (holder.error() || holder.size() == 0)
        throw std::runtime_error("The store's jobs could not be read");
    auto first = holder.state()->front();
    for (auto _ : state) {
        // A write invalidates the list, as after any holder operation.
        state.PauseTiming();
        // The same record goes back under its own id with its content unchanged, so each refresh
        // has one written job to take in and the list keeps its length.
        store.put("jobs", first->id, first->toJson());
        state.ResumeTiming();
        holder.refresh();
        benchmark::DoNotOptimize(holder.state()->size());
    }
}

// As reload_jobs/ours, but a screen still holds the previous list, so the
// list cannot be patched in place and is copied once.
void reload_jobs_held(benchmark::State &state)
{
    StorageService store(storeDir(), [](std::string_view) {});
    store.init();
    SyncService sync(store);
    AppContainer container(store, sync);
    auto &holder = container.jobList();
    if (holder.error() || holder.size() == 0)
        throw std::runtime_error("The store's jobs could not be read");
    auto first = holder.state()->front();
    for (auto _ : state) {
        state.PauseTiming();
        store.put("jobs", first->id, first->toJson());
        // Has to be taken before refresh(): this second hold on the list is what sets this
        // benchmark apart from reload_jobs_ours.
        auto snapshot = holder.state();
        state.ResumeTiming();
        holder.refresh();
        benchmark::DoNotOptimize(holder.state()->size());
        state.PauseTiming();
        snapshot.reset(); // the screen letting go is not part of the reload
        state.ResumeTiming();
    }
}

// The floor for a reload: a plain copy of all decoded jobs, with no reading or parsing. Freeing
// the copy at the end of each iteration is timed too.
void reload_jobs_baseline(benchmark::State &state)
{
    StorageService store(storeDir(), [](std::string_view) {});
    store.init();
    JobService jobs(store);
    std::vector<Job> records;
    // Dereferenced so that the vector holds whole records; copying a vector of references would
    // not copy the jobs themselves.
    for (const auto &j : jobs.getAll())
        records.push_back(*j);
    for (auto _ : state) {
        std::vector<Job> copy = records;
        benchmark::DoNotOptimize(copy.data());
    }
}

// Peak RSS (kB) of the probe process opening `dir` and loading every list,
// as the probe reports it.
long peakRssKb(const fs::path &dir)
{
    const std::string probe = SCRUBLINE_MEMORY_PROBE;
    const std::string dirArg = dir.string();
    char *argv[] = {const_cast<char *>(probe.c_str()), const_cast<char *>(dirArg.c_str()), nullptr};
    int out[2];
    if (pipe(out) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The probe's standard output becomes the pipe's write end; the read end is of no use to the
    // child and is closed there.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, probe.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end before reading: while it stays open, read() never reports
    // end of file and the loop below would hang.
    close(out[1]);
    std::string text;
    char buffer[256];
    // Drained before waitpid, since a child blocked on a full pipe would never exit. If the spawn
    // failed, no writer is left and the loop ends at once.
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    // Checked only now so that both pipe ends are closed on this path as well; there is no child
    // to wait for.
    if (rc != 0)
        throw std::runtime_error("Cannot start " + probe);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("The memory probe failed on " + dirArg);
    // The probe prints the peak, a space and a record count; strtol stops at the space, so "183000
    // 570000" gives 183000.
    return std::strtol(text.c_str(), nullptr, 10);
}

// Runs the probe on the full store and on an empty one. The second figure is what the process
// needs without data, and subtracting it leaves the memory the records themselves account for.
void memory(benchmark::State &state)
{
    long full = 0, empty = 0;
    for (auto _ : state) {
        full = peakRssKb(storeDir());
        const fs::path emptyDir =
            fs::temp_directory_path() / ("scrubline-bench-empty-" + std::to_string(getpid()));
        // Clears what an earlier process with the same pid may have left, so that the probe finds
        // no records.
        fs::remove_all(emptyDir);
        empty = peakRssKb(emptyDir);
        fs::remove_all(emptyDir);
    }
    const double storeMb = static_cast<double>(storeBytes()) / 1e6;
    // The kernel's kB are 1024 bytes while the store is counted in units of 1,000,000 bytes, so
    // 100,000 kB become 102.4 MB before the two are compared.
    const double fullMb = static_cast<double>(full) * 1024 / 1e6;
    const double emptyMb = static_cast<double>(empty) * 1024 / 1e6;
    state.counters["peak_MB"] = fullMb;
    state.counters["empty_MB"] = emptyMb;
    state.counters["store_MB"] = storeMb;
    char line[200];
    // With a peak of 160 MB, an empty run of 10 MB and a store of 100 MB this prints 1.500. The
    // target is only text: exceeding it fails nothing.
    std::snprintf(line, sizeof line,
                  "memory ratio=%.3f (peak %.1f MB - empty run %.1f MB, over store %.1f MB on "
                  "disk; target <= 1.5)",
                  (fullMb - emptyMb) / storeMb, fullMb, emptyMb, storeMb);
    RatioReporter::addNote(line);
}

} // namespace

BENCHMARK(open_ours)->Name("open/ours")->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(open_baseline)->Name("open/baseline")->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
// Repetitions set here take precedence over the command line's, so the ratio uses the median of
// five runs instead of three.
BENCHMARK(decode_jobs_ours)->Name("decode_jobs/ours")->Iterations(15)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(decode_jobs_baseline)->Name("decode_jobs/baseline")->Iterations(15)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(reload_jobs_ours)->Name("reload_jobs/ours")->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();
// With no slash in its name it appears in the table but gets no ratio line.
BENCHMARK(reload_jobs_held)->Name("reload_jobs_held")->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(reload_jobs_baseline)->Name("reload_jobs/baseline")->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
// One iteration and one repetition, whatever the command line says, so the note is added once.
BENCHMARK(memory)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond)->UseRealTime();
