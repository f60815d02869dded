// Store-level comparisons: durable single writes and bulk writes against
// SQLite (WAL, synchronous=FULL), compaction against a plain copy.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/storage/box.h"
#include "core/storage/box_format.h"
#include "core/storage/file_io.h"
#include "core/storage/storage_service.h"

namespace fs = std::filesystem;
using scrubline::StorageService;
using scrubline::storage::Box;

namespace {

// Runs write and compaction workloads in pairs, with StorageService or Box on one side and SQLite
// or a plain file copy on the other, then measures appends with and without a sync. Each benchmark
// works in a ScratchDir that is deleted when it goes out of scope, so whatever keeps files open
// there must be destroyed first: declare the directory before the store, or reset the store before
// it. recordText() and keyFor() supply the same fixed-width data to both sides. In the bulk and
// compaction loops, preparation happens while timing is paused.
struct ScratchDir
{
    fs::path path;
    ScratchDir()
    {
        path = fs::temp_directory_path() / ("scrubline-bench-" + std::to_string(std::random_device{}()));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~ScratchDir() { fs::remove_all(path); }
};

// A record-sized JSON text (a job is about 600 bytes).
std::string recordText(std::size_t i)
{
    // Adding i to a 12-digit base keeps the last id group at 12 digits: 42 gives 100000000042.
    // Record length therefore doesn't vary with i in the ranges used here.
    std::string id = "00000000-0000-4000-8000-" + std::to_string(100000000000 + i);
    std::string s = R"({"id":")" + id +
                    R"(","jobNumber":"JOB-2025-123456","clientId":"4c8a1b2e-5d6f-4a7b-8c9d-0e1f2a3b4c5d",)"
                    R"("propertyId":"9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d","serviceType":"deepClean",)"
                    R"("status":"scheduled","scheduledDate":"2025-03-05T09:00:00.000","scheduledTime":"09:00-13:00",)"
                    R"("estimatedHours":4.0,"actualStartTime":null,"actualEndTime":null,"assignedCleanerIds":[],)"
                    R"("checklist":[],"clientNotes":"Gate code 4411, dog is friendly","internalNotes":null,)"
                    R"("recurringJobId":null,"completedAt":null,"createdAt":"2025-02-01T10:11:12.345",)"
                    R"("updatedAt":"2025-02-01T10:11:12.345"})";
    return s;
}

// Builds the same id that recordText(i) embeds. With a fixed width, text order equals numeric
// order, so ascending i inserts keys in sorted order.
std::string keyFor(std::size_t i) { return "00000000-0000-4000-8000-" + std::to_string(100000000000 + i); }

class Sqlite
{
public:
    // The table has to exist before the INSERT is prepared, since SQLite compiles a statement
    // against the current schema. The statement is then reused by every put().
    explicit Sqlite(const fs::path &file)
    {
        sqlite3_open(file.c_str(), &m_db);
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=FULL");
        exec("CREATE TABLE IF NOT EXISTS records (id TEXT PRIMARY KEY, json TEXT)");
        sqlite3_prepare_v2(m_db, "INSERT OR REPLACE INTO records (id, json) VALUES (?, ?)", -1, &m_put,
                           nullptr);
    }
    ~Sqlite()
    {
        // Finalizing comes first because sqlite3_close refuses to close a connection that still
        // has unfinalized statements.
        sqlite3_finalize(m_put);
        sqlite3_close(m_db);
    }
    void exec(const char *sql)
    {
        char *err = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            // The message is copied before sqlite3_free releases it, and err may still be null on
            // failure.
            std::string msg = err ? err : "?";
            sqlite3_free(err);
            throw std::runtime_error(msg);
        }
    }
    // Outside an explicit BEGIN, each call is its own transaction and commits within sqlite3_step.
    // Inside one, the commit waits for COMMIT. An existing id is replaced.
    void put(const std::string &id, const std::string &json)
    {
        // SQLITE_STATIC makes SQLite keep the pointers without copying, so id and json must stay
        // unchanged until the step is done. Both outlive this call, which covers it.
        sqlite3_bind_text(m_put, 1, id.data(), static_cast<int>(id.size()), SQLITE_STATIC);
        sqlite3_bind_text(m_put, 2, json.data(), static_cast<int>(json.size()), SQLITE_STATIC);
        if (sqlite3_step(m_put) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        // A stepped statement must be reset before the next call can bind new values to it.
        sqlite3_reset(m_put);
    }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_put = nullptr;
};

