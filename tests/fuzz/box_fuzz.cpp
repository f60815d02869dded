// A box file from anywhere (a damaged disk, a copied store): opening it must read or recover,
// never crash. What it reads must survive a write, a compaction and a second open unchanged,
// and the second open must find nothing to recover. Each input is tried as it is and with its
// frames' checksums made right. Each value is decoded as the store's readers decode it.
#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "core/storage/box.h"
#include "core/storage/box_format.h"
#include "core/storage/frame_reader.h"
#include "core/storage/storage_service.h"
#include "fuzz_support.h"

using scrubline::storage::Box;

namespace {

struct Snapshot
{
    std::map<std::string, std::string> text;
    std::map<std::uint32_t, std::string> uint;
    bool operator==(const Snapshot &) const = default;
};

Snapshot snapshotOf(const Box &box)
{
    Snapshot s;
    for (const auto &[key, e] : box.entries()) {
        if (e.offset + e.length > box.appendPosition())
            fuzz::fail("box", "an entry lies past the end of the frames: " + key);
        s.text.emplace(key, std::string(e.value()));
    }
    for (const auto &[key, e] : box.uintEntries())
        s.uint.emplace(key, std::string(e.value()));
    return s;
}

// The bytes with each frame's checksum made right, walking the length fields while they fit:
// without it nearly every mutation ends at the first checksum and the frame decoding is never
// reached.
std::string withChecksums(std::string bytes)
{
    namespace format = scrubline::storage::format;
    std::size_t at = 0;
    while (bytes.size() - at >= format::kLengthSize) {
        const std::uint32_t length = format::readUint32(bytes.data() + at);
        if (length < format::kMinFrameLength || bytes.size() - at < length)
            break;
        std::string crc;
        format::putUint32(crc, format::crc32(bytes.data() + at, length - format::kCrcSize));
        bytes.replace(at + length - format::kCrcSize, format::kCrcSize, crc);
        at += length;
    }
    return bytes;
}

// The frames of bytes as the reader sees them through a window of `window` bytes: each starts
// where the one before ended and lies inside the bytes. Nothing when a frame is refused.
struct ReadFrames
{
    std::vector<std::tuple<std::uint64_t, std::uint32_t, std::string, std::string>> frames;
    std::uint64_t goodEnd = 0;
    bool damaged = false;
    bool operator==(const ReadFrames &) const = default;
};

std::optional<ReadFrames> readFrames(std::string_view bytes, std::size_t window)
{
    using scrubline::storage::FrameReader;
    FrameReader reader(
        bytes.size(),
        [bytes](std::uint64_t at, char *out, std::size_t n) {
            const std::size_t got = std::min<std::size_t>(n, bytes.size() - at);
            std::memcpy(out, bytes.data() + at, got);
            return got;
        },
        window);
    ReadFrames read;
    try {
        std::uint64_t end = 0;
        while (const auto frame = reader.next()) {
            if (frame->offset != end || frame->offset + frame->length > bytes.size())
                fuzz::fail("box", "a frame does not follow the one before inside the file");
            end = frame->offset + frame->length;
            read.frames.emplace_back(frame->offset, frame->length,
                                     frame->isUint ? std::to_string(frame->uintKey)
                                                   : std::string(frame->key),
                                     std::string(frame->value));
        }
        read.goodEnd = reader.goodEnd();
        read.damaged = reader.damaged();
        if (read.goodEnd != end || read.damaged != (end < bytes.size()))
            fuzz::fail("box", "the reader's end disagrees with its frames");
    } catch (const scrubline::storage::BoxError &) {
        return std::nullopt;
    }
    return read;
}

void checkBox(std::string_view bytes)
{
    // A window smaller than most frames must read the same frames as one holding the file.
    const std::optional<ReadFrames> whole = readFrames(bytes, std::size_t(1) << 20);
    if (readFrames(bytes, 7) != whole)
        fuzz::fail("box", "the frames differ with a small read window");

    const auto &dir = fuzz::scratch("box");
    const std::size_t size = bytes.size();
    fuzz::writeFile(dir / "records.box", bytes);
    std::vector<std::string> console;
    auto sink = [&console](std::string_view line) { console.emplace_back(line); };

    std::unique_ptr<Box> box;
    try {
        box = Box::open(dir, "records", sink);
    } catch (const scrubline::storage::BoxError &) {
        return; // a frame with a valid checksum but unknown types: refused as documented
    }
    if (box->appendPosition() > size)
        fuzz::fail("box", "append position past the file");
    if (!whole || box->appendPosition() != whole->goodEnd)
        fuzz::fail("box", "the box keeps other frames than the reader found");
    // What StorageService::get and getAll make of each value.
    for (const auto &[key, e] : box->entries()) {
        try {
            scrubline::decodeObject(e.value());
        } catch (const scrubline::FormatError &) {
        }
    }
    Snapshot expected = snapshotOf(*box);

    box->put("fuzz-key", "{\"id\":\"fuzz-key\"}");
    expected.text["fuzz-key"] = "{\"id\":\"fuzz-key\"}";
    if (snapshotOf(*box) != expected)
        fuzz::fail("box", "a put changed other entries");
    box->compact();
    if (snapshotOf(*box) != expected)
        fuzz::fail("box", "compaction changed the entries in memory");
    box.reset();

    console.clear();
    box = Box::open(dir, "records", sink);
    if (!console.empty())
        fuzz::fail("box", "a box this program wrote needed recovery: " + console.front());
    if (snapshotOf(*box) != expected)
        fuzz::fail("box", "the reopened box holds other entries");
    if (box->deadFrames() != 0)
        fuzz::fail("box", "dead frames after compaction");
}

} // namespace

SCRUBLINE_FUZZ_TARGET(box)
{
    const std::string_view bytes = fuzz::text(data, size);
    checkBox(bytes);
    const std::string fixed = withChecksums(std::string(bytes));
    if (fixed != bytes)
        checkBox(fixed);
    return 0;
}
