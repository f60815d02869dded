// One box of the key-value store: an append-only file of frames (see
// box_format.h) and an in-memory index of its live keys.
//
// Durability: every put, remove and batch is written with one write() and
// then flushed with fdatasync() before the call returns and before the index
// changes, so an operation that returned survives a crash or power loss.
// Bulk work goes through writeBatch(): one write and one flush for all frames.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/storage/file_io.h"

namespace scrubline::storage {

// A box file that cannot be read, or a compaction that cannot complete.
class BoxError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class Box;

struct BoxEntry
{
    // The stored value. Entries read at open view into the box's copy of the
    // file; values written later are owned by the entry.
    std::string_view value() const { return std::string_view(m_data, m_size); }

    std::uint64_t offset = 0;
    std::uint32_t length = 0;
    // Changes whenever the value is replaced; lets readers cache what they
    // decoded from the value.
    std::uint64_t revision = 0;
    // A reader's decoded form of value (for example a parsed record). Cleared
    // when the value changes.
    mutable std::shared_ptr<const void> decoded;

private:
    friend class Box;
    void own(std::string value)
    {
        m_owned = std::make_unique<std::string>(std::move(value));
        m_data = m_owned->data();
        m_size = static_cast<std::uint32_t>(m_owned->size());
    }
    void view(std::string_view bytes)
    {
        m_owned.reset();
        m_data = bytes.data();
        m_size = static_cast<std::uint32_t>(bytes.size());
    }

    // Points into *m_owned or into the box's file bytes; either outlives moves.
    const char *m_data = "";
    std::uint32_t m_size = 0;
    std::unique_ptr<std::string> m_owned;
};

// One write of a batch: a value, or a deletion when value is empty.
struct BoxWrite
{
    std::string key;
    std::optional<std::string> value;
};

// One change of the index, kept so that readers can patch what they derived
// from the entries instead of rebuilding it.
struct BoxChange
{
    // The generation this change produced.
    std::uint64_t generation = 0;
    std::string key;
    // What readers had decoded from the replaced or removed value (may be null).
    std::shared_ptr<const void> oldDecoded;
};

using ConsoleSink = std::function<void(std::string_view line)>;

// Writes a console line to standard output.
void printToConsole(std::string_view line);
// Writes a warning line to standard error.
void printWarning(std::string_view line);

class Box
{
public:
    using Index = std::map<std::string, BoxEntry, std::less<>>;

    // Opens (or creates) dir/<name>.box; see box.cpp for the steps.
    // `warn` hears of failures that do not fail the call that met them (a
    // compaction after a write that is already on disk).
    static std::unique_ptr<Box> open(const std::filesystem::path &dir, std::string_view name,
                                     ConsoleSink console = printToConsole,
                                     ConsoleSink warn = printWarning);
    ~Box();
    Box(const Box &) = delete;
    Box &operator=(const Box &) = delete;

    const std::string &name() const { return m_name; }
    const std::filesystem::path &dataPath() const { return m_dataPath; }

    // Values read at open are read from the file through the page cache when first used. After
    // reading many of them (decoding a whole list), this hands their pages back; they are read
    // again when next used.
    void releaseResidentValues() const;

    // Live text keys in ascending key order.
    const Index &entries() const { return m_index; }
    const BoxEntry *find(std::string_view key) const;
    // Values stored under uint32 keys (never written by this program, but read).
    const std::map<std::uint32_t, BoxEntry> &uintEntries() const { return m_uintIndex; }
    std::size_t liveCount() const { return m_index.size() + m_uintIndex.size(); }
    std::size_t deadFrames() const { return m_deadFrames; }
    std::uint64_t appendPosition() const { return m_appendPos; }
    // Counts every change of the index; readers compare it to skip work.
    std::uint64_t generation() const { return m_generation; }
    // Appends to out the changes made after `since`, oldest first. False when
    // the journal no longer reaches back that far (the box was opened or
    // cleared since, or more than kJournalLimit changes were made): the
    // reader must rebuild from entries() then.
    bool changesSince(std::uint64_t since, std::vector<const BoxChange *> &out) const;
    static constexpr std::size_t kJournalLimit = 4096;

    void put(std::string_view key, std::string_view value);
    // Writes nothing when the key is absent.
    void remove(std::string_view key);
    // All frames in one write and one flush; applied in order. Values are
    // moved into the index.
    void writeBatch(std::vector<BoxWrite> writes);
    void clear();
    // Throws BoxError when the copy cannot be written or put in place; the
    // data file is then left as it was and no .boxc remains.
    void compact();
    // Consecutive compactions that failed after a write (0 once one succeeds).
    unsigned compactionFailures() const { return m_compactFailures; }

private:
    Box(std::filesystem::path dir, std::string name, ConsoleSink console, ConsoleSink warn);
    void load();
    struct TextFrame;
    void buildIndex(std::vector<TextFrame> &frames);
    void append(const std::string &bytes, std::vector<BoxWrite> &writes,
                const std::vector<std::size_t> &effective, const std::vector<std::uint32_t> &lengths);
    void maybeCompact();
    // Finishes what a failed write or compaction left to do; throws while it cannot.
    void settlePendingWork();
    void setEntry(std::string key, std::string value, std::uint64_t offset, std::uint32_t length);
    void eraseEntry(std::string_view key);
    void journal(std::string_view key, std::shared_ptr<const void> oldDecoded);
    void resetJournal();

    std::filesystem::path m_dir;
    std::string m_name;
    std::filesystem::path m_dataPath;
    std::filesystem::path m_compactPath;
    ConsoleSink m_console;
    ConsoleSink m_warn;
    FileLock m_lock;
    File m_file;
    Index m_index;
    std::map<std::uint32_t, BoxEntry> m_uintIndex;
    // The file as mapped at open (or the compacted copy, since a compaction); entries loaded
    // then view their values here.
    MappedFile m_mapped;
    // How much of the file open() checks at a time.
    static constexpr std::size_t kLoadWindow = 4 << 20;
    std::uint64_t m_appendPos = 0;
    std::size_t m_deadFrames = 0;
    std::uint64_t m_generation = 0;
    std::uint64_t m_nextRevision = 1;
    std::deque<BoxChange> m_journal;
    // Every change after this generation is in m_journal.
    std::uint64_t m_journalFloor = 0;
    bool m_journalOn = false;
    // After a failed compaction, the appends to let pass before trying again.
    std::uint32_t m_compactBackoff = 0;
    unsigned m_compactFailures = 0;
    // A compaction renamed its copy in but could not flush the directory:
    // the next append flushes it before it reports success.
    bool m_dirSyncPending = false;
    // A failed append could not cut its frame off the file.
    bool m_tailPending = false;
};

} // namespace scrubline::storage
