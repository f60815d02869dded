// Internal to the models: a one-pass JSON reader for the texts this program
// writes (members in order, no whitespace, few escapes). It reads values
// straight into a record and answers false on anything it does not handle -
// an escape other than the short ones, a number out of the plain range,
// invalid JSON - so that the caller can hand the text to the general reader,
// which owns every rule and every error message.
//
// It accepts only valid JSON: the grammar is checked token by token, strings
// are checked for control characters and, when they hold non-ASCII bytes, for
// valid UTF-8. It reads no byte past the end of the text.
#pragma once

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>

#include <simdjson.h>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define SCRUBLINE_JSON_SCAN_SSE2 1
#endif

#include "core/time/stamp.h"
#include "models/id.h"
#include "models/json_read.h"
#include "models/record.h"

// The cursor's small steps run once per token; a call each would cost as
// much as the step. A record's member reader is inlined at each member, where
// its switch folds to the one case.
#if defined(__GNUC__)
#define SCRUBLINE_JSON_INLINE inline __attribute__((always_inline))
#define SCRUBLINE_JSON_INLINE_LAMBDA __attribute__((always_inline))
#else
#define SCRUBLINE_JSON_INLINE inline
#define SCRUBLINE_JSON_INLINE_LAMBDA
#endif

namespace scrubline::json_scan {

class Cursor
{
public:
    explicit Cursor(std::string_view text) : m_p(text.data()), m_end(text.data() + text.size()) {}

    // Skips whitespace, then takes `c` when it is the next byte.
    SCRUBLINE_JSON_INLINE bool take(char c)
    {
        if (m_p < m_end && *m_p == c) {
            ++m_p;
            return true;
        }
        if (m_p == m_end || !isSpace(*m_p))
            return false;
        skipSpace();
        if (m_p < m_end && *m_p == c) {
            ++m_p;
            return true;
        }
        return false;
    }

    // Only whitespace is left.
    SCRUBLINE_JSON_INLINE bool atEnd()
    {
        skipSpace();
        return m_p == m_end;
    }

    // Takes the literal `null` when it comes next.
    SCRUBLINE_JSON_INLINE bool takeNull() { return takeWord("null"); }

    bool readBool(bool &out)
    {
        if (takeWord("true")) {
            out = true;
            return true;
        }
        if (takeWord("false")) {
            out = false;
            return true;
        }
        return false;
    }

    // A string without escapes, as a view into the text (keys, dates, names
    // of enumerations never need one).
    SCRUBLINE_JSON_INLINE bool readPlainString(std::string_view &out)
    {
        bool escaped = false;
        const char *start = nullptr;
        if (!scanString(start, escaped) || escaped)
            return false;
        out = std::string_view(start, static_cast<std::size_t>(m_p - 1 - start));
        return true;
    }

    // A string into a std::string or an Id; ids of the written length skip the scan.
    template<class S> bool readString(S &out)
    {
        if constexpr (std::is_same_v<S, Id>) {
            if (takeIdShaped(out))
                return true;
        }
        bool escaped = false;
        const char *start = nullptr;
        if (!scanString(start, escaped))
            return false;
        const std::string_view raw(start, static_cast<std::size_t>(m_p - 1 - start));
        if (!escaped) {
            out = S(raw); // constructing is cheaper than assign()
            return true;
        }
        std::string text;
        if (!unescape(raw, text))
            return false;
        out = std::move(text);
        return true;
    }

