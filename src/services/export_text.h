// This device's export file as text: the header members, then every stored record re-indented
// by two spaces per level. The text is made in chunks, so the file can be written while the
// rest is still being made.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace scrubline {
class StorageService;
}

namespace scrubline::sync {

// A piece of text; only the first `size` bytes of its `capacity` hold text.
struct TextChunk
{
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
    std::size_t capacity = 0;
};

// Text written through a raw pointer into chunks of a fixed size; a chunk goes to the sink when
// the next write does not fit in it, and the last at finish().
class ChunkedText
{
public:
    using Sink = std::function<void(TextChunk &&)>;
    // A chunk the sink is done with, to be written again (none: a new one is made).
    using Spare = std::function<TextChunk()>;
    explicit ChunkedText(Sink sink, std::size_t chunkSize = kChunkSize, Spare spare = {});
    static constexpr std::size_t kChunkSize = std::size_t{4} << 20;

    // A pointer with at least n bytes of room; write, then hand the end to commit().
    char *room(std::size_t n)
    {
        if (static_cast<std::size_t>(m_limit - m_end) < n)
            startChunk(n);
        return m_end;
    }
    void commit(char *end) { m_end = end; }
    void append(std::string_view text);
    // Hands over what is left; the text is complete.
    void finish();

private:
    void startChunk(std::size_t atLeast);

    Sink m_sink;
    std::size_t m_chunkSize;
    Spare m_spare;
    TextChunk m_chunk;
    char *m_end = nullptr;
    char *m_limit = nullptr;
};

// A JSON string literal for s, escaped as JSON.stringify escapes it.
void appendJsonString(std::string &out, std::string_view s);

// Appends a JSON text re-indented by two spaces per level, starting at depth.
void appendIndented(ChunkedText &out, std::string_view json, int depth);
void appendIndented(std::string &out, std::string_view json, int depth);

// The export file's text: "deviceId", "deviceName", "exportedAt", "version", then every record
// of each collection as the store yields them (uint keys first), indented by two spaces per
// level. The caller holds the store's read lock.
void writeExportText(ChunkedText &out, const StorageService &store, std::string_view deviceId,
                     std::string_view deviceName, std::string_view exportedAtUtc);
std::string buildExportText(const StorageService &store, std::string_view deviceId,
                            std::string_view deviceName, std::string_view exportedAtUtc);

// Replaces `path` as writeFileAtomically does, with the text `make` writes; each chunk is
// written by a second thread as soon as it is full, so making the text and writing it overlap.
// An error of either side is thrown here, and `path` is left as it was.
void writeTextFileAtomically(const std::filesystem::path &path,
                             const std::function<void(ChunkedText &)> &make);

} // namespace scrubline::sync
