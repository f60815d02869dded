// StorageService's whole-collection batches, which backups and demo data use.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "core/storage/box_format.h"
#include "core/storage/storage_service.h"
#include "support/temp_dir.h"

using namespace scrubline;

namespace {

// Copies each value into its own string, so the map stays valid after the store writes again or
// closes.
std::map<std::string, std::string> stored(const StorageService &s, std::string_view collection)
{
    std::map<std::string, std::string> out;
    for (const auto &[key, entry] : s.boxFor(collection).entries())
        out[key] = std::string(entry.value());
    return out;
}

// init() runs before the store is handed out. Called again on the same folder, this reads back
// what an earlier store left on disk.
std::unique_ptr<StorageService> openStore(const TempDir &dir)
{
    auto s = std::make_unique<StorageService>(dir.path(), [](std::string_view) {});
    s->init();
    return s;
}

TEST(StorageBatch, ReplaceAllLeavesExactlyTheGivenRecordsAndRewritesOnlyChanges)
{
    TempDir dir;
    auto store = openStore(dir);
    store->putMany("jobs", {{"a", R"({"id":"a"})"}, {"b", R"({"id":"b"})"}, {"c", R"({"id":"c"})"}});
    // Where b's frame lies now. Finding the same offset after replaceAll shows that the unchanged
    // record was not written a second time.
    const std::uint64_t unchangedAt = store->boxFor("jobs").find("b")->offset;

    // One record for each case: d is new, b is byte for byte the same, c has a new value, and a is
    // left out and so must go.
    store->replaceAll("jobs", {{"d", R"({"id":"d"})"}, {"b", R"({"id":"b"})"},
                               {"c", R"({"id":"c","v":2})"}});

    const std::map<std::string, std::string> expected = {
        {"b", R"({"id":"b"})"}, {"c", R"({"id":"c","v":2})"}, {"d", R"({"id":"d"})"}};
    EXPECT_EQ(stored(*store, "jobs"), expected);
    EXPECT_EQ(store->boxFor("jobs").find("b")->offset, unchangedAt);
    // The first store has to close before the folder is opened again, because the box lock refuses
    // a second opener.
    store.reset();
    EXPECT_EQ(stored(*openStore(dir), "jobs"), expected);
}

TEST(StorageBatch, ReplaceAllRemovesUintKeysToo)
{
    TempDir dir;
    // A frame under the uint32 key 7, which this program never writes but reads.
    std::string frame;
    // The length counts the whole frame, itself and the checksum included: 4 + 1 + 4 + 1 + 4 + 2 +
    // 4 = 20.
    storage::format::putUint32(frame, 20);
    frame += '\x00';
    storage::format::putUint32(frame, 7);
    frame += '\x04';
    storage::format::putUint32(frame, 2);
    frame += "hi";
    // The checksum covers the 16 bytes before it, so it has to be appended last.
    storage::format::putUint32(frame, storage::format::crc32(frame.data(), frame.size()));
    std::ofstream(dir / "notes.box", std::ios::binary) << frame;
    auto store = openStore(dir);
    // Shows that the frame was accepted. Had it been dropped on opening, the check for no uint
    // keys below would pass without testing replaceAll.
    ASSERT_EQ(store->boxFor("notes").uintEntries().size(), 1u);

    store->replaceAll("notes", {{"x", R"({"id":"x"})"}});

    EXPECT_TRUE(store->boxFor("notes").uintEntries().empty());
    EXPECT_EQ(store->getAll("notes").size(), 1u);
    store.reset();
    EXPECT_EQ(openStore(dir)->getAll("notes").size(), 1u);
}

// Every write of a record box waits for readers holding the read lock (a sync import on its
// worker); a write that went ahead would change, or unmap, what the reader is reading.
TEST(StorageBatch, EveryRecordWriteWaitsForTheReadLock)
{
    using Write = std::function<void(StorageService &)>;
    const std::vector<std::pair<const char *, Write>> writes = {
        {"put", [](StorageService &s) { s.put("jobs", "b", Json{{"id", "b"}}); }},
        {"remove", [](StorageService &s) { s.remove("jobs", "a"); }},
        {"clear", [](StorageService &s) { s.clear("jobs"); }},
        {"putMany", [](StorageService &s) { s.putMany("jobs", {{"b", R"({"id":"b"})"}}); }},
        {"writeMany",
         [](StorageService &s) { s.writeMany("jobs", {{"a", std::nullopt}, {"b", "{}"}}); }},
        {"replaceAll", [](StorageService &s) { s.replaceAll("jobs", {{"b", R"({"id":"b"})"}}); }},
    };
    for (const auto &[name, write] : writes) {
        SCOPED_TRACE(name);
        TempDir dir;
        auto store = openStore(dir);
        store->putMany("jobs", {{"a", R"({"id":"a"})"}});
        // Held by pointer so that reset() can release it early. A future from std::async blocks in
        // its destructor until the write ends, which cannot happen while this lock is held.
        auto reading = std::make_unique<std::shared_lock<std::shared_mutex>>(store->readLock());
        // launch::async forces a second thread; a deferred call would not run until waited for.
        // The init capture copies write, since lambdas could not capture a structured binding
        // directly before C++20.
        auto writing = std::async(std::launch::async, [&, write = write] { write(*store); });
        EXPECT_EQ(writing.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
        // This tells for remove, clear, writeMany and replaceAll, which drop a. put and putMany
        // leave it alone, so for them the timeout above is the evidence.
        EXPECT_EQ(stored(*store, "jobs").count("a"), 1u); // nothing changed under the reader
        reading.reset();
        EXPECT_EQ(writing.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        // Rethrows here whatever the write threw on its thread.
        writing.get();
    }
}

TEST(StorageBatch, SetSettingsWritesEachKeyInOrder)
{
    TempDir dir;
    auto store = openStore(dir);
    store->setSetting("keep", "1");
    // a comes twice, so writing in order must end with z, not x. keep is not in the list and must
    // stay.
    store->setSettings({{"a", "x"}, {"b", "y"}, {"a", "z"}});
    store.reset();
    const auto settings = openStore(dir)->getAllSettings();
    EXPECT_EQ(settings, (std::map<std::string, std::string>{{"a", "z"}, {"b", "y"}, {"keep", "1"}}));
}

// The texts are an empty one, one cut short, valid JSON that is not an object, and numbers of
// either sign beyond the range of a double, about 1.8e308.
TEST(StorageDecode, AnyUnreadableValueIsAFormatError)
{
    // The one error readers of stored values catch; a box file may hold anything.
    for (const char *text : {"", "{\"id\":", "[1]", R"({"id":"a","n":1e999})", R"({"n":-1e400})"})
        EXPECT_THROW(decodeObject(text), FormatError) << text;
}

} // namespace
