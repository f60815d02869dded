// Reading a box file's frames in file order, through a window of the file (never the whole file
// in memory). Each frame's length and checksum are checked; the reader stops at the first frame
// that is cut short or damaged and tells where the good frames end. What to do with a damaged
// tail is the box's decision (Box::load), not the reader's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace scrubline::storage {

// One frame, its views valid until the next call of next().
struct BoxFrame
{
    std::uint64_t offset = 0; // of the frame in the file
    std::uint32_t length = 0; // of the whole frame
    bool isUint = false;
    std::uint32_t uintKey = 0;
    std::string_view key;  // a text key
    bool hasValue = false; // false: a deletion frame
    std::string_view value;
    std::uint64_t valueOffset = 0; // of the value in the file, when hasValue
};

class FrameReader
{
public:
    // Reads up to n bytes at `at` into out and returns how many it read (fewer only at the end
    // of the file); throws on a read error.
    using ReadAt = std::function<std::size_t(std::uint64_t at, char *out, std::size_t n)>;

    // The window is kept at least `window` bytes (a longer frame widens it for that frame).
    FrameReader(std::uint64_t fileSize, ReadAt read, std::size_t window = 4 << 20);

    // The next good frame, or nothing at the end of the file or at the first bad frame.
    std::optional<BoxFrame> next();

    // Where the good frames end: the file size when every frame was good.
    std::uint64_t goodEnd() const { return m_offset; }
    // Whether the reader stopped before the end of the file.
    bool damaged() const { return m_damaged; }

private:
    const char *bytesAt(std::uint64_t at, std::size_t n);

    std::uint64_t m_fileSize;
    ReadAt m_read;
    std::size_t m_windowSize;
    std::string m_window;
    std::uint64_t m_windowStart = 0;
    std::uint64_t m_offset = 0;
    bool m_damaged = false;
};

} // namespace scrubline::storage
