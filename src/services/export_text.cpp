/*
 * Turns the store into the text of an export file and can write that text to disk while it is
 * still being made. ChunkedText lends out raw room in large chunks and passes full ones to a sink,
 * which either appends them to a string or queues them for a writer thread. Records are
 * re-indented by a scan over their characters, without parsing them, so stored JSON has to be well
 * formed already. Text still in the current chunk reaches the sink only through finish(), which
 * has to end every use.
 */
#include "services/export_text.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/app_version.h"
#include "core/storage/file_io.h"
#include "core/storage/storage_service.h"
#include "services/sync/sync_files.h"

namespace scrubline::sync {

ChunkedText::ChunkedText(Sink sink, std::size_t chunkSize, Spare spare)
    : m_sink(std::move(sink)), m_chunkSize(chunkSize), m_spare(std::move(spare))
{}

// Closes the current chunk and opens one with at least the room asked for. A request is never
// split: with 4 MiB chunks, one for 5 MiB gets a chunk of 5 MiB.
void ChunkedText::startChunk(std::size_t atLeast)
{
    finish();
    if (m_spare)
        m_chunk = m_spare();
    // A spare too small for the request is replaced, not grown; nothing in it is needed any more.
    if (!m_chunk.bytes || m_chunk.capacity < atLeast) {
        m_chunk.capacity = std::max(m_chunkSize, atLeast);
        // Not zeroed: every byte handed on was written.
        m_chunk.bytes.reset(new char[m_chunk.capacity]);
    }
    m_end = m_chunk.bytes.get();
    m_limit = m_end + m_chunk.capacity;
}

void ChunkedText::append(std::string_view text)
{
    char *w = room(text.size());
    std::memcpy(w, text.data(), text.size());
    commit(w + text.size());
}

void ChunkedText::finish()
{
    if (m_chunk.bytes) {
        // The length comes from the last commit(), so room that was asked for but not committed is
        // left out.
        m_chunk.size = static_cast<std::size_t>(m_end - m_chunk.bytes.get());
        if (m_chunk.size > 0)
            m_sink(std::move(m_chunk));
        // Moving a chunk away still leaves its old size and capacity behind; they are cleared
        // together with the pointer.
        m_chunk = {};
    }
    // With both pointers null there is no room, so the next write starts a new chunk, and a second
    // finish() does nothing.
    m_end = m_limit = nullptr;
}

void appendJsonString(std::string &out, std::string_view s)
{
    out += '"';
    // Start of the bytes not copied yet. Ordinary bytes are appended in whole runs, and only an
    // escape interrupts a run.
    std::size_t run = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters; as unsigned they are copied unchanged, which keeps UTF-8 intact.
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(s.data() + run, i - run);
        run = i + 1;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default: {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
        }
    }
    out.append(s.data() + run, s.size() - run);
    out += '"';
}

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// The closing quote of a JSON string whose body starts at p, or end when it has none. Sixteen
// bytes at a time where the machine has SSE2: most strings of a record are short, and a call
// per string costs more than the scan.
const char *stringEnd(const char *p, const char *end)
{
#ifdef __SSE2__
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    // Loads only whole blocks inside the text; the loop below handles the last bytes one by one.
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        // One bit per byte, the lowest for the first, so the count of trailing zeros is the
        // distance to the first quote or backslash: a hit at byte 5 moves p by 5. That count is
        // undefined for 0, hence the test before it.
        const unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash))));
        if (hits == 0) {
            p += 16;
            continue;
        }
        p += __builtin_ctz(hits);
        if (*p == '"')
            return p;
        // Skipping both keeps an escaped quote from ending the string. On a cut-off text this can
        // put p one past end; the loops then stop and end is returned.
        p += 2; // the backslash and the character it escapes
    }
#endif
    while (p < end) {
        if (*p == '"')
            return p;
        p += *p == '\\' ? 2 : 1;
    }
    return end;
}

} // namespace

