// Byte layout of one frame of a box file. The reader and the writer both use
// these definitions; docs/box-format.md describes the same bytes in prose.
//
//   offset  size  field
//   0       4     frame length L (whole frame, little-endian)
//   4       1     key type: 1 = UTF-8 text key, 0 = uint32 key (read only)
//   5       1     key length K (text keys only)
//   6       K     key bytes
//   6+K     1     value type: 4 = UTF-8 text (value frames only)
//   7+K     4     value length V (little-endian)
//   11+K    V     value bytes
//   L-4     4     CRC-32 (IEEE) over bytes 0 .. L-5
//
// A frame whose key fills the content (L = 10 + K) is a deletion frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace scrubline::storage::format {

inline constexpr std::uint8_t kKeyTypeUint = 0;
inline constexpr std::uint8_t kKeyTypeText = 1;
inline constexpr std::uint8_t kValueTypeText = 4;
inline constexpr std::size_t kLengthSize = 4;
inline constexpr std::size_t kCrcSize = 4;
inline constexpr std::uint32_t kMinFrameLength = 8;
inline constexpr std::size_t kMaxKeyLength = 255;
inline constexpr std::size_t kCompactionBufferSize = 64000;

// Compaction rule: more than 60 dead frames and dead/live above 0.15.
inline constexpr std::size_t kCompactionDeadThreshold = 60;
inline constexpr double kCompactionRatioThreshold = 0.15;

std::uint32_t crc32(const void *data, std::size_t size);

inline void putUint32(std::string &out, std::uint32_t v)
{
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>((v >> 8) & 0xff));
    out.push_back(static_cast<char>((v >> 16) & 0xff));
    out.push_back(static_cast<char>((v >> 24) & 0xff));
}

inline std::uint32_t readUint32(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return std::uint32_t(u[0]) | (std::uint32_t(u[1]) << 8) | (std::uint32_t(u[2]) << 16) |
           (std::uint32_t(u[3]) << 24);
}

inline std::size_t valueFrameLength(std::size_t keySize, std::size_t valueSize)
{
    return 15 + keySize + valueSize;
}

inline std::size_t deletionFrameLength(std::size_t keySize) { return 10 + keySize; }

// Appends one encoded frame to out. A null value encodes a deletion frame.
void appendFrame(std::string &out, std::string_view key, const std::string_view *value);

} // namespace scrubline::storage::format
