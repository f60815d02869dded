/*
 * Checks a key-value store that keeps each box in one append-only file of checksummed frames, with
 * an index in memory. The tests write through a box in a temp folder, look at the file's bytes and
 * size, then close and reopen it to compare what was read with what was written. Damage is made by
 * editing the file directly, and disk errors by injecting faults into file operations. Further
 * tests cover the compaction that drops dead frames, the lock against a second process and the
 * journal from which readers catch up on changes.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "core/storage/box.h"
#include "core/storage/box_format.h"
#include "core/storage/file_io.h"
#include "support/child_role.h"
#include "support/fault_injection.h"
#include "support/temp_dir.h"

using scrubline::storage::Box;
using scrubline::storage::BoxWrite;
namespace fs = std::filesystem;
namespace format = scrubline::storage::format;

namespace {

// Binary mode matters, since the tests compare exact bytes and offsets, and text mode may
// translate line ends on some platforms.
std::string readFile(const fs::path &p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces the whole file. The stream closes on return, so the data has left its buffer before a
// box opens the file.
void writeFile(const fs::path &p, const std::string &data)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << data;
}

std::string le32(std::uint32_t v)
{
    std::string s;
    format::putUint32(s, v);
    return s;
}

struct Console
{
    std::vector<std::string> lines;
    scrubline::storage::ConsoleSink sink()
    {
        // The sink keeps a pointer to this Console, so the Console must stay in place and outlive
        // the box; the tests declare it first. The text arrives as a view and is copied into a
        // string.
        return [this](std::string_view l) { lines.emplace_back(l); };
    }
};

std::unique_ptr<Box> openBox(const TempDir &dir, Console &console, const char *name = "settings")
{
    return Box::open(dir.path(), name, console.sink());
}

} // namespace

TEST(BoxFormat, ValueAndDeletionFramesByteForByte)
{
    TempDir dir;
    Console console;
    {
        // The inner scope closes the box before its file is read from outside.
        auto box = openBox(dir, console);
        box->put("sync_enabled", "true");
    }
    const std::string file = readFile(dir / "settings.box");
    // The length counts the whole frame, itself and the checksum included: 4 for the length, 1 key
    // type, 1 key length, 12 key, 1 byte '\x04', 4 value length, 4 value and 4 checksum make 31.
    // The checksum covers the 27 bytes before it.
    const std::string body = le32(31) + '\x01' + '\x0c' + "sync_enabled" + '\x04' + le32(4) + "true";
    ASSERT_EQ(body.size(), 27u);
    EXPECT_EQ(file, body + le32(format::crc32(body.data(), body.size())));
    // The same CRC zlib or any IEEE CRC-32 gives for the check string.
    EXPECT_EQ(format::crc32("123456789", 9), 0xCBF43926u);

    {
        auto box = openBox(dir, console);
        ASSERT_NE(box->find("sync_enabled"), nullptr);
        EXPECT_EQ(box->find("sync_enabled")->value(), "true");
        box->remove("sync_enabled");
        box->remove("never_there"); // writes nothing
    }
    const std::string after = readFile(dir / "settings.box");
    // A removal appends a frame instead of erasing the old one. It has no value part: 4 + 1 + 1 +
    // 12 + 4 = 22 bytes. The exact total also shows that removing the absent key added nothing.
    ASSERT_EQ(after.size(), 31u + 22u);
    const std::string del = le32(22) + '\x01' + '\x0c' + "sync_enabled";
    EXPECT_EQ(after.substr(31), del + le32(format::crc32(del.data(), del.size())));
    auto box = openBox(dir, console);
    EXPECT_EQ(box->find("sync_enabled"), nullptr);
    EXPECT_TRUE(console.lines.empty());
}

TEST(BoxFormat, FileNamesAreLowerCasedAndLockIsCreated)
{
    TempDir dir;
    Console console;
    // Neither folder exists yet, so open has to create the whole path. The box name is lower-cased
    // for the data file and the lock file alike.
    auto box = Box::open(dir.path() / "nested" / "deeper", "Service_Catalog", console.sink());
    EXPECT_TRUE(fs::exists(dir.path() / "nested" / "deeper" / "service_catalog.box"));
    EXPECT_TRUE(fs::exists(dir.path() / "nested" / "deeper" / "service_catalog.lock"));
}

TEST(BoxRecovery, DamagedTailsAreCutAndKeptAside)
{
    // Each case turns an intact file of five frames, with their start offsets, into a damaged one.
    // Recovery keeps the unbroken run of good frames from the start and cuts at the first bad one.
    struct Case
    {
        const char *name;
        // Returns the damaged file and the offset where recovery must cut.
        std::function<std::pair<std::string, std::size_t>(const std::string &, const std::vector<std::size_t> &)> damage;
        std::size_t framesKept;
    };
    const std::vector<Case> cases = {
        {"garbage tail",
         [](const std::string &f, const std::vector<std::size_t> &) {
             // Three bytes are too few even for a length field, so the cut falls right behind the
             // last good frame.
             return std::make_pair(f + "\x01\x02\x03", f.size());
         },
         5},
        {"bit flipped in the third of five frames",
         [](const std::string &f, const std::vector<std::size_t> &starts) {
             std::string d = f;
             // The key begins 6 bytes into the frame, so offset 8 is the "y" of "key2". The length
             // stays right and only the checksum fails. The two intact frames behind it are cut as
             // well, which leaves two.
             d[starts[2] + 8] ^= 0x10;
             return std::make_pair(d, starts[2]);
         },
         2},
        {"torn last frame",
         [](const std::string &f, const std::vector<std::size_t> &starts) {
             // Five bytes less removes the checksum and the last byte of the value, so the fifth
             // frame is incomplete and the cut falls at its start.
             return std::make_pair(f.substr(0, f.size() - 5), starts[4]);
         },
         4},
        {"length below the minimum",
         [](const std::string &f, const std::vector<std::size_t> &) {
             // A length of 3 is less than the length field itself takes up, so it must be rejected
             // before it is used to step through the file.
             return std::make_pair(f + le32(3) + "abcd", f.size());
         },
         5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Console console;
        std::vector<std::size_t> starts;
        {
            auto box = openBox(dir, console, "clients");
            for (int i = 0; i < 5; ++i) {
                // The append position before a write is the offset at which the new frame will
                // begin.
                starts.push_back(box->appendPosition());
                box->put("key" + std::to_string(i), "value " + std::to_string(i));
            }
        }
        const std::string original = readFile(dir / "clients.box");
        auto [damaged, cut] = c.damage(original, starts);
        writeFile(dir / "clients.box", damaged);

        auto box = openBox(dir, console, "clients");
        EXPECT_EQ(box->entries().size(), c.framesKept);
        for (std::size_t i = 0; i < c.framesKept; ++i)
            EXPECT_EQ(box->find("key" + std::to_string(i))->value(), "value " + std::to_string(i));
        // The file is already shortened by the open itself, before anything is written.
        EXPECT_EQ(fs::file_size(dir / "clients.box"), cut);
        EXPECT_EQ(console.lines, std::vector<std::string>{"Recovering corrupted box."});

        // The cut bytes are kept in a side file that no box reader picks up.
        std::vector<fs::path> side;
        for (const auto &e : fs::directory_iterator(dir.path()))
            if (e.path().filename().string().rfind("clients.damaged-", 0) == 0)
                side.push_back(e.path());
        ASSERT_EQ(side.size(), 1u);
        EXPECT_EQ(side[0].extension(), ".bin");
        EXPECT_EQ(readFile(side[0]), damaged.substr(cut));

        // Appends go where the damage was.
        box->put("after", "x");
        // Closing and reopening shows that the new frame joins the good ones on disk: had any
        // damaged bytes stayed in between, the count would fall short by one.
        box.reset();
        auto reopened = openBox(dir, console, "clients");
        EXPECT_EQ(reopened->entries().size(), c.framesKept + 1);
    }
}

TEST(BoxRecovery, UnknownKeyTypeWithValidChecksumFailsTheOpen)
{
    TempDir dir;
    // Length and checksum are both right (4 + 1 + 3 + 4 = 12), so this is not damage to be cut off
    // but a frame the reader does not understand, and the open throws. The type byte is a separate
    // character because in "\x07abc" the letters would be read as further hex digits.
    std::string body = le32(12) + '\x07' + "abc";
    body += le32(format::crc32(body.data(), body.size()));
    writeFile(dir / "notes.box", body);
    Console console;
    try {
        openBox(dir, console, "notes");
        FAIL() << "open succeeded";
    } catch (const scrubline::storage::BoxError &e) {
        EXPECT_STREQ(e.what(), "Unsupported key type. Frame might be corrupted.");
    }
}

TEST(BoxRecovery, UintKeysAreRead)
{
    TempDir dir;
    // Key type 0 has a four-byte number in place of the key length and text: 4 + 1 + 4 + 1 + 4 + 2
    // + 4 = 20. The zero byte is appended as a character, since inside a literal it would end the
    // string. Such keys are listed in uintEntries().
    std::string body = le32(20) + '\x00' + le32(7) + '\x04' + le32(2) + "hi";
    body += le32(format::crc32(body.data(), body.size()));
    writeFile(dir / "notes.box", body);
    Console console;
    auto box = openBox(dir, console, "notes");
    ASSERT_EQ(box->uintEntries().size(), 1u);
    EXPECT_EQ(box->uintEntries().at(7).value(), "hi");
}

TEST(BoxCompaction, SixtySecondRewriteCompactsToLiveFrames)
{
    TempDir dir;
    Console console;
    auto box = openBox(dir, console, "jobs");
    // These 100 keys are written once and stay live, so with "hot" there are 101 live frames and
    // every dead one comes from rewriting "hot".
    for (int i = 0; i < 100; ++i)
        box->put("other" + std::to_string(i), "v" + std::to_string(i));
    for (int write = 1; write <= 100; ++write) {
        box->put("hot", "write " + std::to_string(write));
        if (write == 61) {
            // The first write of "hot" replaces nothing, so 61 writes leave 60 dead frames, which
            // is still within the limit.
            EXPECT_EQ(box->deadFrames(), 60u);
            EXPECT_GT(fs::file_size(dir / "jobs.box"), box->appendPosition() - 1);
        }
        if (write == 62) {
            EXPECT_EQ(box->deadFrames(), 0u) << "61 > 60 and 61/101 > 0.15 compacts";
            std::uint64_t live = 0;
            for (const auto &[k, e] : box->entries())
                live += e.length;
            // After the compaction the file is exactly as long as the live frames together, so no
            // dead bytes are left.
            EXPECT_EQ(fs::file_size(dir / "jobs.box"), live);
        }
    }
    // Writes 63 to 100 each replace one frame after the compaction, which makes 38.
    EXPECT_EQ(box->deadFrames(), 38u);
    EXPECT_FALSE(fs::exists(dir / "jobs.boxc"));
    box.reset();
    auto reopened = openBox(dir, console, "jobs");
    EXPECT_EQ(reopened->entries().size(), 101u);
    EXPECT_EQ(reopened->find("hot")->value(), "write 100");
    EXPECT_EQ(reopened->find("other42")->value(), "v42");
    EXPECT_TRUE(console.lines.empty());
}

TEST(BoxCompaction, DeletingEverythingCompactsToAnEmptyFile)
{
    TempDir dir;
    Console console;
    auto box = openBox(dir, console, "jobs");
    std::vector<BoxWrite> writes;
    // 61 keys are just enough: the limit is 60 dead frames, so the last removal passes it at the
    // moment when no key is live, and the compacted file is empty.
    for (int i = 0; i < 61; ++i)
        writes.push_back({"k" + std::to_string(i), std::string("v")});
    box->writeBatch(writes);
    for (int i = 0; i < 61; ++i)
        box->remove("k" + std::to_string(i));
    EXPECT_EQ(box->deadFrames(), 0u);
    EXPECT_EQ(fs::file_size(dir / "jobs.box"), 0u);
}

TEST(BoxCompaction, LeftoverCompactFiles)
{
    Console console;
    {
        SCOPED_TRACE("a .boxc beside an existing .box is an unfinished compaction");
        TempDir dir;
        {
            auto box = openBox(dir, console, "clients");
            box->put("a", "1");
        }
        // The content is no valid frame, so any attempt to use this file instead of the .box would
        // show in the value or in the console lines.
        writeFile(dir / "clients.boxc", "partial");
        auto box = openBox(dir, console, "clients");
        EXPECT_FALSE(fs::exists(dir / "clients.boxc"));
        EXPECT_EQ(box->find("a")->value(), "1");
        EXPECT_TRUE(console.lines.empty());
    }
    {
        SCOPED_TRACE("a .boxc alone is a finished compaction that was not renamed");
        TempDir dir;
        {
            auto box = openBox(dir, console, "clients");
            box->put("a", "1");
        }
        // Leaves the folder as it would be if the program had stopped after the old box was
        // deleted and before the copy got its name.
        fs::rename(dir / "clients.box", dir / "clients.boxc");
        auto box = openBox(dir, console, "clients");
        EXPECT_FALSE(fs::exists(dir / "clients.boxc"));
        EXPECT_EQ(box->find("a")->value(), "1");
        EXPECT_EQ(console.lines, std::vector<std::string>{"Restoring compacted file."});
    }
}

TEST(BoxOperations, ClearBatchAndReplace)
{
    TempDir dir;
    Console console;
    auto box = openBox(dir, console, "notes");
    box->put("a", "1");
    box->put("a", "2");
    EXPECT_EQ(box->entries().size(), 1u);
    EXPECT_EQ(box->deadFrames(), 1u);
    box->clear();
    EXPECT_EQ(fs::file_size(dir / "notes.box"), 0u);
    EXPECT_TRUE(box->entries().empty());

    // A batch is applied in order, and a deletion of a key the batch removed
    // already writes nothing.
    box->writeBatch({{"x", std::string("1")}, {"y", std::string("2")}, {"x", std::nullopt},
                     {"x", std::nullopt}, {"z", std::nullopt}});
    // Only three of the five writes make frames: the two values and the first deletion of "x".
    // With keys and values of one character that is 17 + 17 + 11 = 45 bytes.
    EXPECT_EQ(fs::file_size(dir / "notes.box"),
              format::valueFrameLength(1, 1) * 2 + format::deletionFrameLength(1));
    box.reset();
    auto reopened = openBox(dir, console, "notes");
    EXPECT_EQ(reopened->find("x"), nullptr);
    EXPECT_EQ(reopened->find("y")->value(), "2");
}

namespace {

// The second process's answer: 'l' when the open is refused as locked.
char openClientsBox(const fs::path &dir)
{
    // The outcome is squeezed into one character, so it fits through a pipe or an exit code. Other
    // exceptions become 'x', so they cannot pass for a refused lock or escape from the child.
    try {
        auto other = Box::open(dir, "clients", [](std::string_view) {});
        return 'o';
    } catch (const scrubline::storage::IoError &) {
        return 'l';
    } catch (...) {
        return 'x';
    }
}

#ifdef _WIN32
// The initialiser runs before main, so the role is registered by the time the child process looks
// for it. The variable itself is never read, hence maybe_unused.
[[maybe_unused]] const bool kOpenClientsRole = child_role::define(
    L"open-clients-box", [](const fs::path &dir, const std::wstring &) -> int {
        return openClientsBox(dir);
    });
#endif

} // namespace

TEST(BoxLock, SecondProcessIsRefused)
{
    TempDir dir;
    Console console;
    auto box = openBox(dir, console, "clients");
#ifdef _WIN32
    child_role::Child child(L"open-clients-box", dir.path());
    ASSERT_TRUE(child.started());
    // The child returns its character as the exit code, which is turned back here.
    const char result = static_cast<char>(child.wait());
#else
    int pipeFd[2];
    ASSERT_EQ(pipe(pipeFd), 0);
    // The child starts as a copy of this process, but its open is a new one and has to be refused
    // while the parent still holds the box.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const char result = openClientsBox(dir.path());
        (void)!write(pipeFd[1], &result, 1);
        // _exit ends the child without running destructors or exit handlers, so it neither cleans
        // up the temp folder that the parent still uses nor goes on with the remaining tests.
        _exit(0);
    }
    char result = 0;
    // Blocks until the child has answered, so the box is held during the whole attempt; waitpid
    // then collects the ended child.
    ASSERT_EQ(read(pipeFd[0], &result, 1), 1);
    waitpid(pid, nullptr, 0);
#endif
    EXPECT_EQ(result, 'l') << "the second process must fail at once";
    box.reset();
}

// ---- change journal ----

namespace {
// changesSince returns false when the journal no longer goes back to the given generation, and a
// reader must then rebuild from the entries. The result goes to reaches only if the caller asked
// for it. The keys are copied out of the journal's records.
std::vector<std::string> journalKeys(const Box &box, std::uint64_t since, bool *reaches = nullptr)
{
    std::vector<const scrubline::storage::BoxChange *> changes;
    const bool ok = box.changesSince(since, changes);
    if (reaches)
        *reaches = ok;
    std::vector<std::string> keys;
    for (const auto *c : changes)
        keys.push_back(c->key);
    return keys;
}
} // namespace

TEST(BoxJournal, ListsChangesInOrderAndHandsOverDecodedForms)
{
    TempDir dir;
    Console console;
    auto box = openBox(dir, console, "jobs");
    box->put("a", "1");
    box->put("b", "2");
    const std::uint64_t since = box->generation();
    auto decodedA = std::make_shared<int>(7);
    // A reader can attach its decoded form of a value to the entry. The next write of the key has
    // to hand that form over through the journal, so the reader can still tell what it replaced.
    box->find("a")->decoded = decodedA;
    box->put("a", "3");
    box->remove("zzz"); // absent: no frame, no change
    box->remove("b");
    // Nothing is left of "c" after the batch, yet both steps are listed: the journal records
    // writes, not their net effect.
    box->writeBatch({{"c", std::string("4")}, {"c", std::nullopt}});

    std::vector<const scrubline::storage::BoxChange *> changes;
    ASSERT_TRUE(box->changesSince(since, changes));
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[0]->key, "a");
    EXPECT_EQ(changes[0]->oldDecoded, decodedA); // moved out of the entry, not lost
    // The new value starts without a decoded form, so nobody gets the old object for the new text.
    EXPECT_EQ(box->find("a")->decoded, nullptr);
    EXPECT_EQ(changes[1]->key, "b");
    EXPECT_EQ(changes[2]->key, "c");
    EXPECT_EQ(changes[3]->key, "c");
    EXPECT_EQ(changes[3]->generation, box->generation());
    // Each change raises the generation by one. Four changes followed since, so asking from since
    // + 3 returns just the last.
    EXPECT_EQ(journalKeys(*box, since + 3), std::vector<std::string>{"c"});
    EXPECT_TRUE(journalKeys(*box, box->generation()).empty());
}

TEST(BoxJournal, ReadersMustRebuildAfterClearReopenOrOverflow)
{
    TempDir dir;
    Console console;
    bool reaches = true;
    {
        auto box = openBox(dir, console, "jobs");
        box->put("a", "1");
        const std::uint64_t beforeClear = box->generation();
        box->clear();
        // Clearing does not list the removed keys one by one, so a reader from before it is told
        // that the journal does not reach back.
        journalKeys(*box, beforeClear, &reaches);
        EXPECT_FALSE(reaches);
        box->put("b", "2");
        EXPECT_EQ(journalKeys(*box, box->generation() - 1, &reaches), std::vector<std::string>{"b"});
        EXPECT_TRUE(reaches);

        const std::uint64_t start = box->generation();
        // The loop runs kJournalLimit + 1 times. Only 50 different keys are used, so it is the
        // number of changes that fills the journal, not the number of entries.
        for (std::size_t i = 0; i <= Box::kJournalLimit; ++i)
            box->put("k" + std::to_string(i % 50), std::to_string(i));
        journalKeys(*box, start, &reaches);
        EXPECT_FALSE(reaches); // one change too many
        // Starting one change later leaves exactly kJournalLimit changes, which the journal still
        // holds in full.
        EXPECT_EQ(journalKeys(*box, start + 1, &reaches).size(), Box::kJournalLimit);
        EXPECT_TRUE(reaches);
    }
    // A reopened box knows nothing of earlier changes.
    auto box = openBox(dir, console, "jobs");
    journalKeys(*box, 0, &reaches);
    EXPECT_FALSE(reaches);
    // A reader that is already at the current generation has nothing to catch up on, so this
    // succeeds even with an empty journal.
    EXPECT_TRUE(journalKeys(*box, box->generation(), &reaches).empty());
    EXPECT_TRUE(reaches);
}

TEST(BoxJournal, CompactionKeepsTheJournal)
{
    TempDir dir;
    Console console;
    auto box = openBox(dir, console, "jobs");
    box->put("other", "x");
    const std::uint64_t since = box->generation();
    for (int i = 0; i < 70; ++i)
        box->put("hot", std::to_string(i));
    // Without compaction 70 writes of one key would leave 69 dead frames. The 62nd write compacts,
    // which leaves 8, so the journal is checked after a compaction has really happened.
    ASSERT_LT(box->deadFrames(), 60u) << "the rule should have compacted";
    bool reaches = false;
    EXPECT_EQ(journalKeys(*box, since, &reaches).size(), 70u);
    EXPECT_TRUE(reaches);
}

namespace {

// Offset and length are compared along with the value, so two indexes are equal only if they point
// at the same frames.
struct EntrySnapshot
{
    std::string value;
    std::uint64_t offset;
    std::uint32_t length;
    bool operator==(const EntrySnapshot &) const = default;
};

std::map<std::string, EntrySnapshot> snapshot(const Box &box)
{
    std::map<std::string, EntrySnapshot> out;
    for (const auto &[key, e] : box.entries())
        out.emplace(key, EntrySnapshot{std::string(e.value()), e.offset, e.length});
    return out;
}

} // namespace

// Open builds the index from all frames at once; it must agree with the
// index the same writes built one by one (values, frame positions, dead
// frames), including keys overwritten, deleted and written again.
TEST(BoxIndex, IndexReadAtOpenMatchesTheOneBuiltByWrites)
{
    TempDir dir;
    Console console;
    auto box = openBox(dir, console, "jobs");
    // The fixed seed gives the same operations on each run, so a failure can be repeated. Unsigned
    // arithmetic wraps by definition, and the upper bits are used because the low bits of such a
    // generator repeat after short cycles.
    std::uint32_t seed = 7;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7fff;
    };
    for (int op = 0; op < 600; ++op) {
        // 600 operations on 40 keys make sure that keys are overwritten, removed and written again
        // many times.
        const std::string key = "k" + std::to_string(next() % 40);
        switch (next() % 5) {
        case 0: box->remove(key); break;
        case 1:
            // Value, deletion and value for one key within a single batch: the key ends up live
            // with an empty value, which must not be mistaken for a removed one.
            box->writeBatch({{key, "b" + std::to_string(op)}, {key, std::nullopt}, {key, ""}});
            break;
        default: box->put(key, std::string(next() % 50, 'v') + std::to_string(op)); break;
        }
    }
    const auto written = snapshot(*box);
    const std::size_t dead = box->deadFrames();
    const std::uint64_t end = box->appendPosition();
    box.reset();

    auto reopened = openBox(dir, console, "jobs");
    EXPECT_EQ(snapshot(*reopened), written);
    EXPECT_EQ(reopened->deadFrames(), dead);
    EXPECT_EQ(reopened->appendPosition(), end);

    // Values read at open stay right after writes and a compaction move frames.
    auto expected = snapshot(*reopened);
    reopened->put("k1", "new");
    reopened->remove("k2");
    reopened->compact();
    expected["k1"].value = "new";
    expected.erase("k2");
    for (const auto &[key, e] : reopened->entries())
        EXPECT_EQ(e.value(), expected.at(key).value) << key;
    EXPECT_EQ(reopened->entries().size(), expected.size());
    EXPECT_TRUE(console.lines.empty());
}

// Open reads the file a few megabytes at a time: frames that straddle two reads, a frame larger
// than one read, and a damaged tail after them are read as from one piece; values read at open
// stay readable after their pages are handed back.
TEST(BoxIndex, FramesAcrossReadWindowsAndLargerThanOne)
{
    TempDir dir;
    Console console;
    std::map<std::string, std::string> written;
    {
        auto box = openBox(dir, console, "jobs");
        std::vector<BoxWrite> batch;
        for (int i = 0; i < 3000; ++i) {
            // Lengths run from 1000 to 4000 bytes in no regular order, so frame borders fall at
            // varying places in a read. The number at the end makes each value different, so a
            // mix-up between entries is noticed.
            std::string value(1000 + (i * 7919) % 3001, static_cast<char>('a' + i % 26));
            value += std::to_string(i);
            written["k" + std::to_string(i)] = value;
            batch.push_back({"k" + std::to_string(i), value});
        }
        // This value has 6 MiB. The small record behind it shows that reading finds its place
        // again after a frame of that size.
        const std::string huge(6u << 20, 'h');
        written["huge"] = huge;
        batch.push_back({"huge", huge});
        batch.push_back({"after", "tail"});
        written["after"] = "tail";
        box->writeBatch(std::move(batch));
    }
    const fs::path data = dir / "jobs.box";
    const std::uint64_t whole = fs::file_size(data);
    std::string bytes = readFile(data);
    bytes += le32(999999); // a torn frame that claims more bytes than the file has
    writeFile(data, bytes);

    auto box = openBox(dir, console, "jobs");
    ASSERT_EQ(box->entries().size(), written.size());
    for (const auto &[key, value] : written)
        ASSERT_EQ(box->find(key)->value(), value) << key;
    // The append position is back at the end of the last good frame, so the next write would
    // replace the torn one.
    EXPECT_EQ(box->appendPosition(), whole);
    EXPECT_EQ(fs::file_size(data), whole);
    box->releaseResidentValues();
    EXPECT_EQ(box->find("huge")->value(), written["huge"]);
    EXPECT_EQ(box->find("k2999")->value(), written["k2999"]);
}

// A jobs box holding 100 other records, whose warnings are collected.
static std::unique_ptr<Box> openJobsBox(const TempDir &dir, Console &console, std::vector<std::string> &warnings)
{
    // Warnings go to a sink of their own, apart from the recovery messages, and that sink refers
    // to the caller's vector, which must outlive the box. With the 100 records, the 62nd write of
    // one more key is the first to compact.
    auto box = Box::open(dir.path(), "jobs", console.sink(),
                         [&warnings](std::string_view l) { warnings.emplace_back(l); });
    for (int i = 0; i < 100; ++i)
        box->put("other" + std::to_string(i), "v" + std::to_string(i));
    return box;
}

// A write that reached the disk stays acknowledged when the compaction after
// it fails: the failure is reported once, no .boxc is left, later writes work,
// and the compaction is retried after a back-off.
TEST(BoxCompaction, FailedCompactionKeepsTheWriteAndRetriesLater)
{
    using Op = scrubline::storage::FileOp;
    struct Case
    {
        const char *name;
        FaultInjector::Rule rule;
    };
    // Each case stops the compaction at another step: creating, writing, flushing or renaming the
    // copy. The fourth value of a rule bounds how often it fails; 0 sets no bound, so the error
    // lasts as long as the injector does.
    const Case cases[] = {
        {"copy cannot be created", {{Op::Open}, ".boxc", 1, 0, ENOSPC}},
        {"copy cannot be written", {{Op::Write}, ".boxc", 1, 0, ENOSPC}},
        {"copy cannot be flushed", {{Op::Flush}, ".boxc", 1, 0, EIO}},
        {"copy cannot be renamed", {{Op::Rename}, ".box", 1, 0, EIO}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Console console;
        std::vector<std::string> warnings;
        auto box = openJobsBox(dir, console, warnings);
        {
            // The faults end with this block, which is how the disk recovers for the second half
            // of the test.
            FaultInjector disk(c.rule);
            for (int write = 1; write <= 120; ++write)
                EXPECT_NO_THROW(box->put("hot", "write " + std::to_string(write)));
            // The first attempt comes with write 62. Without a back-off each of the 59 writes up
            // to 120 would try again and fail; between two and five failures are accepted.
            EXPECT_GT(disk.failed(), 1) << "retried while the disk stayed full";
            EXPECT_LT(disk.failed(), 6) << "with a back-off, not after every write";
        }
        ASSERT_EQ(warnings.size(), 1u) << "reported once";
        EXPECT_NE(warnings[0].find("Could not compact box"), std::string::npos) << warnings[0];
        EXPECT_FALSE(fs::exists(dir / "jobs.boxc"));
        EXPECT_GT(box->compactionFailures(), 0u);
        EXPECT_EQ(box->find("hot")->value(), "write 120");

        // The disk has room again: the next retry compacts.
        for (int write = 121; write <= 300 && box->compactionFailures() > 0; ++write)
            box->put("hot", "write " + std::to_string(write));
        EXPECT_EQ(box->compactionFailures(), 0u);
        EXPECT_LT(box->deadFrames(), 61u);
        // The loop stops as soon as a compaction succeeds, so the number of the last write is not
        // fixed. The value is copied because the box is closed before the comparison.
        const std::string last(box->find("hot")->value());
        box.reset();
        auto reopened = openBox(dir, console, "jobs");
        EXPECT_EQ(reopened->entries().size(), 101u);
        EXPECT_EQ(reopened->find("hot")->value(), last);
    }
}

// The directory flush after the compacted copy is renamed in fails: the next
// write flushes it before it returns, or fails without being acknowledged.
TEST(BoxCompaction, DirectoryFlushAfterRenameIsRepeatedByTheNextWrite)
{
    using Op = scrubline::storage::FileOp;
    TempDir dir;
    Console console;
    std::vector<std::string> warnings;
    auto box = openJobsBox(dir, console, warnings);
    // 61 writes leave 60 dead frames, so the next one is sure to compact while the injector is in
    // place.
    for (int write = 1; write <= 61; ++write)
        box->put("hot", "w" + std::to_string(write));
    {
        // The directory's name is not a file name that ends in .box: count every flush
        // whose path is the folder itself.
        FaultInjector disk({{Op::Flush}, dir.path().filename().string(), 1, 2, EIO});
        EXPECT_NO_THROW(box->put("hot", "w62")); // compacts; the directory flush fails
        // The copy has already taken the place of the old file, so the dead frames are gone
        // although the directory flush failed.
        EXPECT_EQ(box->deadFrames(), 0u);
        EXPECT_THROW(box->put("hot", "w63"), scrubline::storage::IoError)
            << "the repeated directory flush fails too: not acknowledged";
        // The refused write must not show in memory either: readers still get the last
        // acknowledged value.
        EXPECT_EQ(box->find("hot")->value(), "w62");
        // The rule allows two failures, used up by w62 and w63, so the flush owed by the
        // compaction now succeeds and the write goes through.
        EXPECT_NO_THROW(box->put("hot", "w64"));
        EXPECT_EQ(disk.failed(), 2);
    }
    // Only the failure inside the compaction is a warning; the second one reached the caller as an
    // exception.
    EXPECT_EQ(warnings.size(), 1u);
    box.reset();
    EXPECT_EQ(openBox(dir, console, "jobs")->find("hot")->value(), "w64");
}