    // A string of 36 bytes, the length of the ids this program makes: its
    // closing quote is looked for at that place, and the bytes between are
    // checked 16 at a time for anything a string scan would stop at (quote,
    // backslash, control character, non-ASCII). False, the cursor unmoved,
    // when it is not such a string.
    SCRUBLINE_JSON_INLINE bool takeIdShaped(Id &out)
    {
#ifdef SCRUBLINE_JSON_SCAN_SSE2
        constexpr std::ptrdiff_t n = 36;
        if (m_end - m_p < n + 2 || m_p[0] != '"' || m_p[n + 1] != '"')
            return false;
        const char *s = m_p + 1;
        const auto plain = [](const char *at) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
            const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')),
                                                          _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'))),
                                             _mm_cmplt_epi8(v, _mm_set1_epi8(' ')));
            return _mm_movemask_epi8(hit) == 0;
        };
        if (!plain(s) || !plain(s + 16) || !plain(s + n - 16))
            return false;
        out = std::string_view(s, n);
        m_p = s + n + 1;
        return true;
#else
        (void)out;
        return false;
#endif
    }

    // A key and its colon.
    SCRUBLINE_JSON_INLINE bool readKey(std::string_view &key)
    {
        return readPlainString(key) && take(':');
    }

    // Takes `bytes` when the text goes on with exactly them (no whitespace
    // skipped: this is the shortcut for texts as we write them).
    SCRUBLINE_JSON_INLINE bool takeExact(std::string_view bytes)
    {
        const std::size_t n = bytes.size();
        if (static_cast<std::size_t>(m_end - m_p) < n ||
            !json_read::sameKey(std::string_view(m_p, n), bytes))
            return false;
        m_p += n;
        return true;
    }

    // A stamp as we write it ("YYYY-MM-DDTHH:MM:SS.mmm", maybe with "Z"):
    // the quotes are found at their places and every byte between them is
    // checked against that form, so the string needs no scan. False when it
    // is not such a stamp; the cursor then has not moved.
    bool takeWrittenStamp(Stamp &out)
    {
        const char *p = m_p;
        if (m_end - p < 25 || *p != '"')
            return false;
        const std::size_t n = p[24] == '"' ? 23 : (m_end - p >= 26 && p[25] == '"' ? 24 : 0);
        if (n == 0 || !Stamp::tryParseWritten(std::string_view(p + 1, n), out))
            return false;
        m_p = p + n + 2;
        return true;
    }

    // Any JSON number as a double; an integer must fit in 18 digits.
    bool readNumber(double &out)
    {
        Number n;
        if (!scanNumber(n))
            return false;
        if (n.integral) {
            out = static_cast<double>(n.integer);
            return true;
        }
        if (n.shortDecimal) {
            // Both are exact doubles, so the one division rounds as reading
            // the decimal text would.
            static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
            const double v = static_cast<double>(n.digits) / kPowers[n.fractionDigits];
            out = n.negative ? -v : v;
            return true;
        }
        const auto result = std::from_chars(n.begin, n.end, out);
        return result.ec == std::errc() && result.ptr == n.end;
    }

    // An integer (no fraction, no exponent) of at most 18 digits.
    bool readInteger(std::int64_t &out)
    {
        Number n;
        if (!scanNumber(n) || !n.integral)
            return false;
        out = n.integer;
        return true;
    }

private:
    struct Number
    {
        const char *begin = nullptr;
        const char *end = nullptr;
        bool integral = true;
        std::int64_t integer = 0;
        // A plain decimal of at most 15 digits ("3.5"): its digits as an
        // integer and how many follow the point.
        bool shortDecimal = false;
        bool negative = false;
        std::uint64_t digits = 0;
        int fractionDigits = 0;
    };

    static bool isSpace(char c)
    {
        return c == ' ' || c == '\n' || c == '\r' || c == '\t';
    }
    static bool isDigit(char c)
    {
        return c >= '0' && c <= '9';
    }

    SCRUBLINE_JSON_INLINE void skipSpace()
    {
        // Texts we write have no whitespace: one test for the common case.
        if (m_p < m_end && ' ' < static_cast<unsigned char>(*m_p))
            return;
        while (m_p < m_end && isSpace(*m_p))
            ++m_p;
    }

    // `word` is "null", "true" or "false": compared as one or two words.
    template<std::size_t N> SCRUBLINE_JSON_INLINE bool takeWord(const char (&word)[N])
    {
        constexpr std::size_t n = N - 1;
        static_assert(n == 4 || n == 5);
        skipSpace();
        if (static_cast<std::size_t>(m_end - m_p) < n)
            return false;
        std::uint32_t have, want;
        std::memcpy(&have, m_p, 4);
        std::memcpy(&want, word, 4);
        if (have != want || (n == 5 && m_p[4] != word[4]))
            return false;
        m_p += n;
        return true;
    }

    // Moves past a string; `start` is its first byte, the cursor ends after
    // the closing quote.
    bool scanString(const char *&start, bool &escaped)
    {
        if (!take('"'))
            return false;
        start = m_p;
        bool wide = false; // holds a byte >= 0x80
        for (;;) {
            if (!findSpecial(wide))
                return false;
            const char c = *m_p;
            if (c == '"')
                break;
            if (c == '\\') {
                escaped = true;
                if (m_end - m_p < 2)
                    return false;
                m_p += 2; // the escape is checked when it is decoded
                continue;
            }
            return false; // a control character
        }
        ++m_p;
        return !wide || simdjson::validate_utf8(start, static_cast<std::size_t>(m_p - 1 - start));
    }

    // Moves to the next quote, backslash or control character in a string;
    // false at the end of the text.
    bool findSpecial(bool &wide)
    {
#ifdef SCRUBLINE_JSON_SCAN_SSE2
        const __m128i quote = _mm_set1_epi8('"');
        const __m128i slash = _mm_set1_epi8('\\');
        const __m128i space = _mm_set1_epi8(' ');
        while (m_end - m_p >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(m_p));
            // A signed compare: bytes >= 0x80 count as below ' ' and are sorted out below.
            const __m128i hit =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, slash)),
                             _mm_cmplt_epi8(v, space));
            unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
            if (mask != 0) {
                const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(v));
                if (high != 0) {
                    wide = true;
                    mask &= ~high;
                }
                if (mask != 0) {
                    m_p += __builtin_ctz(mask);
                    return true;
                }
            }
            m_p += 16;
        }
