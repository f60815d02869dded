// What every record type shares: the JSON type it writes, the handles the
// services hand out, and the value-name tables of the enumerations.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

// Records are read with simdjson's DOM; the full header is only needed where
// an element is built or taken apart (the .cpp files and the callers of fromJson).
namespace simdjson::dom {
class element;
}

namespace scrubline {

using Json = nlohmann::ordered_json;

// A shared, immutable record. Services cache decoded records and lists and
// hand them out by reference count.
template <class T>
using Ref = std::shared_ptr<const T>;
template <class T>
using RecordList = std::vector<Ref<T>>;

// Value-name table of an enumeration, specialised beside each enum:
//   names    - the value names in declaration order (the JSON form)
//   fallback - what an unknown or missing name reads as
template <class E>
struct EnumInfo;

template <class E>
constexpr std::string_view enumName(E value)
{
    return EnumInfo<E>::names[static_cast<std::size_t>(value)];
}

// The value with that name; any other text gives the enumeration's default.
template <class E>
constexpr E enumFromName(std::string_view name)
{
    // Names are short: a byte loop after the length test beats a memcmp call.
    const auto &names = EnumInfo<E>::names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string_view candidate = names[i];
        if (candidate.size() != name.size())
            continue;
        std::size_t at = 0;
        while (at < name.size() && candidate[at] == name[at])
            ++at;
        if (at == name.size())
            return static_cast<E>(i);
    }
    return EnumInfo<E>::fallback;
}

// Every value in declaration order.
template <class E>
constexpr auto enumValues()
{
    std::array<E, EnumInfo<E>::names.size()> out{};
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<E>(i);
    return out;
}

} // namespace scrubline
