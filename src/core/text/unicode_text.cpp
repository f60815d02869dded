#include "core/text/unicode_text.h"

namespace scrubline {

bool isUnicodeSpace(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

namespace {

// The code point starting at text[i] and its length in bytes; a malformed sequence reads as
// one byte that is not a space.
char32_t decodeAt(std::string_view text, std::size_t i, std::size_t &length)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b = byte(i);
    length = 1;
    if (b < 0x80)
        return b;
    std::size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
    if (n == 0 || i + n > text.size())
        return 0xFFFD;
    char32_t c = b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0xFFFD;
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    length = n;
    return c;
}

} // namespace

std::string trimUnicodeSpace(std::string_view utf8)
{
    std::size_t begin = 0;
    while (begin < utf8.size()) {
        std::size_t length = 0;
        if (!isUnicodeSpace(decodeAt(utf8, begin, length)))
            break;
        begin += length;
    }
    std::size_t end = utf8.size();
    while (end > begin) {
        // Back up to the first byte of the last code point.
        std::size_t start = end - 1;
        while (start > begin && end - start < 4 &&
               (static_cast<unsigned char>(utf8[start]) & 0xC0) == 0x80)
            --start;
        std::size_t length = 0;
        const char32_t c = decodeAt(utf8, start, length);
        if (start + length != end || !isUnicodeSpace(c))
            break;
        end = start;
    }
    return std::string(utf8.substr(begin, end - begin));
}

} // namespace scrubline
