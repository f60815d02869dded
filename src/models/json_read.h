// Internal to the models: reading one JSON object of a record with simdjson.
// The object's members are walked once and matched against the record's
// table of member names (usually in table order, so each match is one
// comparison); the typed getters then apply the record types' reading rules.
#pragma once

#include <array>
#include <cstring>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <simdjson.h>

#include "core/storage/errors.h"
#include "core/time/stamp.h"
#include "models/record.h"

namespace scrubline::json_read {

using simdjson::dom::element;
using simdjson::dom::element_type;

// Key equality without a call to memcmp: lengths, then 8 bytes at a time,
// the last piece read as an overlapping word.
#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline bool sameKey(std::string_view a, std::string_view b)
{
    const std::size_t n = a.size();
    if (n != b.size())
        return false;
    const char *p = a.data();
    const char *q = b.data();
    auto word8 = [](const char *s) {
        std::uint64_t v;
        std::memcpy(&v, s, 8);
        return v;
    };
    auto word4 = [](const char *s) {
        std::uint32_t v;
        std::memcpy(&v, s, 4);
        return v;
    };
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 < n; i += 8)
            if (word8(p + i) != word8(q + i))
                return false;
        return word8(p + n - 8) == word8(q + n - 8);
    }
    if (n >= 4)
        return word4(p) == word4(q) && word4(p + n - 4) == word4(q + n - 4);
    for (std::size_t i = 0; i < n; ++i)
        if (p[i] != q[i])
            return false;
    return true;
}

// The index of `key` in `names`, looked for from `next` on first (members
// usually come in table order); N when it is not there.
template <std::size_t N>
std::size_t memberIndex(std::string_view key, const std::array<std::string_view, N> &names,
                        std::size_t next)
{
    for (std::size_t i = next; i < N; ++i)
        if (sameKey(key, names[i]))
            return i;
    for (std::size_t i = 0; i < next && i < N; ++i)
        if (sameKey(key, names[i]))
            return i;
    return N;
}

// The per-thread parser that fromJsonText reuses (its buffers grow once).
simdjson::dom::parser &threadParser();

// Parses text into an element of threadParser(); throws FormatError naming `what`.
element parseText(std::string_view text, std::string_view what);

// The string member `member` of the JSON object in text, or nothing when the
// text is not an object or the member is absent or not a string. For readers
// that need one member of a record that may be unreadable as a whole.
std::optional<std::string> peekStringMember(std::string_view text, std::string_view member);

[[noreturn]] void fail(std::string_view what, std::string_view id, std::string_view member,
                       std::string_view problem);

template <std::size_t N>
class Members
{
public:
    using Names = std::array<std::string_view, N>;
    static_assert(N <= 32);

    Members(element e, std::string_view what, const Names &names) : m_what(what), m_names(names)
    {
        simdjson::dom::object object;
        if (e.get_object().get(object) != simdjson::SUCCESS)
            fail(what, {}, {}, "is not a JSON object");
        std::size_t next = 0;
        for (simdjson::dom::key_value_pair field : object) {
            const std::size_t found = memberIndex(field.key, names, next);
            if (found == N)
                continue; // members of other versions are ignored
            next = found + 1;
            if (field.value.type() == element_type::NULL_VALUE) {
                m_present &= ~(std::uint32_t(1) << found);
            } else {
                m_present |= std::uint32_t(1) << found;
                m_values[found] = field.value;
            }
        }
        // The id names the record in error messages when it can be read.
        if (N > 0 && names[0] == "id" && has(0) && m_values[0].type() == element_type::STRING)
            m_id = m_values[0].get_string().value_unsafe();
    }

    // Present and not null.
    bool has(std::size_t i) const { return (m_present >> i) & 1u; }

    std::string string(std::size_t i) const { return std::string(stringView(i)); }

    std::optional<std::string> optString(std::size_t i) const
    {
        if (!has(i))
            return std::nullopt;
        return std::string(typedString(i));
    }

    std::string stringOr(std::size_t i, std::string_view fallback) const
    {
        return has(i) ? std::string(typedString(i)) : std::string(fallback);
    }

    std::int64_t integer(std::size_t i) const
    {
        requirePresent(i);
        return typedInteger(i);
    }

    std::optional<std::int64_t> optInteger(std::size_t i) const
    {
        if (!has(i))
            return std::nullopt;
        return typedInteger(i);
    }

    std::int64_t integerOr(std::size_t i, std::int64_t fallback) const
    {
        return has(i) ? typedInteger(i) : fallback;
    }

    double number(std::size_t i) const
    {
        requirePresent(i);
        return typedNumber(i);
    }