// Every input byte becomes at most two output bytes (": ", an empty "{}" from two or more) plus
// the line breaks, so the room asked for is twice what is left of the input, and each line
// break checks for its own indent on top.
void appendIndented(ChunkedText &out, std::string_view json, int depth)
{
    const char *p = json.data();
    const char *const end = p + json.size();
    std::size_t asked = 2 * json.size() + 16;
    char *w = out.room(asked);
    char *limit = w + asked;
    // Starts a line at depth d, first making sure that the rest of the input still fits behind it.
    auto newline = [&](int d) {
        const std::size_t spaces = d > 0 ? 2 * static_cast<std::size_t>(d) : 0;
        // The 2 covers the line break and a closing bracket written right after it, whose input
        // byte p has already passed. With 3 levels and 100 bytes left, 6 + 2 + 200 = 208 bytes are
        // needed.
        const std::size_t need = spaces + 2 + 2 * static_cast<std::size_t>(end - p);
        if (static_cast<std::size_t>(limit - w) < need) {
            // Has to come before room(), which may hand the chunk on and counts only committed
            // text; what was written since the last commit would be lost.
            out.commit(w);
            asked = need + 16;
            w = out.room(asked);
            limit = w + asked;
        }
        *w++ = '\n';
        std::memset(w, ' ', spaces);
        w += spaces;
    };
    while (p < end) {
        const char c = *p;
        if (c == '"') {
            const char *start = p;
            const char *close = stringEnd(p + 1, end);
            p = close == end ? end : close + 1;
            // Strings are copied as they stand, quotes and escapes included, so brackets, commas
            // and spaces inside them are not taken for structure.
            std::memcpy(w, start, static_cast<std::size_t>(p - start));
            w += p - start;
            continue;
        }
        ++p;
        // The input's own layout is dropped, so compact and already indented records come out
        // alike.
        if (isSpace(c))
            continue;
        switch (c) {
        case '{':
        case '[': {
            // Looks past spaces for a matching close, so "{ }" is written as "{}" on one line and
            // the depth does not change.
            const char *q = p;
            while (q < end && isSpace(*q))
                ++q;
            *w++ = c;
            if (q < end && *q == (c == '{' ? '}' : ']')) {
                *w++ = *q;
                p = q + 1;
                break;
            }
            // At depth 2, {"a":1} puts its member after 6 spaces and its closing brace after 4.
            newline(++depth);
            break;
        }
        case '}':
        case ']':
            newline(--depth);
            *w++ = c;
            break;
        case ',':
            *w++ = ',';
            newline(depth);
            break;
        case ':':
            *w++ = ':';
            *w++ = ' ';
            break;
        default:
            *w++ = c;
        }
    }
    out.commit(w);
}

void appendIndented(std::string &out, std::string_view json, int depth)
{
    ChunkedText text([&](TextChunk &&chunk) { out.append(chunk.bytes.get(), chunk.size); });
    appendIndented(text, json, depth);
    text.finish();
}

void writeExportText(ChunkedText &out, const StorageService &store, std::string_view deviceId,
                     std::string_view deviceName, std::string_view exportedAtUtc)
{
    std::string head = "{\n  \"deviceId\": ";
    appendJsonString(head, deviceId);
    head += ",\n  \"deviceName\": ";
    appendJsonString(head, deviceName);
    head += ",\n  \"exportedAt\": ";
    appendJsonString(head, exportedAtUtc);
    head += ",\n  \"version\": ";
    appendJsonString(head, kAppVersion);
    out.append(head);
    for (std::string_view name : StorageService::kRecordCollections) {
        // Each collection can begin with a comma, because the header members always come before
        // it.
        head = ",\n  ";
        appendJsonString(head, name);
        head += ": [";
        out.append(head);
        const storage::Box &box = store.boxFor(name);
        bool first = true;
        auto add = [&](const storage::BoxEntry &entry) {
            out.append(first ? std::string_view("\n    ") : std::string_view(",\n    "));
            first = false;
            // Depth 2 matches the four spaces just written, so a record's closing brace lines up
            // with its opening one.
            appendIndented(out, entry.value(), 2);
        };
        for (const auto &[key, entry] : box.uintEntries())
            add(entry);
        for (const auto &[key, entry] : box.entries())
            add(entry);
        // An empty collection closes on the same line, as in "[]".
        out.append(first ? std::string_view("]") : std::string_view("\n  ]"));
    }
    out.append("\n}");
}

