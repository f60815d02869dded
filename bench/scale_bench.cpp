// Whole-store comparisons on a generated business of N = 20,000 (about
// 200,000 jobs): opening, decoding, reloading, and peak memory.
#include <benchmark/benchmark.h>

#include <simdjson.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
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
#include "ratio_reporter.h"
#include "services/cleaner_service.h"
#include "services/client_service.h"
#include "services/invoice_service.h"
#include "services/job_service.h"
#include "services/property_service.h"
#include "services/service_catalog_service.h"
#include "services/sync_service.h"

namespace fs = std::filesystem;
using namespace scrubline;

namespace {

std::size_t sizeFactor()
{
    const char *env = std::getenv("SCRUBLINE_BENCH_N");
    return env ? std::strtoull(env, nullptr, 10) : 20000;
}

// The generated store, made once per size and seed and reused between runs.
const fs::path &storeDir()
{
    static const fs::path dir = [] {
        const std::size_t n = sizeFactor();
        fs::path p = fs::temp_directory_path() / ("scrubline-bench-store-" + std::to_string(n) + "-seed1");
        if (!fs::exists(p / "complete")) {
            fs::remove_all(p);
            StorageService store(p, [](std::string_view) {});
            store.init();
            generateBusiness(store, n, 1);
            std::FILE *f = std::fopen((p / "complete").c_str(), "w");
            if (f)
                std::fclose(f);
        }
        return p;
    }();
    return dir;
}

std::uint64_t storeBytes()
{
    std::uint64_t total = 0;
    for (const auto &e : fs::directory_iterator(storeDir()))
        if (e.path().extension() == ".box")
            total += e.file_size();
    return total;
}

void open_ours(benchmark::State &state)
{
    const fs::path &dir = storeDir();
    for (auto _ : state) {
        auto store = std::make_unique<StorageService>(dir, [](std::string_view) {});
        store->init();
        benchmark::DoNotOptimize(store->boxFor("jobs").liveCount());
        state.PauseTiming();
        store.reset(); // freeing the index is not part of opening
        state.ResumeTiming();
    }
    state.counters["store_MB"] = static_cast<double>(storeBytes()) / 1e6;
}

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

std::vector<std::string> jobTexts()
{
    StorageService store(storeDir(), [](std::string_view) {});
    store.init();
    std::vector<std::string> texts;
    for (const auto &[key, entry] : store.boxFor("jobs").entries())
        texts.push_back(entry.value);
    return texts;
}

void decode_jobs_ours(benchmark::State &state)
{
    const auto texts = jobTexts();
    for (auto _ : state) {
        std::size_t n = 0;
        for (const std::string &t : texts)
            n += Job::fromJsonText(t).assignedCleanerIds.size();
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}

void decode_jobs_baseline(benchmark::State &state)
{
    const auto texts = jobTexts();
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
    auto first = holder.state()->front();
    for (auto _ : state) {
        // A write invalidates the list, as after any holder operation.
        state.PauseTiming();
        store.put("jobs", first->id, first->toJson());
        state.ResumeTiming();
        holder.refresh();
        benchmark::DoNotOptimize(holder.state()->size());
    }
}

void reload_jobs_baseline(benchmark::State &state)
{
    StorageService store(storeDir(), [](std::string_view) {});
    store.init();
    JobService jobs(store);
    std::vector<Job> records;
    for (const auto &j : jobs.getAll())
        records.push_back(*j);
    for (auto _ : state) {
        std::vector<Job> copy = records;
        benchmark::DoNotOptimize(copy.data());
    }
}

long peakRssKb(bool load)
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (load) {
            StorageService store(storeDir(), [](std::string_view) {});
            store.init();
            SyncService sync(store);
            AppContainer container(store, sync);
            std::size_t n = container.clientList().state()->size() +
                            container.propertyList().state()->size() +
                            container.jobList().state()->size() +
                            container.invoiceList().state()->size() +
                            container.cleanerList().state()->size() +
                            container.serviceCatalog().state()->size();
            benchmark::DoNotOptimize(n);
        } else {
            fs::path empty = fs::temp_directory_path() / ("scrubline-bench-empty-" + std::to_string(getpid()));
            {
                StorageService store(empty, [](std::string_view) {});
                store.init();
                SyncService sync(store);
                AppContainer container(store, sync);
                benchmark::DoNotOptimize(container.jobList().state()->size());
            }
            fs::remove_all(empty);
        }
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return usage.ru_maxrss;
}

void memory(benchmark::State &state)
{
    long full = 0, empty = 0;
    for (auto _ : state) {
        full = peakRssKb(true);
        empty = peakRssKb(false);
    }
    const double storeMb = static_cast<double>(storeBytes()) / 1e6;
    const double fullMb = static_cast<double>(full) * 1024 / 1e6;
    const double emptyMb = static_cast<double>(empty) * 1024 / 1e6;
    state.counters["peak_MB"] = fullMb;
    state.counters["empty_MB"] = emptyMb;
    state.counters["store_MB"] = storeMb;
    char line[200];
    std::snprintf(line, sizeof line,
                  "memory ratio=%.3f (peak %.1f MB - empty run %.1f MB, over store %.1f MB on disk; target <= 3)",
                  (fullMb - emptyMb) / storeMb, fullMb, emptyMb, storeMb);
    RatioReporter::addNote(line);
}

} // namespace

BENCHMARK(open_ours)->Name("open/ours")->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(open_baseline)->Name("open/baseline")->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(decode_jobs_ours)->Name("decode_jobs/ours")->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(decode_jobs_baseline)->Name("decode_jobs/baseline")->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(reload_jobs_ours)->Name("reload_jobs/ours")->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(reload_jobs_baseline)->Name("reload_jobs/baseline")->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(memory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