#endif
        for (; m_p < m_end; ++m_p) {
            const auto c = static_cast<unsigned char>(*m_p);
            if (c >= 0x80)
                wide = true;
            else if (c == '"' || c == '\\' || c < 0x20)
                return true;
        }
        return false;
    }

    // Decodes the short escapes; \u escapes are left to the general reader.
    static bool unescape(std::string_view raw, std::string &out)
    {
        out.clear();
        out.reserve(raw.size());
        for (std::size_t i = 0; i < raw.size(); ++i) {
            char c = raw[i];
            if (c == '\\') {
                switch (raw[++i]) {
                case '"':
                    c = '"';
                    break;
                case '\\':
                    c = '\\';
                    break;
                case '/':
                    c = '/';
                    break;
                case 'b':
                    c = '\b';
                    break;
                case 'f':
                    c = '\f';
                    break;
                case 'n':
                    c = '\n';
                    break;
                case 'r':
                    c = '\r';
                    break;
                case 't':
                    c = '\t';
                    break;
                default:
                    return false;
                }
            }
            out.push_back(c);
        }
        return true;
    }

    // JSON's number grammar; a number must end at a delimiter.
    bool scanNumber(Number &n)
    {
        skipSpace();
        const char *p = m_p;
        n.begin = p;
        const bool negative = p < m_end && *p == '-';
        if (negative)
            ++p;
        if (p == m_end || !isDigit(*p))
            return false;
        std::uint64_t value = 0;
        const char *digits = p;
        if (*p == '0') {
            ++p;
        } else {
            while (p < m_end && isDigit(*p))
                value = value * 10 +
                        static_cast<unsigned>(*p++ - '0'); // wraps past 19 digits; checked below
        }
        const std::size_t intDigits = static_cast<std::size_t>(p - digits);
        if (p < m_end && *p == '.') {
            n.integral = false;
            if (++p == m_end || !isDigit(*p))
                return false;
            const char *fraction = p;
            while (p < m_end && isDigit(*p))
                value = value * 10 + static_cast<unsigned>(*p++ - '0'); // used only when short
            n.fractionDigits = static_cast<int>(p - fraction);
            n.shortDecimal = intDigits + static_cast<std::size_t>(n.fractionDigits) <= 15;
            n.digits = value;
            n.negative = negative;
        }
        if (p < m_end && (*p == 'e' || *p == 'E')) {
            n.shortDecimal = false;
            n.integral = false;
            if (++p < m_end && (*p == '+' || *p == '-'))
                ++p;
            if (p == m_end || !isDigit(*p))
                return false;
            while (p < m_end && isDigit(*p))
                ++p;
        }
        if (p < m_end && !(isSpace(*p) || *p == ',' || *p == '}' || *p == ']'))
            return false;
        if (n.integral) {
            // Long integers and negative zero are the general reader's.
            if (intDigits > 18 || (negative && value == 0))
                return false;
            n.integer =
                negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
        }
        n.end = p;
        m_p = p;
        return true;
    }

    const char *m_p;
    const char *m_end;
};