// Each repetition starts from empty files and writes enough for SQLite to
// checkpoint and reuse its WAL (fewer writes would only ever see it grow);
// nine repetitions, as disk latency here drifts over seconds and the ratio
// is taken from medians.
constexpr int kDurableWrites = 2000;
constexpr int kDurableRepetitions = 9;
constexpr std::size_t kBulkRecords = 100000;

void put_durable_ours(benchmark::State &state)
{
    ScratchDir dir;
    StorageService store(dir.path, [](std::string_view) {});
    store.init();
    std::size_t i = 0;
    // Decoding happens once, ahead of the loop, so parsing the sample text is not timed. Every
    // write stores this same object under a new key.
    const auto json = scrubline::decodeObject(recordText(0));
    for (auto _ : state)
        store.put("jobs", keyFor(i++), json);
    state.SetItemsProcessed(static_cast<int64_t>(i));
}

// No transaction is opened, so each iteration pays for a full commit. Keys never repeat within a
// repetition, so these are inserts rather than replacements.
void put_durable_baseline(benchmark::State &state)
{
    ScratchDir dir;
    Sqlite db(dir.path / "store.sqlite");
    std::size_t i = 0;
    const std::string text = recordText(0);
    for (auto _ : state)
        db.put(keyFor(i++), text);
    state.SetItemsProcessed(static_cast<int64_t>(i));
}

std::vector<std::pair<std::string, std::string>> bulkRecords()
{
    std::vector<std::pair<std::string, std::string>> records;
    records.reserve(kBulkRecords);
    for (std::size_t i = 0; i < kBulkRecords; ++i)
        records.emplace_back(keyFor(i), recordText(i));
    return records;
}

void put_bulk_ours(benchmark::State &state)
{
    const auto source = bulkRecords();
    for (auto _ : state) {
        state.PauseTiming();
        // putMany() is given the records by move, so each iteration needs its own copy of source,
        // made while timing is paused.
        auto records = source;
        auto dir = std::make_unique<ScratchDir>();
        auto store = std::make_unique<StorageService>(dir->path, [](std::string_view) {});
        store->init();
        state.ResumeTiming();
        store->putMany("jobs", std::move(records));
        state.PauseTiming();
        // The store goes before its directory, and both go while timing is paused, so teardown
        // isn't counted. Timing must be resumed afterwards because the next iteration starts by
        // pausing it.
        store.reset();
        dir.reset();
        state.ResumeTiming();
    }
    // Three iterations of 100,000 records count as 300,000 items.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kBulkRecords));
}

void put_bulk_baseline(benchmark::State &state)
{
    const auto source = bulkRecords();
    for (auto _ : state) {
        state.PauseTiming();
        auto dir = std::make_unique<ScratchDir>();
        auto db = std::make_unique<Sqlite>(dir->path / "store.sqlite");
        state.ResumeTiming();
        // One transaction around all the inserts means a single commit instead of 100,000. COMMIT
        // stays inside the timed part so that the cost of making the data durable is included.
        db->exec("BEGIN");
        for (const auto &[id, json] : source)
            db->put(id, json);
        db->exec("COMMIT");
        state.PauseTiming();
        db.reset();
        dir.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kBulkRecords));
}

// A box file where every key was written twice: half of the frames are dead.
struct HalfDeadBox
{
    ScratchDir dir;
    fs::path pristine;
    // Offset and length, within the pristine file, of each key's second and current frame.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> liveFrames;
    HalfDeadBox()
    {
        const std::size_t keys = 50000;
        std::string bytes;
        std::vector<std::uint64_t> offsets(keys);
        // Round 0 is written in full before round 1, so 50,000 superseded frames are followed by
        // 50,000 live ones in a single unbroken stretch. The text uses i + round, so key 0 first
        // holds record 0 and then record 1.
        for (int round = 0; round < 2; ++round) {
            for (std::size_t i = 0; i < keys; ++i) {
                const std::string text = recordText(i + round);
                const std::string_view v(text);
                // The size before the append is the frame's offset, and the growth afterwards is
                // its length.
                const std::uint64_t at = bytes.size();
                scrubline::storage::format::appendFrame(bytes, keyFor(i), &v);
                if (round == 1)
                    liveFrames.emplace_back(at, static_cast<std::uint32_t>(bytes.size() - at));
            }
        }
        pristine = dir.path / "pristine.bin";
        scrubline::storage::File f(pristine, scrubline::storage::File::Mode::WriteTruncate);
        f.writeAt(0, bytes);
        // Flushing here keeps the write-back of the fixture from overlapping the timed work.
        f.sync();
    }
    void reset(const fs::path &box) const
    {
        // Compaction replaces the box, so every iteration needs the half-dead file back.
        // Overwriting is required because the previous result is still there.
        fs::copy_file(pristine, box, fs::copy_options::overwrite_existing);
    }
};

