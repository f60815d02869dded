// Sync import on the 20,000-client business: merging three peers' export
// files (about 250,000 records each) into a store that already holds the
// same records - the steady state of a group that has converged, where every
// import still reads and compares every record - against reading and parsing
// the same three files with simdjson's DOM.
#include <benchmark/benchmark.h>

#include <simdjson.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "core/storage/file_io.h"
#include "core/storage/replaced_files.h"
#include "core/storage/storage_service.h"
#include "data_generator.h"
#include "services/sync/sync_exchange.h"
#include "services/sync/sync_files.h"
#include "services/sync/sync_manifest.h"
#include "services/sync/sync_service.h"

namespace fs = std::filesystem;
using namespace scrubline;

namespace {

std::size_t businessSize()
{
    const char *env = std::getenv("SCRUBLINE_BENCH_N");
    return env ? std::strtoull(env, nullptr, 10) : 20000;
}

const char *const kPeers[] = {"peer-1", "peer-2", "peer-3"};

// <tmp>/scrubline-sync-bench-N-seed1/{store,share}, made once and reused.
const fs::path &benchDir()
{
    static const fs::path dir = [] {
        const std::size_t n = businessSize();
        fs::path p =
            fs::temp_directory_path() / ("scrubline-sync-bench-" + std::to_string(n) + "-seed1");
        if (!fs::exists(p / "complete")) {
            fs::remove_all(p);
            StorageService store(p / "store", [](std::string_view) {});
            store.init();
            generateBusiness(store, n, 1);
            SyncService sync(store);
            sync.settings().setSyncDirectory((p / "share").string());
            fs::create_directories(p / "share");
            sync::Json manifest =
                sync::newManifest(sync.settings().deviceId(), "Office", "2025-03-05T19:07:09.123Z");
            for (const char *peer : kPeers) {
                manifest["devices"][peer] = sync::Json{
                    {"name", peer}, {"role", "member"}, {"lastSeen", "2025-03-05T19:07:09.123Z"}};
                sync::writeFileAtomically(
                    p / "share" / sync::exportFileName(peer),
                    sync::buildExportText(store, peer, peer, "2025-03-05T19:07:09.123Z"));
            }
            sync::writeManifest(p / "share", manifest);
            std::FILE *f = std::fopen((p / "complete").c_str(), "w");
            if (f)
                std::fclose(f);
        }
        return p;
    }();
    return dir;
}

double shareMegabytes()
{
    double total = 0;
    for (const char *peer : kPeers)
        total +=
            static_cast<double>(fs::file_size(benchDir() / "share" / sync::exportFileName(peer)));
    return total / 1e6;
}

// Each peer file looks changed (a new modification time), as after the peers' Sync Now: an
// unchanged file is not read again (sync_unchanged below).
void touchPeerFiles()
{
    for (const char *peer : kPeers) {
        const fs::path file = benchDir() / "share" / sync::exportFileName(peer);
        fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(1));
    }
}

void sync_merge_ours(benchmark::State &state)
{
    const fs::path &dir = benchDir();
    StorageService store(dir / "store", [](std::string_view) {});
    store.init();
    SyncService sync(store);
    std::size_t merged = 0;
    for (auto _ : state) {
        state.PauseTiming();
        touchPeerFiles();
        state.ResumeTiming();
        const SyncReport report = sync.importData();
        merged += report.merged;
        benchmark::DoNotOptimize(report.merged);
    }
    if (merged != 0)
        state.SkipWithError("the peers' files hold nothing newer: nothing may be written");
    state.counters["files_MB"] = shareMegabytes();
    double perFile = 0;
    for (std::string_view name : sync::kCollections)
        perFile += static_cast<double>(store.boxFor(name).liveCount());
    state.counters["records_per_file"] = perFile;
}

// The files read into the same buffers the import reads them into, and parsed by a parser
// made for this pass as the import makes its own: the memory both fill is equally fresh. On a
// machine where fresh memory costs a page fault each (a virtual one, often), padded_string::load
// swung this baseline from 1 s to 6 s between runs, and a parser kept warm between iterations
// held about a gigabyte that the import gives back when it ends. Read one after the other.
simdjson::dom::element parseFile(simdjson::dom::parser &parser, const fs::path &file)
{
    const storage::ReadBuffer text = sync::readExportText(file, fs::file_size(file));
    return parser.parse(text.data(), text.size(), false);
}

