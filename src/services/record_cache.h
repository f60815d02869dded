// Internal to the record services: decode-once caching over a box.
//
// Each decoded record lives in its BoxEntry's `decoded` slot, tagged with the
// record type and the entry's revision, so it is reused until the value
// changes (the Box also clears the slot then). The sorted list of a
// collection is kept per service and rebuilt only when Box::generation()
// moves; a rebuild after one write decodes only the changed record.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/storage/storage_service.h"
#include "models/record.h"

namespace scrubline::detail {

struct DecodedSlot
{
    const std::type_info *type = nullptr;
    std::uint64_t revision = 0;
};

template <class T>
struct DecodedRecord : DecodedSlot
{
    DecodedRecord(std::uint64_t rev, T value) : DecodedSlot{&typeid(T), rev}, record(std::move(value)) {}
    T record;
};

// The record of an entry, decoded at most once per revision. Throws
// FormatError when the stored text cannot be read as a T.
template <class T>
Ref<T> decodeEntry(const storage::BoxEntry &entry)
{
    if (entry.decoded) {
        auto slot = std::static_pointer_cast<const DecodedSlot>(entry.decoded);
        if (slot->type == &typeid(T) && slot->revision == entry.revision)
            return Ref<T>(slot, &static_cast<const DecodedRecord<T> *>(slot.get())->record);
    }
    auto decoded =
        std::make_shared<const DecodedRecord<T>>(entry.revision, T::fromJsonText(entry.value));
    entry.decoded = std::static_pointer_cast<const void>(
        std::shared_ptr<const DecodedSlot>(decoded));
    return Ref<T>(decoded, &decoded->record);
}

// Calls f(entry) for every entry of the box, uint keys first (as
// StorageService::getAll orders them).
template <class F>
void forEachEntry(const storage::Box &box, F &&f)
{
    for (const auto &[key, entry] : box.uintEntries())
        f(entry);
    for (const auto &[key, entry] : box.entries())
        f(entry);
}

// The decoded, sorted list of one collection. sortKey gives an integer per
// record; the list is ascending by it, or descending when `descending`.
// Equal keys keep the store's key order.
template <class T>
class RecordCache
{
public:
    using SortKey = std::int64_t (*)(const T &);

    RecordCache(StorageService &storage, std::string_view collection, SortKey sortKey,
                bool descending)
        : m_storage(storage), m_collection(collection), m_sortKey(sortKey), m_descending(descending)
    {
    }

    storage::Box &box() const { return m_storage.boxFor(m_collection); }

    std::shared_ptr<const RecordList<T>> all() const
    {
        const storage::Box &b = box();
        if (m_list && m_box == &b && m_generation == b.generation())
            return m_list;
        std::vector<std::pair<std::int64_t, Ref<T>>> keyed;
        keyed.reserve(b.liveCount());
        forEachEntry(b, [&](const storage::BoxEntry &entry) {
            Ref<T> record = decodeEntry<T>(entry);
            const std::int64_t key = m_sortKey(*record);
            keyed.emplace_back(key, std::move(record));
        });
        if (m_descending)
            std::stable_sort(keyed.begin(), keyed.end(),
                             [](const auto &a, const auto &b) { return a.first > b.first; });
        else
            std::stable_sort(keyed.begin(), keyed.end(),
                             [](const auto &a, const auto &b) { return a.first < b.first; });
        auto list = std::make_shared<RecordList<T>>();
        list->reserve(keyed.size());
        for (auto &[key, record] : keyed)
            list->push_back(std::move(record));
        m_list = std::move(list);
        m_box = &b;
        m_generation = b.generation();
        return m_list;
    }

    // The record stored under id, or null.
    Ref<T> find(std::string_view id) const
    {
        const storage::BoxEntry *entry = box().find(id);
        return entry ? decodeEntry<T>(*entry) : nullptr;
    }

private:
    StorageService &m_storage;
    std::string m_collection;
    SortKey m_sortKey;
    bool m_descending;
    mutable std::shared_ptr<const RecordList<T>> m_list;
    mutable const storage::Box *m_box = nullptr;
    mutable std::uint64_t m_generation = 0;
};

// Job and invoice numbers: prefix + local year + "-" + six digits from the
// clock's milliseconds (the last six digits of the 13-digit count). When a
// stored record already has that number, the next free six-digit value is
// taken (999999 wraps to 000000). `existing` are the numbers in use.
std::string nextFreeNumber(std::string_view prefix, int year, std::int64_t millis,
                           const std::vector<std::string> &existing);

} // namespace scrubline::detail