void compact_ours(benchmark::State &state)
{
    HalfDeadBox source;
    const fs::path work = source.dir.path / "work";
    fs::create_directories(work);
    for (auto _ : state) {
        state.PauseTiming();
        source.reset(work / "jobs.box");
        // The name "jobs" has to match the jobs.box file just restored. Opening is done while
        // timing is paused, so only compact() is measured.
        auto box = Box::open(work, "jobs", [](std::string_view) {});
        state.ResumeTiming();
        box->compact();
        state.PauseTiming();
        box.reset();
        state.ResumeTiming();
    }
}

void compact_baseline(benchmark::State &state)
{
    HalfDeadBox source;
    const fs::path work = source.dir.path / "work";
    fs::create_directories(work);
    std::string buffer(1 << 20, '\0');
    for (auto _ : state) {
        state.PauseTiming();
        source.reset(work / "jobs.box");
        state.ResumeTiming();
        // Plain copy of the live bytes, flushed and renamed like a compaction.
        scrubline::storage::File in(work / "jobs.box", scrubline::storage::File::Mode::ReadWrite);
        scrubline::storage::File out(work / "jobs.copy", scrubline::storage::File::Mode::WriteTruncate);
        // Adjacent live frames are copied as one run, in 1 MB pieces.
        std::uint64_t outPos = 0;
        std::size_t i = 0;
        while (i < source.liveFrames.size()) {
            std::uint64_t runStart = source.liveFrames[i].first;
            std::uint64_t runEnd = runStart + source.liveFrames[i].second;
            // Frames (100,10), (110,20), (200,5) give a run from 100 to 130, then one from 200 to
            // 205. This loop also advances i to the start of the next run. Here all live frames
            // touch, so there is one run.
            while (++i < source.liveFrames.size() && source.liveFrames[i].first == runEnd)
                runEnd += source.liveFrames[i].second;
            for (std::uint64_t pos = runStart; pos < runEnd;) {
                // The last piece is cut to what remains: a run of 2,500,000 bytes is copied as
                // 1,048,576, 1,048,576 and 402,848.
                const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), runEnd - pos));
                in.readAt(pos, buffer.data(), chunk);
                out.writeAt(outPos, std::string_view(buffer.data(), chunk));
                pos += chunk;
                outPos += chunk;
            }
        }
        // The copy is flushed before the rename so that the final name can't point at data not yet
        // on disk. Syncing the directory afterwards makes the rename itself durable.
        out.sync();
        out.close();
        in.close();
        fs::rename(work / "jobs.copy", work / "jobs.box");
        scrubline::storage::syncDirectory(work);
    }
}

} // namespace

// Real time is used because waiting for the disk uses almost no CPU time. Every repetition calls
// the function again, with a new directory and i back at 0.
BENCHMARK(put_durable_ours)->Name("put_durable/ours")->Iterations(kDurableWrites)->Repetitions(kDurableRepetitions)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(put_durable_baseline)->Name("put_durable/baseline")->Iterations(kDurableWrites)->Repetitions(kDurableRepetitions)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(put_bulk_ours)->Name("put_bulk/ours")->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(put_bulk_baseline)->Name("put_bulk/baseline")->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(compact_ours)->Name("compact/ours")->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(compact_baseline)->Name("compact/baseline")->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

namespace {

// What the flush policy costs: a 700-byte append with and without fdatasync.
void flush_cost(benchmark::State &state, bool flush)
{
    ScratchDir dir;
    scrubline::storage::File f(dir.path / "append.bin", scrubline::storage::File::Mode::WriteTruncate);
    const std::string frame(700, 'x');
    std::uint64_t pos = 0;
    for (auto _ : state) {
        f.writeAt(pos, frame);
        // Each write lands at the end and extends the file, so 2,000 iterations leave 1,400,000
        // bytes. The flushing variant therefore also has to persist a new file size every time.
        pos += frame.size();
        if (flush)
            f.sync();
    }
}

} // namespace

// The second argument becomes part of the benchmark's name and the third is passed as flush.
BENCHMARK_CAPTURE(flush_cost, append_fdatasync, true)->Iterations(2000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(flush_cost, append_only, false)->Iterations(2000)->Unit(benchmark::kMicrosecond)->UseRealTime();