    std::optional<double> optNumber(std::size_t i) const
    {
        if (!has(i))
            return std::nullopt;
        return typedNumber(i);
    }

    double numberOr(std::size_t i, double fallback) const
    {
        return has(i) ? typedNumber(i) : fallback;
    }

    bool booleanOr(std::size_t i, bool fallback) const
    {
        if (!has(i))
            return fallback;
        if (m_values[i].type() != element_type::BOOL)
            wrongType(i, "a boolean");
        return m_values[i].get_bool().value_unsafe();
    }

    Stamp stamp(std::size_t i) const
    {
        requirePresent(i);
        return typedStamp(i);
    }

    std::optional<Stamp> optStamp(std::size_t i) const
    {
        if (!has(i))
            return std::nullopt;
        return typedStamp(i);
    }

    // A missing, null or unknown name gives the enumeration's default.
    template <class E>
    E enumeration(std::size_t i) const
    {
        if (!has(i))
            return EnumInfo<E>::fallback;
        return enumFromName<E>(typedString(i));
    }

    // Missing or null gives an empty list; every element must be a string.
    template <class S = std::string>
    std::vector<S> strings(std::size_t i) const
    {
        std::vector<S> out;
        if (!has(i))
            return out;
        simdjson::dom::array array = typedArray(i, "an array of strings");
        out.reserve(array.size());
        for (element item : array) {
            if (item.type() != element_type::STRING)
                wrongType(i, "an array of strings");
            out.emplace_back(item.get_string().value_unsafe());
        }
        return out;
    }

    // Missing or null gives an empty list; every element must be an object
    // that T::fromJson reads.
    template <class T>
    std::vector<T> objects(std::size_t i) const
    {
        std::vector<T> out;
        if (!has(i))
            return out;
        simdjson::dom::array array = typedArray(i, "an array of objects");
        out.reserve(array.size());
        for (element item : array) {
            if (item.type() != element_type::OBJECT)
                wrongType(i, "an array of objects");
            try {
                out.push_back(T::fromJson(item));
            } catch (const FormatError &e) {
                fail(m_what, m_id, m_names[i], std::string("holds an unreadable element: ") + e.what());
            }
        }
        return out;
    }

private:
    [[noreturn]] void wrongType(std::size_t i, std::string_view expected) const
    {
        fail(m_what, m_id, m_names[i], std::string("must be ") + std::string(expected));
    }

    void requirePresent(std::size_t i) const
    {
        if (!has(i))
            fail(m_what, m_id, m_names[i], "is missing");
    }

    std::string_view typedString(std::size_t i) const
    {
        if (m_values[i].type() != element_type::STRING)
            wrongType(i, "a string");
        return m_values[i].get_string().value_unsafe();
    }

    std::string_view stringView(std::size_t i) const
    {
        requirePresent(i);
        return typedString(i);
    }

    std::int64_t typedInteger(std::size_t i) const
    {
        const element v = m_values[i];
        switch (v.type()) {
        case element_type::INT64:
            return v.get_int64().value_unsafe();
        case element_type::UINT64:
            fail(m_what, m_id, m_names[i], "is out of range");
        default:
            wrongType(i, "an integer");
        }
    }

    double typedNumber(std::size_t i) const
    {
        const element v = m_values[i];
        switch (v.type()) {
        case element_type::DOUBLE:
            return v.get_double().value_unsafe();
        case element_type::INT64:
            return static_cast<double>(v.get_int64().value_unsafe());
        case element_type::UINT64:
            return static_cast<double>(v.get_uint64().value_unsafe());
        default:
            wrongType(i, "a number");
        }
    }

    Stamp typedStamp(std::size_t i) const
    {
        Stamp out;
        if (!Stamp::tryParse(typedString(i), out))
            fail(m_what, m_id, m_names[i], "is not an ISO 8601 date-time");
        return out;
    }

    simdjson::dom::array typedArray(std::size_t i, std::string_view expected) const
    {
        if (m_values[i].type() != element_type::ARRAY)
            wrongType(i, expected);
        return m_values[i].get_array().value_unsafe();
    }

    std::string_view m_what;
    const Names &m_names;
    std::array<element, N> m_values{};
    std::uint32_t m_present = 0;
    std::string_view m_id;
};

// ---- writing helpers ----

template <class T>
Json orNull(const std::optional<T> &value)
{
    return value ? Json(*value) : Json(nullptr);
}

inline Json orNull(const std::optional<Stamp> &value)
{
    return value ? Json(value->toIso()) : Json(nullptr);
}

} // namespace scrubline::json_read