void sync_merge_baseline(benchmark::State &state)
{
    const fs::path share = benchDir() / "share";
    for (auto _ : state) {
        std::size_t largest = 0;
        for (const char *peer : kPeers)
            largest = std::max<std::size_t>(largest,
                                            fs::file_size(share / sync::exportFileName(peer)));
        simdjson::dom::parser parser;
        if (!sync::allocateParser(parser, largest))
            throw std::bad_alloc();
        std::size_t objects = 0;
        for (const char *peer : kPeers)
            objects += parseFile(parser, share / sync::exportFileName(peer)).is_object();
        benchmark::DoNotOptimize(objects);
    }
}

// The first import into an empty store: every record of the three peers' files is new (the
// first file's are written, the other two hold the same). Baseline: parsing the same files, as
// sync_merge.
void sync_merge_new_ours(benchmark::State &state)
{
    const fs::path &dir = benchDir();
    std::size_t written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path storeDir = dir / "empty-store";
        fs::remove_all(storeDir);
        auto store = std::make_unique<StorageService>(storeDir, [](std::string_view) {});
        store->init();
        auto sync = std::make_unique<SyncService>(*store);
        sync->settings().setSyncDirectory((dir / "share").string());
        state.ResumeTiming();
        const SyncReport report = sync->importData();
        state.PauseTiming();
        written = report.merged;
        sync.reset();
        store.reset();
        fs::remove_all(storeDir);
        state.ResumeTiming();
    }
    if (written == 0)
        state.SkipWithError("nothing was merged into the empty store");
    state.counters["records"] = static_cast<double>(written);
}

// A Sync Now's import when no peer file changed since the last one: nothing is read but the
// folder's listing and the manifest. Baseline: parsing one peer file.
void sync_unchanged_ours(benchmark::State &state)
{
    const fs::path &dir = benchDir();
    StorageService store(dir / "store", [](std::string_view) {});
    store.init();
    SyncService sync(store);
    sync.importData(); // merged once: the files are known
    for (auto _ : state) {
        const SyncReport report = sync.importData();
        benchmark::DoNotOptimize(report.merged);
    }
}

void sync_unchanged_baseline(benchmark::State &state)
{
    const fs::path file = benchDir() / "share" / sync::exportFileName(kPeers[0]);
    simdjson::dom::parser parser;
    for (auto _ : state)
        benchmark::DoNotOptimize(parseFile(parser, file).is_object());
}

// Writing this device's export file (building its text from the store, the file written, flushed
// and renamed into place, the manifest entry refreshed) against writing the same bytes with one
// write and one flush.
void export_write_ours(benchmark::State &state)
{
    const fs::path &dir = benchDir();
    StorageService store(dir / "store", [](std::string_view) {});
    store.init();
    SyncService sync(store);
    const fs::path out = dir / "export-out";
    fs::create_directories(out);
    const sync::ExportIdentity identity{"bench-device", "Office", "Office",
                                        "2025-03-05T19:07:09.123Z"};
    for (auto _ : state)
        benchmark::DoNotOptimize(
            sync::exportTo(store, out, identity, std::chrono::milliseconds(0)));
    // Untimed: the old export's blocks are freed before the next measurement starts.
    storage::waitForReplacedFiles();
}

void export_write_baseline(benchmark::State &state)
{
    const fs::path &dir = benchDir();
    std::string bytes;
    {
        StorageService store(dir / "store", [](std::string_view) {});
        store.init();
        bytes = sync::buildExportText(store, "bench-device", "Office", "2025-03-05T19:07:09.123Z");
    }
    const fs::path path = dir / "export-baseline.json";
    for (auto _ : state) {
        storage::File file(path, storage::File::Mode::WriteTruncate);
        file.writeAt(0, bytes);
        file.sync();
    }
}

} // namespace

BENCHMARK(export_write_ours)
    ->Name("export_write/ours")
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(export_write_baseline)
    ->Name("export_write/baseline")
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(sync_unchanged_ours)
    ->Name("sync_unchanged/ours")
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(sync_unchanged_baseline)
    ->Name("sync_unchanged/baseline")
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(sync_merge_ours)
    ->Name("sync_merge/ours")
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(sync_merge_baseline)
    ->Name("sync_merge/baseline")
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(sync_merge_new_ours)
    ->Name("sync_merge_new/ours")
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(sync_merge_baseline)
    ->Name("sync_merge_new/baseline")
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
