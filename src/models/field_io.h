// Internal to the models: reading and writing a record through its field table
// (models/field_table.h). The member's type picks the JSON form and the reading rule.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/time/stamp.h"
#include "models/field_table.h"
#include "models/id.h"
#include "models/json_read.h"
#include "models/json_scan.h"
#include "models/record.h"

namespace scrubline::field_io {

template<class T>
concept Record = requires
{
    FieldTable<T>::fields;
};

template<class T>
concept Text = std::is_same_v<T, std::string> || std::is_same_v<T, Id>;

// ---- writing ----

template<Record R> Json writeJson(const R &record);

template<class T> Json jsonValue(const T &value)
{
    if constexpr (IsOptional<T>::value) {
        return value ? jsonValue(*value) : Json(nullptr);
    } else if constexpr (IsVector<T>::value) {
        Json out = Json::array();
        for (const auto &element : value)
            out.push_back(jsonValue(element));
        return out;
    } else if constexpr (std::is_enum_v<T>) {
        return Json(enumName(value));
    } else if constexpr (std::is_same_v<T, Stamp>) {
        return Json(value.toIso());
    } else if constexpr (std::is_same_v<T, Id>) {
        return Json(value.view());
    } else if constexpr (Record<T>) {
        return writeJson(value);
    } else {
        return Json(value);
    }
}

// Every member in table order; none is left out (an absent optional is null).
template<Record R> Json writeJson(const R &record)
{
    Json j = Json::object();
    std::apply(
        [&](const auto &...f) { ((j[std::string(f.name)] = jsonValue(record.*(f.member))), ...); },
        FieldTable<R>::fields);
    return j;
}

// ---- reading with simdjson's DOM (owns every rule and message) ----

template<class M, class F, class T> void readMember(const M &m, std::size_t i, const F &f, T &out)
{
    if constexpr (IsOptional<T>::value) {
        using V = typename T::value_type;
        if constexpr (std::is_same_v<V, std::string>)
            out = m.optString(i);
        else if constexpr (std::is_same_v<V, std::int64_t>)
            out = m.optInteger(i);
        else if constexpr (std::is_same_v<V, double>)
            out = m.optNumber(i);
        else
            out = m.optStamp(i);
    } else if constexpr (IsVector<T>::value) {
        using V = typename T::value_type;
        if constexpr (Text<V>)
            out = m.template strings<V>(i);
        else
            out = m.template objects<V>(i);
    } else if constexpr (std::is_enum_v<T>) {
        out = m.template enumeration<T>(i);
    } else if constexpr (std::is_same_v<T, bool>) {
        out = m.booleanOr(i, out);
    } else if constexpr (Text<T>) {
        out = f.required() ? m.string(i) : m.stringOr(i, std::string_view(out));
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        out = f.required() ? m.integer(i) : m.integerOr(i, out);
    } else if constexpr (std::is_same_v<T, double>) {
        out = f.required() ? m.number(i) : m.numberOr(i, out);
    } else {
        static_assert(std::is_same_v<T, Stamp>);
        if (f.required() || m.has(i))
            out = m.stamp(i);
    }
}

template<Record R> R readJson(simdjson::dom::element element)
{
    static constexpr auto kNames = memberNames<R>();
    const json_read::Members<kNames.size()> m(element, FieldTable<R>::what, kNames);
    R record{};
    std::size_t i = 0;
    std::apply([&](const auto &...f) { (readMember(m, i++, f, record.*(f.member)), ...); },
               FieldTable<R>::fields);
    return record;
}

// ---- the fast reader: one pass over a text, giving up (false) on anything unusual ----

template<Record R>
inline constexpr json_scan::MemberTable<fieldCount<R>()> kScanTable{memberNames<R>()};

template<Record R> bool readNested(json_scan::Cursor &c, R &record);

template<class T> SCRUBLINE_JSON_INLINE bool readValue(json_scan::Cursor &c, T &out)
{
    using namespace json_scan;
    if constexpr (IsOptional<T>::value) {
        using V = typename T::value_type;
        if constexpr (std::is_same_v<V, std::string>)
            return readOptString(c, out);
        else if constexpr (std::is_same_v<V, Stamp>)
            return readOptStamp(c, out);
        else
            return readValue(c, out.emplace());
    } else if constexpr (IsVector<T>::value) {
        using V = typename T::value_type;
        if constexpr (Text<V>)
            return readStrings(c, out);
        else
            return walkArray(c,
                             [&out](Cursor &item) { return readNested(item, out.emplace_back()); });
    } else if constexpr (std::is_enum_v<T>) {
        return readEnum(c, out);
    } else if constexpr (std::is_same_v<T, bool>) {
        return c.readBool(out);
    } else if constexpr (Text<T>) {
        return c.readString(out);
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        return c.readInteger(out);
    } else if constexpr (std::is_same_v<T, double>) {
        return c.readNumber(out);
    } else {
        static_assert(std::is_same_v<T, Stamp>);
        return readStamp(c, out);
    }
}

// Member i of the table: a constant i (the members in table order) folds to one call.
template<Record R, std::size_t... Is>
SCRUBLINE_JSON_INLINE bool readMemberAt(std::size_t i, json_scan::Cursor &c, R &record,
                                        std::index_sequence<Is...>)
{
    bool ok = false;
    (void)((i == Is &&
            (ok = readValue(c, record.*(std::get<Is>(FieldTable<R>::fields).member)), true)) ||
           ...);
    return ok;
}

// Reads one object into record (enumerations start at their fallback, other members keep their
// defaults); false on an unknown or repeated member, a wrong type or a missing required member.
template<Record R> SCRUBLINE_JSON_INLINE bool readFast(json_scan::Cursor &c, R &record)
{
    std::apply(
        [&](const auto &...f) {
            (
                [&] {
                    using T = typename std::decay_t<decltype(f)>::Type;
                    if constexpr (std::is_enum_v<T>)
                        record.*(f.member) = EnumInfo<T>::fallback;
                }(),
                ...);
        },
        FieldTable<R>::fields);
    std::uint32_t seen = 0;
    const bool ok = json_scan::walkObject<kScanTable<R>>(
        c, seen, [&](std::size_t i, json_scan::Cursor &v) SCRUBLINE_JSON_INLINE_LAMBDA {
            return readMemberAt(i, v, record, std::make_index_sequence<fieldCount<R>()>{});
        });
    constexpr std::uint32_t kRequired = requiredMask<R>();
    return ok && (seen & kRequired) == kRequired;
}

// Out of line for nested records: most jobs have no checklist, and their walk stays small.
template<Record R> [[gnu::noinline]] bool readNested(json_scan::Cursor &c, R &record)
{
    return readFast(c, record);
}

// A whole text holding one record; false where the DOM reader must read it instead.
template<Record R> bool readTextFast(std::string_view text, R &record)
{
    json_scan::Cursor c(text);
    return readFast(c, record) && c.atEnd();
}

} // namespace scrubline::field_io
