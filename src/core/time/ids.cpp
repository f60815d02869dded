/*
 * Makes record ids as UUID text, either random or derived from a namespace and a name. Both ways
 * fill 16 bytes, overwrite the version and variant bits and finish in uuidText(). The derived form
 * first decodes the namespace to raw bytes, appends the name and hashes the result with SHA-1, so
 * equal input gives an equal id.
 */
#include "core/time/ids.h"

#include <array>
#include <cstdint>
#include <random>

namespace scrubline {

namespace {

constexpr char kHex[] = "0123456789abcdef";

std::string uuidText(const std::array<std::uint8_t, 16> &bytes)
{
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 grouping: 32 digits and 4
        // hyphens, 36 characters.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out += '-';
        out += kHex[bytes[i] >> 4];
        out += kHex[bytes[i] & 0x0F];
    }
    return out;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// n must be 1..31, since shifting a 32-bit value by 32 is undefined.
std::uint32_t rotl(std::uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

// SHA-1 (FIPS 180-4), enough for name-based ids; not used for anything secret.
std::array<std::uint8_t, 20> sha1(std::string_view data)
{
    std::uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    std::string message(data);
    // Taken from the input before padding, because SHA-1 records the unpadded length in bits.
    const std::uint64_t bitLength = std::uint64_t(data.size()) * 8;
    message += char(0x80);
    // Leaves 8 bytes of the last 64-byte block for the length. A 3-byte input gets the 0x80 byte
    // and 52 zeros to reach 56; a 56-byte input spills into a second block.
    while (message.size() % 64 != 56)
        message += char(0);
    for (int i = 7; i >= 0; --i)
        message += char((bitLength >> (8 * i)) & 0xFF);
    for (std::size_t chunk = 0; chunk < message.size(); chunk += 64) {
        std::uint32_t w[80];
        for (int i = 0; i < 16; ++i) {
            const auto *p = reinterpret_cast<const unsigned char *>(message.data() + chunk + 4 * i);
            // Words are big-endian. Reading through unsigned char keeps bytes from 0x80 up from
            // being sign-extended.
            w[i] = (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) |
                   (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
        }
        for (int i = 16; i < 80; ++i)
            w[i] = rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
        for (int i = 0; i < 80; ++i) {
            std::uint32_t f, k;
            if (i < 20) {
                f = (b & c) | (~b & d);
                k = 0x5A827999;
            } else if (i < 40) {
                f = b ^ c ^ d;
                k = 0x6ED9EBA1;
            } else if (i < 60) {
                f = (b & c) | (b & d) | (c & d);
                k = 0x8F1BBCDC;
            } else {
                f = b ^ c ^ d;
                k = 0xCA62C1D6;
            }
            // Unsigned arithmetic wraps modulo 2^32, which the algorithm relies on.
            const std::uint32_t t = rotl(a, 5) + f + e + k + w[i];
            e = d;
            d = c;
            c = rotl(b, 30);
            b = a;
            a = t;
        }
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
        h[4] += e;
    }
    std::array<std::uint8_t, 20> out{};
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j)
            out[4 * i + j] = std::uint8_t(h[i] >> (24 - 8 * j));
    return out;
}

} // namespace

// Plain C++ (std::random_device reads the system's random source) keeps
// scrubline_core free of Qt.
std::string newRecordId()
{
    // One device per thread, so concurrent callers share no generator object.
    thread_local std::random_device device;
    std::array<std::uint8_t, 16> bytes{};
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        const std::uint32_t word = device();
        for (std::size_t j = 0; j < 4; ++j)
            bytes[i + j] = static_cast<std::uint8_t>(word >> (8 * j));
    }
    // Keeps the low four bits and sets the high digit: 0xAB becomes 0x4B.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80); // variant 10xx
    return uuidText(bytes);
}

std::string nameBasedRecordId(std::string_view namespaceId, std::string_view name)
{
    // The namespace as its 16 bytes (the hyphens skipped); a text that is not a UUID is hashed
    // as it is, which still gives one id per namespace and name.
    std::string bytes;
    for (std::size_t i = 0; i + 1 < namespaceId.size();) {
        if (namespaceId[i] == '-') {
            ++i;
            continue;
        }
        const int hi = hexValue(namespaceId[i]), lo = hexValue(namespaceId[i + 1]);
        if (hi < 0 || lo < 0)
            break;
        // The digits "3f" become 3 * 16 + 15 = 63. Upper and lower case decode alike, so the case
        // of a UUID namespace does not change the id.
        bytes += char(hi * 16 + lo);
        i += 2;
    }
    std::string input = bytes.size() == 16 ? bytes : std::string(namespaceId);
    input += name;
    const std::array<std::uint8_t, 20> digest = sha1(input);
    std::array<std::uint8_t, 16> out{};
    // Only the first 16 of the 20 digest bytes fit into a UUID.
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = digest[i];
    out[6] = static_cast<std::uint8_t>((out[6] & 0x0F) | 0x50); // version 5
    out[8] = static_cast<std::uint8_t>((out[8] & 0x3F) | 0x80); // variant 10xx
    return uuidText(out);
}

} // namespace scrubline