// A record's member names, with each one also as it appears in a text we
// write: quoted and followed by its colon.
template<std::size_t N> struct MemberTable
{
    static_assert(N <= 32);
    struct Quoted
    {
        char bytes[40] = {};
        std::size_t size = 0;
        constexpr std::string_view view() const { return std::string_view(bytes, size); }
    };

    constexpr explicit MemberTable(const std::array<std::string_view, N> &memberNames)
        : names(memberNames)
    {
        for (std::size_t i = 0; i < N; ++i) {
            Quoted &q = quoted[i];
            q.bytes[q.size++] = '"';
            for (char ch : names[i])
                q.bytes[q.size++] = ch;
            q.bytes[q.size++] = '"';
            q.bytes[q.size++] = ':';
        }
    }

    std::array<std::string_view, N> names;
    std::array<Quoted, N> quoted{};
};

// The members of an object from the one whose key comes next on: `next` is
// the index expected there, `met` has a bit per member already read.
template<std::size_t N, class F>
bool walkMembers(Cursor &c, const MemberTable<N> &table, std::uint32_t &seen, std::uint32_t met,
                 std::size_t next, F &f)
{
    do {
        std::size_t i = next;
        // Usually the member that comes next in the table.
        if (next == N || !c.takeExact(table.quoted[next].view())) {
            std::string_view key;
            if (!c.readKey(key))
                return false;
            i = json_read::memberIndex(key, table.names, next);
        }
        if (i == N || (met >> i) & 1u)
            return false;
        met |= std::uint32_t(1) << i;
        next = i + 1;
        if (c.takeNull())
            continue;
        if (!f(i, c))
            return false;
        seen |= std::uint32_t(1) << i;
    } while (c.take(','));
    return c.take('}');
}

// Member I on, while the text keeps the table's order: each key is a
// comparison with constant bytes and each read a direct call. At the first
// key out of order, the general loop goes on from there.
template<const auto &Table, std::size_t I, class F>
SCRUBLINE_JSON_INLINE bool membersInOrder(Cursor &c, std::uint32_t &seen, F &f)
{
    constexpr std::size_t N = Table.names.size();
    if constexpr (I == N) {
        // A member past the table's end is unknown or repeated.
        return c.take('}');
    } else {
        constexpr std::string_view quoted = Table.quoted[I].view();
        if (!c.takeExact(quoted))
            return walkMembers(c, Table, seen, (std::uint32_t(1) << I) - 1, I, f);
        if (!c.takeNull()) {
            if (!f(I, c))
                return false;
            seen |= std::uint32_t(1) << I;
        }
        if (c.take(','))
            return membersInOrder<Table, I + 1>(c, seen, f);
        return c.take('}');
    }
}

// Walks an object's members once: f(index, cursor) reads member `index`.
// False on an unknown or repeated member or a failed read; `seen` gets a bit
// per member that was present and not null.
template<const auto &Table, class F> bool walkObject(Cursor &c, std::uint32_t &seen, F &&f)
{
    static_assert(Table.names.size() <= 32);
    if (!c.take('{'))
        return false;
    if (c.take('}'))
        return true;
    return membersInOrder<Table, 0>(c, seen, f);
}

// Reads an array: f(cursor) reads one element.
template<class F> SCRUBLINE_JSON_INLINE bool walkArray(Cursor &c, F &&f)
{
    if (!c.take('['))
        return false;
    if (c.take(']'))
        return true;
    do {
        if (!f(c))
            return false;
    } while (c.take(','));
    return c.take(']');
}

// ---- typed readers for record members ----

inline bool readOptString(Cursor &c, std::optional<std::string> &out)
{
    return c.readString(out.emplace());
}

inline bool readStamp(Cursor &c, Stamp &out)
{
    if (c.takeWrittenStamp(out))
        return true;
    std::string_view s;
    return c.readPlainString(s) && Stamp::tryParse(s, out);
}

inline bool readOptStamp(Cursor &c, std::optional<Stamp> &out)
{
    return readStamp(c, out.emplace());
}

template<class E> bool readEnum(Cursor &c, E &out)
{
    std::string_view s;
    if (!c.readPlainString(s))
        return false;
    // enumFromName, with the word-wise compare of keys
    const auto &names = EnumInfo<E>::names;
    out = EnumInfo<E>::fallback;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (json_read::sameKey(s, names[i])) {
            out = static_cast<E>(i);
            break;
        }
    return true;
}

template<class S> bool readStrings(Cursor &c, std::vector<S> &out)
{
    return walkArray(c, [&out](Cursor &item) { return item.readString(out.emplace_back()); });
}

} // namespace scrubline::json_scan
