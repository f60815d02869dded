#include "core/storage/box.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <set>
#include <unordered_map>

#include "core/storage/box_format.h"
#include "core/storage/frame_reader.h"

namespace scrubline::storage {

namespace fs = std::filesystem;

void printToConsole(std::string_view line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void printWarning(std::string_view line)
{
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

namespace {

std::string lowerAscii(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// A file name beside the box that no reader of boxes or of the sync folder
// picks up: "<name>.damaged-<UTC stamp>[-n].bin".
fs::path sideFilePath(const fs::path &dir, const std::string &name)
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
#ifdef _WIN32
    gmtime_s(&tm, &now);
#else
    gmtime_r(&now, &tm);
#endif
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &tm);
    const std::string base = name + ".damaged-" + stamp;
    fs::path candidate = dir / (base + ".bin");
    for (int n = 2; fs::exists(candidate); ++n)
        candidate = dir / (base + "-" + std::to_string(n) + ".bin");
    return candidate;
}

} // namespace

// A text-key frame found at open, in file order.
struct Box::TextFrame
{
    // The first eight key bytes, big-endian: most comparisons end here.
    std::uint64_t prefix;
    std::string key;
    // Where the value lies in the file.
    std::uint64_t valueOffset;
    std::uint32_t valueLength;
    std::uint64_t offset;
    std::uint32_t length;
    bool hasValue;
};

Box::Box(fs::path dir, std::string name, ConsoleSink console, ConsoleSink warn)
    : m_dir(std::move(dir)), m_name(std::move(name)), m_console(std::move(console)),
      m_warn(std::move(warn))
{
    m_dataPath = m_dir / (m_name + ".box");
    m_compactPath = m_dir / (m_name + ".boxc");
}

Box::~Box() = default;

std::unique_ptr<Box> Box::open(const fs::path &dir, std::string_view name, ConsoleSink console,
                               ConsoleSink warn)
{
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec)
        throw IoError("Cannot create " + dir.string() + ": " + ec.message());
    std::unique_ptr<Box> box(new Box(dir, lowerAscii(name), std::move(console), std::move(warn)));
    // The lock comes before anything touches the data files, so a second
    // process can never delete or rename the files of a running compaction.
    box->m_lock = FileLock::acquire(dir / (box->m_name + ".lock"));
    box->load();
    return box;
}

void Box::load()
{
    const bool hasData = fs::exists(m_dataPath);
    if (hasData) {
        if (fs::exists(m_compactPath))
            fs::remove(m_compactPath); // an unfinished compaction
    } else if (fs::exists(m_compactPath)) {
        // The compaction wrote everything but did not rename.
        renameFile(m_compactPath, m_dataPath);
        syncDirectory(m_dir);
        m_console("Restoring compacted file.");
    }
    m_file = File(m_dataPath, File::Mode::ReadWriteCreate);
    if (!hasData)
        syncDirectory(m_dir);

    // The frames are checked through a window of the file read with pread (a read error is an
    // IoError, not a crash), so the whole file is never in memory at once; values are later read
    // through the mapping, from the page cache. The mapping comes after a damaged tail is cut
    // off: Windows cannot shorten a mapped file.
    const std::uint64_t fileSize = m_file.size();
    // Where the values of uint keys lie, until the mapping is there to view them.
    std::map<std::uint32_t, std::pair<std::uint64_t, std::uint32_t>> uintValues;
    FrameReader frames(
        fileSize,
        [this](std::uint64_t at, char *out, std::size_t n) { return m_file.readAt(at, out, n); },
        kLoadWindow);
    std::vector<TextFrame> text;
    text.reserve(static_cast<std::size_t>(fileSize / 512));
    while (const std::optional<BoxFrame> frame = frames.next()) {
        if (frame->isUint) {
            auto it = m_uintIndex.find(frame->uintKey);
            if (it != m_uintIndex.end()) {
                ++m_deadFrames;
                if (!frame->hasValue) {
                    m_uintIndex.erase(it);
                    uintValues.erase(frame->uintKey);
                }
            }
            if (frame->hasValue) {
                BoxEntry &e = m_uintIndex[frame->uintKey];
                uintValues[frame->uintKey] = {frame->valueOffset,
                                              static_cast<std::uint32_t>(frame->value.size())};
                e.offset = frame->offset;
                e.length = frame->length;
                e.revision = m_nextRevision++;
            }
        } else {
            std::uint64_t prefix = 0;
            for (std::size_t i = 0; i < 8; ++i)
                prefix = (prefix << 8) |
                         (i < frame->key.size() ? static_cast<unsigned char>(frame->key[i]) : 0u);
            text.push_back({prefix, std::string(frame->key), frame->valueOffset,
                            static_cast<std::uint32_t>(frame->value.size()), frame->offset,
                            frame->length, frame->hasValue});
        }
    }
    const std::uint64_t offset = frames.goodEnd();
    const bool damaged = frames.damaged();
    if (damaged) {
        // Keep the cut bytes beside the box so that records after a damaged
        // frame in the middle can still be recovered by hand.
        const fs::path side = sideFilePath(m_dir, m_name);
        {
            std::string cut(static_cast<std::size_t>(fileSize - offset), '\0');
            cut.resize(m_file.readAt(offset, cut.data(), cut.size()));
            File out(side, File::Mode::WriteTruncate);
            out.writeAt(0, cut);
            out.sync();
        }
        m_file.truncate(offset);
        m_file.sync();
        syncDirectory(m_dir);
        m_console("Recovering corrupted box.");
    }
    m_mapped = MappedFile::map(m_file, offset);
    for (auto &[key, e] : m_uintIndex) {
        const auto [at, size] = uintValues.at(key);
        e.view(std::string_view(m_mapped.data() + at, size));
    }
    buildIndex(text);
    m_appendPos = offset;
    resetJournal();
    m_journalOn = true;
}

// The index from the text-key frames in file order: one sort, then the map
// is filled in key order (each insert at the end), instead of a tree search
// per frame. The last frame of a key decides; every other value frame of
// that key is dead, as when the frames are applied one by one.
void Box::buildIndex(std::vector<TextFrame> &frames)
{
    std::sort(frames.begin(), frames.end(), [](const TextFrame &a, const TextFrame &b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        const int c = a.key.compare(b.key);
        return c != 0 ? c < 0 : a.offset < b.offset;
    });
    std::size_t i = 0;
    while (i < frames.size()) {
        std::size_t j = i;
        std::size_t values = 0;
        while (j < frames.size() && frames[j].key == frames[i].key)
            values += frames[j++].hasValue;
        const TextFrame &last = frames[j - 1];
        m_deadFrames += values - (last.hasValue ? 1 : 0);
        if (last.hasValue) {
            BoxEntry &e =
                m_index.emplace_hint(m_index.end(), std::move(frames[j - 1].key), BoxEntry())
                    ->second;
            e.view(std::string_view(m_mapped.data() + last.valueOffset, last.valueLength));
            e.offset = last.offset;
            e.length = last.length;
            e.revision = m_nextRevision++;
        }
        m_generation += j - i;
        i = j;
    }
}

void Box::resetJournal()
{
    m_journal.clear();
    m_journalFloor = m_generation;
}

void Box::journal(std::string_view key, std::shared_ptr<const void> oldDecoded)
{
    if (!m_journalOn)
        return;
    if (m_journal.size() >= kJournalLimit) {
        m_journalFloor = m_journal.front().generation;
        m_journal.pop_front();
    }
    m_journal.push_back(BoxChange{m_generation, std::string(key), std::move(oldDecoded)});
}

bool Box::changesSince(std::uint64_t since, std::vector<const BoxChange *> &out) const
{
    if (since < m_journalFloor || since > m_generation)
        return false;
    // Generations in the journal are consecutive: index by difference.
    const std::uint64_t skip = m_journal.size() - (m_generation - since);
    for (std::size_t i = static_cast<std::size_t>(skip); i < m_journal.size(); ++i)
        out.push_back(&m_journal[i]);
    return true;
}

void Box::releaseResidentValues() const
{
    m_mapped.releaseResident();
}

const BoxEntry *Box::find(std::string_view key) const
{
    auto it = m_index.find(key);
    return it == m_index.end() ? nullptr : &it->second;
}

void Box::setEntry(std::string key, std::string value, std::uint64_t offset, std::uint32_t length)
{
    auto [it, inserted] = m_index.try_emplace(std::move(key));
    if (!inserted)
        ++m_deadFrames;
    BoxEntry &e = it->second;
    e.own(std::move(value));
    e.offset = offset;
    e.length = length;
    e.revision = m_nextRevision++;
    ++m_generation;
    journal(it->first, std::move(e.decoded));
    e.decoded.reset();
}

void Box::eraseEntry(std::string_view key)
{
    auto it = m_index.find(key);
    if (it == m_index.end())
        return;
    std::shared_ptr<const void> old = std::move(it->second.decoded);
    ++m_generation;
    journal(key, std::move(old));
    m_index.erase(it);
    ++m_deadFrames;
}

void Box::put(std::string_view key, std::string_view value)
{
    writeBatch({BoxWrite{std::string(key), std::string(value)}});
}

void Box::settlePendingWork()
{
    if (m_tailPending) {
        // A failed write may have left its frame on disk: were it kept, the
        // record the user was told had failed could come back at the next
        // start, over later writes that the box skipped (a delete of it).
        m_file.truncate(m_appendPos);
        m_file.sync();
        m_tailPending = false;
    }
    if (m_dirSyncPending) {
        // Until the directory is flushed, a crash could bring back the file
        // the last compaction replaced, without the next write.
        syncDirectory(m_dir);
        m_dirSyncPending = false;
    }
}

void Box::remove(std::string_view key)
{
    settlePendingWork();
    if (!find(key))
        return;
    writeBatch({BoxWrite{std::string(key), std::nullopt}});
}

void Box::writeBatch(std::vector<BoxWrite> writes)
{
    settlePendingWork();
    // A deletion of a key that is absent at its point in the batch writes
    // nothing; tracking keys is only needed when the batch deletes something.
    bool hasDeletion = false;
    std::size_t bytesNeeded = 0;
    for (const BoxWrite &w : writes) {
        if (w.key.size() > format::kMaxKeyLength)
            throw std::invalid_argument("Key is longer than 255 bytes: " + w.key.substr(0, 40));
        hasDeletion = hasDeletion || !w.value;
        bytesNeeded += w.value ? format::valueFrameLength(w.key.size(), w.value->size())
                               : format::deletionFrameLength(w.key.size());
    }
    std::unordered_map<std::string_view, bool> present;
    std::vector<std::size_t> effective;
    effective.reserve(writes.size());
    std::vector<std::uint32_t> lengths;
    lengths.reserve(writes.size());
    std::string bytes;
    bytes.reserve(bytesNeeded);
    for (std::size_t i = 0; i < writes.size(); ++i) {
        const BoxWrite &w = writes[i];
        if (hasDeletion) {
            auto known = present.find(w.key);
            const bool exists = known != present.end() ? known->second : find(w.key) != nullptr;
            if (!w.value && !exists)
                continue;
            present[w.key] = w.value.has_value();
        }
        const std::size_t before = bytes.size();
        if (w.value) {
            const std::string_view v(*w.value);
            format::appendFrame(bytes, w.key, &v);
        } else {
            format::appendFrame(bytes, w.key, nullptr);
        }
        lengths.push_back(static_cast<std::uint32_t>(bytes.size() - before));
        effective.push_back(i);
    }
    if (effective.empty())
        return;
    append(bytes, writes, effective, lengths);
    maybeCompact();
}

void Box::append(const std::string &bytes, std::vector<BoxWrite> &writes,
                 const std::vector<std::size_t> &effective,
                 const std::vector<std::uint32_t> &lengths)
{
    const std::uint64_t start = m_appendPos;
    try {
        m_file.writeAt(start, bytes);
        m_file.sync();
    } catch (...) {
        // Leave no partial frame behind; the index was not touched yet.
        try {
            m_file.truncate(start);
        } catch (...) {
            m_tailPending = true;
        }
        throw;
    }
    std::uint64_t offset = start;
    for (std::size_t n = 0; n < effective.size(); ++n) {
        BoxWrite &w = writes[effective[n]];
        if (w.value)
            setEntry(std::move(w.key), std::move(*w.value), offset, lengths[n]);
        else
            eraseEntry(w.key);
        offset += lengths[n];
    }
    m_appendPos = offset;
}

void Box::clear()
{
    // The values read at open view the mapping, and Windows cannot empty a mapped file: the
    // index and the mapping go first. Should emptying fail, the next write cuts the file
    // before it reports success (the records come back only if no write lands after).
    m_index.clear();
    m_uintIndex.clear();
    m_mapped = MappedFile();
    m_appendPos = 0;
    m_deadFrames = 0;
    ++m_generation;
    resetJournal();
    try {
        m_file.truncate(0);
        m_file.sync();
    } catch (...) {
        m_tailPending = true;
        throw;
    }
}

void Box::maybeCompact()
{
    if (m_compactBackoff > 0) {
        --m_compactBackoff;
        return;
    }
    if (m_deadFrames <= format::kCompactionDeadThreshold)
        return;
    const std::size_t live = liveCount();
    if (live != 0 && static_cast<double>(m_deadFrames) / static_cast<double>(live) <=
                         format::kCompactionRatioThreshold)
        return;
    // The write that got here is on disk and stays acknowledged: a failed
    // compaction is reported once and tried again after a growing number of
    // appends (16, 32, ... 1024), e.g. once the user has freed some space.
    try {
        compact();
        if (m_compactFailures > 0)
            m_warn("Box " + m_name + " compacted again.");
        m_compactFailures = 0;
    } catch (const std::exception &e) {
        if (m_compactFailures == 0)
            m_warn(std::string(e.what()) + " (" + m_name +
                   "; the data is safe, compaction will be retried)");
        ++m_compactFailures;
        m_compactBackoff = 16u << std::min(m_compactFailures - 1, 6u);
    }
}

void Box::compact()
{
    struct Live
    {
        std::uint64_t offset;
        std::uint32_t length;
        BoxEntry *entry;
    };
    std::vector<Live> live;
    live.reserve(liveCount());
    for (auto &[key, e] : m_index)
        live.push_back({e.offset, e.length, &e});
    for (auto &[key, e] : m_uintIndex)
        live.push_back({e.offset, e.length, &e});
    std::sort(live.begin(), live.end(),
              [](const Live &a, const Live &b) { return a.offset < b.offset; });

    File out;
    try {
        out = File(m_compactPath, File::Mode::WriteTruncate);
        std::string buffer(format::kCompactionBufferSize, '\0');
        std::uint64_t outPos = 0;
        // Copy runs of adjacent live frames through the buffer.
        std::size_t i = 0;
        while (i < live.size()) {
            std::uint64_t runStart = live[i].offset;
            std::uint64_t runEnd = runStart + live[i].length;
            std::size_t j = i + 1;
            while (j < live.size() && live[j].offset == runEnd) {
                runEnd += live[j].length;
                ++j;
            }
            std::uint64_t pos = runStart;
            while (pos < runEnd) {
                const std::size_t chunk =
                    static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), runEnd - pos));
                const std::size_t got = m_file.readAt(pos, buffer.data(), chunk);
                if (got != chunk)
                    throw BoxError("Could not compact box: Unexpected EOF.");
                out.writeAt(outPos, std::string_view(buffer.data(), chunk));
                outPos += chunk;
                pos += chunk;
            }
            i = j;
        }
        // The copy is on disk before it replaces the data file.
        out.sync();
    } catch (const std::exception &e) {
        // The data file is still whole and open: keep using it.
        out.close();
        std::error_code ignored;
        fs::remove(m_compactPath, ignored);
        if (dynamic_cast<const BoxError *>(&e))
            throw;
        throw BoxError(std::string("Could not compact box: ") + e.what());
    }
    std::vector<std::uint64_t> copyOffsets;
    copyOffsets.reserve(live.size());
    std::uint64_t offset = 0;
    for (const Live &l : live) {
        copyOffsets.push_back(offset);
        offset += l.length;
    }
    // Windows cannot replace a file that is open or mapped: the values read at open move to a
    // mapping of the copy (the same bytes, at the frames' new offsets), and the data file is
    // unmapped and closed before the copy is renamed over it. A failed rename reopens it.
    const std::uint64_t mappedSize = m_mapped.size();
    const auto moveViews = [&](const MappedFile &from, const MappedFile &to, bool toCopy) {
        for (std::size_t n = 0; n < live.size(); ++n) {
            BoxEntry &e = *live[n].entry;
            if (e.m_owned)
                continue;
            const std::uint64_t fromFrame = toCopy ? live[n].offset : copyOffsets[n];
            const std::uint64_t toFrame = toCopy ? copyOffsets[n] : live[n].offset;
            const std::uint64_t inFrame =
                static_cast<std::uint64_t>(e.m_data - from.data()) - fromFrame;
            e.view(std::string_view(to.data() + toFrame + inFrame, e.m_size));
        }
    };
    try {
        MappedFile copy = MappedFile::map(out, offset);
        moveViews(m_mapped, copy, true);
        m_mapped = std::move(copy);
        m_file.close();
        try {
            out.renameTo(m_dataPath);
        } catch (...) {
            m_file = File(m_dataPath, File::Mode::ReadWrite);
            MappedFile data = MappedFile::map(m_file, mappedSize);
            moveViews(m_mapped, data, false);
            m_mapped = std::move(data);
            throw;
        }
    } catch (const std::exception &e) {
        out.close();
        std::error_code ignored;
        fs::remove(m_compactPath, ignored);
        throw BoxError(std::string("Could not compact box: ") + e.what());
    }
    // The copy is already open for reading and writing: nothing can fail
    // between the rename and using it.
    m_file = std::move(out);

    for (std::size_t n = 0; n < live.size(); ++n)
        live[n].entry->offset = copyOffsets[n];
    m_appendPos = offset;
    m_deadFrames = 0;
    try {
        syncDirectory(m_dir);
    } catch (const std::exception &e) {
        m_dirSyncPending = true;
        throw BoxError(std::string("Could not compact box: ") + e.what());
    }
}

} // namespace scrubline::storage
