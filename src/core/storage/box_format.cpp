/*
 * Encodes frames onto the end of a caller's string: appendFrame checks the sizes, writes the
 * fields in order, then closes the frame with crc32 over the bytes it just added.
 */
#include "core/storage/box_format.h"

#include <stdexcept>

#include <zlib.h>

namespace scrubline::storage::format {

std::uint32_t crc32(const void *data, std::size_t size)
{
    uLong crc = ::crc32(0L, Z_NULL, 0);
    const auto *p = static_cast<const Bytef *>(data);
    // zlib takes uInt lengths; feed large buffers in slices.
    while (size > 0) {
        // The running checksum carries across slices, so 2.5 GiB goes through as 1, 1 and 0.5 GiB
        // with the same result as one pass.
        const uInt chunk = size > 0x40000000u ? 0x40000000u : static_cast<uInt>(size);
        crc = ::crc32(crc, p, chunk);
        p += chunk;
        size -= chunk;
    }
    return static_cast<std::uint32_t>(crc);
}

void appendFrame(std::string &out, std::string_view key, const std::string_view *value)
{
    if (key.size() > kMaxKeyLength)
        throw std::invalid_argument("Key is longer than 255 bytes.");
    const std::size_t length =
        value ? valueFrameLength(key.size(), value->size()) : deletionFrameLength(key.size());
    if (length > 0xffffffffu)
        throw std::invalid_argument("Value is too large for one frame.");
    // out may already hold earlier frames of a batch, so the checksum has to start here, not at
    // byte 0.
    const std::size_t start = out.size();
    out.reserve(start + length);
    putUint32(out, static_cast<std::uint32_t>(length));
    out.push_back(static_cast<char>(kKeyTypeText));
    out.push_back(static_cast<char>(key.size()));
    out.append(key);
    if (value) {
        out.push_back(static_cast<char>(kValueTypeText));
        putUint32(out, static_cast<std::uint32_t>(value->size()));
        out.append(*value);
    }
    // A 3-byte key with a 5-byte value gives length 23, so the checksum covers the first 19 bytes.
    putUint32(out, crc32(out.data() + start, length - kCrcSize));
}

} // namespace scrubline::storage::format
