// Each record type's fields, described once: JSON member name, the record's member, and what a
// missing (or null) member means. The JSON reader, the fast job reader, the writer, the member
// name lists and the required masks all follow from these tables (models/field_io.h), so a new
// field is one line in its record's table plus the member itself.
//
// What a missing or null member means follows from the member's type:
//   std::optional<T>       none
//   std::vector<T>         an empty list
//   an enumeration         its EnumInfo fallback
//   bool                   the member's default in the struct
//   anything else          an error (FormatError naming the member), unless the table says
//                          kKeepDefault: then the member's default in the struct.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace scrubline {

template<class T> struct IsOptional : std::false_type
{
};
template<class T> struct IsOptional<std::optional<T>> : std::true_type
{
};
template<class T> struct IsVector : std::false_type
{
};
template<class T> struct IsVector<std::vector<T>> : std::true_type
{
};

// The table says kKeepDefault for a member that may be missing and then keeps the struct's
// default ("state" of a property, "estimatedHours" of a job).
enum class Missing { byType, kKeepDefault };
inline constexpr Missing kKeepDefault = Missing::kKeepDefault;

template<class R, class T> struct Field
{
    using Record = R;
    using Type = T;
    std::string_view name;
    T R::*member;
    Missing missing = Missing::byType;

    // Whether a record without this member (or with null) cannot be read.
    constexpr bool required() const
    {
        return missing == Missing::byType && !IsOptional<T>::value && !IsVector<T>::value &&
               !std::is_enum_v<T> && !std::is_same_v<T, bool>;
    }
};

template<class R, class T>
constexpr Field<R, T> field(std::string_view name, T R::*member, Missing missing = Missing::byType)
{
    return Field<R, T>{name, member, missing};
}

// Specialised beside each record type:
//   what   - the record's name in error messages ("Job")
//   fields - a std::tuple of field(...) in the order of the JSON members
template<class R> struct FieldTable;

template<class R> constexpr std::size_t fieldCount()
{
    return std::tuple_size_v<std::decay_t<decltype(FieldTable<R>::fields)>>;
}

// The JSON member names in table order.
template<class R> constexpr auto memberNames()
{
    return std::apply(
        [](const auto &...f) { return std::array<std::string_view, sizeof...(f)>{f.name...}; },
        FieldTable<R>::fields);
}

// A bit per member that must be present and not null.
template<class R> constexpr std::uint32_t requiredMask()
{
    static_assert(fieldCount<R>() <= 32);
    return std::apply(
        [](const auto &...f) {
            std::uint32_t mask = 0, bit = 1;
            ((mask |= f.required() ? bit : 0u, bit <<= 1), ...);
            return mask;
        },
        FieldTable<R>::fields);
}

} // namespace scrubline
