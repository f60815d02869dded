/*
 * Walks a file frame by frame through a caller-supplied read function, keeping one window of bytes
 * in memory. For each frame next() fetches the length, then the whole frame, verifies its checksum
 * and only then lets parseFrame decode key and value. The keys and values handed out are views
 * into that window, so they must be used or copied before the next call. A frame that is cut short
 * or fails its checksum ends the walk for good, just as the end of the file does.
 */
#include "core/storage/frame_reader.h"

#include <algorithm>

#include "core/storage/box.h"
#include "core/storage/box_format.h"

namespace scrubline::storage {

namespace {

// Decodes the content of a frame whose length and checksum are already valid; the views point
// into the frame.
void parseFrame(const char *frame, std::uint32_t length, BoxFrame &out)
{
    const char *p = frame + format::kLengthSize;
    const char *end = frame + length - format::kCrcSize;
    // Called before each read, so a length field inside the frame cannot carry p past the content
    // into the checksum.
    auto need = [&](std::size_t n) {
        if (static_cast<std::size_t>(end - p) < n)
            throw BoxError("Not enough bytes available.");
    };
    need(1);
    const auto keyType = static_cast<std::uint8_t>(*p++);
    if (keyType == format::kKeyTypeUint) {
        need(4);
        out.isUint = true;
        out.uintKey = format::readUint32(p);
        p += 4;
    } else if (keyType == format::kKeyTypeText) {
        need(1);
        const auto keyLength = static_cast<std::uint8_t>(*p++);
        need(keyLength);
        out.key = std::string_view(p, keyLength);
        p += keyLength;
    } else {
        throw BoxError("Unsupported key type. Frame might be corrupted.");
    }
    if (p == end)
        return; // deletion frame
    need(1);
    const auto valueType = static_cast<std::uint8_t>(*p++);
    if (valueType != format::kValueTypeText)
        throw BoxError("Unsupported value type. Frame might be corrupted.");
    need(4);
    const std::uint32_t valueLength = format::readUint32(p);
    p += 4;
    need(valueLength);
    out.hasValue = true;
    out.value = std::string_view(p, valueLength);
}

} // namespace

FrameReader::FrameReader(std::uint64_t fileSize, ReadAt read, std::size_t window)
    : m_fileSize(fileSize), m_read(std::move(read)), m_windowSize(window)
{}

// Returns n bytes at file offset at, or null when the read delivers fewer. The pointer holds until
// a later call reloads the window; at must not lie beyond the file size, or the subtraction below
// wraps.
const char *FrameReader::bytesAt(std::uint64_t at, std::size_t n)
{
    // A window of 100 bytes from 1000 ends at 1100; 20 bytes at 1090 would reach 1110, so it is
    // reloaded starting at 1090.
    if (at < m_windowStart || at + n > m_windowStart + m_window.size()) {
        const std::size_t want = static_cast<std::size_t>(
            std::min<std::uint64_t>(std::max(m_windowSize, n), m_fileSize - at));
        m_window.resize(want);
        m_window.resize(m_read(at, m_window.data(), want));
        m_windowStart = at;
        if (n > m_window.size())
            return nullptr;
    }
    return m_window.data() + (at - m_windowStart);
}

std::optional<BoxFrame> FrameReader::next()
{
    if (m_damaged || m_offset >= m_fileSize) {
        m_window = std::string(); // done: give the window back
        return std::nullopt;
    }
    const std::uint64_t left = m_fileSize - m_offset;
    const char *head =
        left < format::kLengthSize ? nullptr : bytesAt(m_offset, format::kLengthSize);
    // Copied out now, because fetching the whole frame may reload the window and invalidate head.
    const std::uint32_t length = head ? format::readUint32(head) : 0;
    // The length is checked against the rest of the file before fetching, so a corrupt one cannot
    // enlarge the window beyond it.
    const char *frame = !head || length < format::kMinFrameLength || left < length
                            ? nullptr
                            : bytesAt(m_offset, length);
    if (!frame || format::crc32(frame, length - format::kCrcSize) !=
                      format::readUint32(frame + length - format::kCrcSize)) {
        m_damaged = true;
        m_window = std::string();
        return std::nullopt;
    }
    BoxFrame out;
    out.offset = m_offset;
    out.length = length;
    // Content that does not decode despite a matching checksum throws BoxError, with m_offset
    // still on this frame.
    parseFrame(frame, length, out);
    if (out.hasValue)
        out.valueOffset = m_offset + static_cast<std::uint64_t>(out.value.data() - frame);
    m_offset += length;
    return out;
}

} // namespace scrubline::storage