std::string buildExportText(const StorageService &store, std::string_view deviceId,
                            std::string_view deviceName, std::string_view exportedAtUtc)
{
    std::string out;
    ChunkedText text([&](TextChunk &&chunk) { out.append(chunk.bytes.get(), chunk.size); });
    writeExportText(text, store, deviceId, deviceName, exportedAtUtc);
    text.finish();
    return out;
}

void writeTextFileAtomically(const std::filesystem::path &path,
                             const std::function<void(ChunkedText &)> &make)
{
    // Written chunks are filled again: when the disk keeps up, a 300 MB export touches a few
    // fresh megabytes instead of 300. The queue itself is not bounded: the text is made under
    // the store's read lock, which a slow disk must not hold up.
    constexpr std::size_t kMaxSpare = 8;
    writeFileAtomically(path, [&](storage::File &file) {
        std::mutex mutex;
        std::condition_variable ready;
        std::deque<TextChunk> queue;
        std::vector<TextChunk> spare;
        bool made = false;
        // Needs no lock: only the writer touches it while running, and this thread reads it after
        // join().
        std::exception_ptr writeError;
        std::thread writer([&] {
            std::uint64_t offset = 0;
            for (;;) {
                TextChunk chunk;
                {
                    std::unique_lock lock(mutex);
                    ready.wait(lock, [&] { return !queue.empty() || made; });
                    // Ends only once the queue is empty, so chunks queued before the end was
                    // announced are still written.
                    if (queue.empty())
                        return;
                    // Taken under the lock but written outside it, so that a slow write does not
                    // block the thread making the text.
                    chunk = std::move(queue.front());
                    queue.pop_front();
                }
                if (!writeError) { // after an error the rest is dropped; it is thrown below
                    try {
                        file.writeAt(offset, std::string_view(chunk.bytes.get(), chunk.size));
                        // The disk starts on this chunk while the next is made: the flush at
                        // the end waits only for the last ones.
                        file.startWriteback(offset, chunk.size);
                        offset += chunk.size;
                    } catch (...) {
                        writeError = std::current_exception();
                    }
                }
                // Larger chunks, made for a single big request, are freed instead; the spares thus
                // hold at most 8 * 4 MiB = 32 MiB.
                if (chunk.capacity == ChunkedText::kChunkSize) {
                    std::lock_guard lock(mutex);
                    if (spare.size() < kMaxSpare)
                        spare.push_back(std::move(chunk));
                }
            }
        });
        auto stopWriter = [&] {
            {
                // Set under the mutex: otherwise the writer could test the flag, miss the
                // notification and then wait for good.
                std::lock_guard lock(mutex);
                made = true;
            }
            ready.notify_one();
            writer.join();
        };
        try {
            ChunkedText text(
                [&](TextChunk &&chunk) {
                    {
                        std::lock_guard lock(mutex);
                        queue.push_back(std::move(chunk));
                    }
                    ready.notify_one();
                },
                ChunkedText::kChunkSize,
                [&] {
                    std::lock_guard lock(mutex);
                    // An empty chunk makes startChunk() allocate a new one, so the maker never
                    // waits for the disk to return one.
                    if (spare.empty())
                        return TextChunk{};
                    TextChunk chunk = std::move(spare.back());
                    spare.pop_back();
                    return chunk;
                });
            make(text);
            // Queues the last, partly filled chunk, and so has to run before the writer is told
            // that the text is complete.
            text.finish();
        } catch (...) {
            // The writer uses this function's locals, and destroying a thread that was not joined
            // ends the program, so it is joined before the error leaves.
            stopWriter();
            throw;
        }
        stopWriter();
        // Thrown inside the callback, so writeFileAtomically sees a failed write and not a
        // finished file.
        if (writeError)
            std::rethrow_exception(writeError);
    });
}

} // namespace scrubline::sync
