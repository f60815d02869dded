// Internal to the record services: decode-once caching over a box.
//
// Each decoded record lives in its BoxEntry's `decoded` slot, tagged with the
// record type and the entry's revision, so it is reused until the value
// changes (the Box also clears the slot then). The sorted list of a
// collection is kept per service and patched from the box's change journal
// when Box::generation() moves; a write decodes only the changed record.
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

namespace scrubline {

// How a collection's list changed from the one before it: the records taken out (replaced or
// deleted) and those put in, for readers that keep what they worked out from the list (a page's
// picked records) instead of starting over. `whole`: the list was read again from the store, and
// nothing is known about what changed.
template <class T>
struct ListChange
{
    std::uint64_t version = 0; // of the list after the change
    bool whole = true;
    std::vector<Ref<T>> removed;
    std::vector<Ref<T>> added;
};

} // namespace scrubline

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
        std::make_shared<const DecodedRecord<T>>(entry.revision, T::fromJsonText(entry.value()));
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
//
// After writes the list is patched from the box's change journal: the old
// records of the changed keys are found by binary search on (sort key, store
// key) and the new ones inserted likewise. When nobody else holds the last
// list it is patched in place; otherwise it is copied once. A clear, a
// reopen, an overflowing journal or a box with uint keys rebuilds it.
template <class T>
class RecordCache
{
public:
    using SortKey = std::int64_t (*)(const T &);
    // A size per record whose largest value readers may need without a pass (a job's length).
    using Measure = std::int64_t (*)(const T &);

    RecordCache(StorageService &storage, std::string_view collection, SortKey sortKey,
                bool descending, Measure measure = nullptr)
        : m_storage(storage), m_collection(collection), m_sortKey(sortKey),
          m_descending(descending), m_measure(measure)
    {
    }

    storage::Box &box() const { return m_storage.boxFor(m_collection); }

    std::shared_ptr<const RecordList<T>> all() const
    {
        const storage::Box &b = box();
        if (!m_list)
            adoptPrepared(b);
        if (m_list && m_box == &b) {
            if (m_generation == b.generation())
                return m_list;
            if (patch(b))
                return m_list;
        }
        rebuild(b);
        return m_list;
    }

    // At least the measure of every record in every list all() has handed out: it only grows
    // (a record taken out leaves it where it was), so it holds for an older list too. 0 without
    // a measure.
    std::int64_t largestMeasure() const
    {
        all();
        return m_largest;
    }

    // Counts the lists all() made (a patch or a rebuild each); lastChange() says what the last one
    // changed.
    std::uint64_t version() const
    {
        all();
        return m_change.version;
    }
    const ListChange<T> &lastChange() const
    {
        all();
        return m_change;
    }

    // The record stored under id, or null.
    Ref<T> find(std::string_view id) const
    {
        const storage::BoxEntry *entry = box().find(id);
        return entry ? decodeEntry<T>(*entry) : nullptr;
    }

    // The list of a box that no other thread can see yet, built as all() builds it: for the
    // thread that opens the box in the background (StorageService::Background::prepare). all()
    // takes it over while the box is unchanged since.
    static std::shared_ptr<const void> prepare(const storage::Box &b, SortKey sortKey,
                                               bool descending, Measure measure = nullptr)
    {
        return std::make_shared<Built>(build(b, sortKey, descending, measure));
    }

private:
    // Sort position of one list element; key views the box's own key.
    struct Tag
    {
        std::int64_t sortKey;
        std::string_view key;
    };

    static constexpr std::size_t kReleaseEvery = 8192;

    struct Built
    {
        const std::type_info *type = &typeid(T);
        SortKey sortKey;
        bool descending;
        Measure measure;
        std::int64_t largest;
        const storage::Box *box;
        std::uint64_t generation;
        std::shared_ptr<RecordList<T>> list;
        std::vector<Tag> tags;
    };

    void install(Built built) const
    {
        m_list = std::move(built.list);
        m_tags = std::move(built.tags);
        m_box = built.box;
        m_generation = built.generation;
        m_largest = std::max(m_largest, built.largest);
        m_change = {m_change.version + 1, true, {}, {}};
    }

    void adoptPrepared(const storage::Box &b) const
    {
        // Ours alone once taken: nobody else holds it.
        auto prepared = std::const_pointer_cast<void>(m_storage.takePrepared(m_collection));
        if (!prepared)
            return;
        auto built = std::static_pointer_cast<Built>(prepared);
        if (built->type == &typeid(T) && built->sortKey == m_sortKey &&
            built->descending == m_descending && built->measure == m_measure && built->box == &b &&
            built->generation == b.generation())
            install(std::move(*built));
    }

    bool before(const Tag &a, const Tag &b) const
    {
        if (a.sortKey != b.sortKey)
            return m_descending ? a.sortKey > b.sortKey : a.sortKey < b.sortKey;
        return a.key < b.key;
    }

    bool sortsBefore(std::int64_t a, std::int64_t b) const
    {
        return m_descending ? a > b : a < b;
    }

    void rebuild(const storage::Box &b) const
    {
        install(build(b, m_sortKey, m_descending, m_measure));
    }

    static bool sortsBefore(std::int64_t a, std::int64_t b, bool descending)
    {
        return descending ? a > b : a < b;
    }

    static Built build(const storage::Box &b, SortKey sortKey, bool descending, Measure measure)
    {
        struct Keyed
        {
            Tag tag;
            Ref<T> record;
        };
        std::vector<Keyed> keyed;
        keyed.reserve(b.liveCount());
        // uint keys come first and carry no text key; they are never written,
        // so they never need a position search (a box holding them always rebuilds).
        for (const auto &[key, entry] : b.uintEntries()) {
            Ref<T> record = decodeEntry<T>(entry);
            keyed.push_back({{sortKey(*record), {}}, std::move(record)});
        }
        // Decoded in file order: the texts are read from the mapped file as they are decoded,
        // and in key order every page fault (with the pages the kernel maps around it) lands
        // somewhere else, so up to half the file was resident between two releases (150 MB of
        // a 237 MB store). In file order the pages come one after another and go back as we go.
        std::vector<const std::pair<const std::string, storage::BoxEntry> *> byOffset;
        byOffset.reserve(b.entries().size());
        for (const auto &item : b.entries())
            byOffset.push_back(&item);
        std::sort(byOffset.begin(), byOffset.end(),
                  [](const auto *x, const auto *y) { return x->second.offset < y->second.offset; });
        std::size_t decoded = 0;
        for (const auto *item : byOffset) {
            Ref<T> record = decodeEntry<T>(item->second);
            keyed.push_back({{sortKey(*record), item->first}, std::move(record)});
            if (++decoded % kReleaseEvery == 0)
                b.releaseResidentValues();
        }
        b.releaseResidentValues();
        // Ties in the store's key order (uint keys, which come first, have none and keep theirs).
        std::stable_sort(keyed.begin(), keyed.end(), [descending](const Keyed &x, const Keyed &y) {
            if (x.tag.sortKey != y.tag.sortKey)
                return sortsBefore(x.tag.sortKey, y.tag.sortKey, descending);
            return x.tag.key < y.tag.key;
        });
        Built built{&typeid(T), sortKey, descending, measure, 0, &b, b.generation(),
                    std::make_shared<RecordList<T>>(), {}};
        built.list->reserve(keyed.size());
        built.tags.reserve(keyed.size());
        for (auto &k : keyed) {
            if (measure)
                built.largest = std::max(built.largest, measure(*k.record));
            built.list->push_back(std::move(k.record));
            built.tags.push_back(k.tag);
        }
        return built;
    }

    bool patch(const storage::Box &b) const
    {
        if (!b.uintEntries().empty())
            return false;
        std::vector<const storage::BoxChange *> changes;
        if (!b.changesSince(m_generation, changes))
            return false;
        RecordList<T> &list = *m_list;
        // Beyond this many changes a rebuild costs no more.
        if (changes.size() > list.size() / 8 + 16)
            return false;

        // Old records of the changed keys: the decoded forms the box handed
        // over when it replaced or removed them.
        std::vector<std::size_t> removed;
        for (const storage::BoxChange *c : changes) {
            if (!c->oldDecoded)
                continue;
            auto slot = std::static_pointer_cast<const DecodedSlot>(c->oldDecoded);
            if (slot->type != &typeid(T))
                continue;
            const T *old = &static_cast<const DecodedRecord<T> *>(slot.get())->record;
            const std::int64_t key = m_sortKey(*old);
            auto first = std::lower_bound(m_tags.begin(), m_tags.end(), key,
                                          [this](const Tag &t, std::int64_t k) { return sortsBefore(t.sortKey, k); });
            for (auto it = first; it != m_tags.end() && it->sortKey == key; ++it) {
                const std::size_t i = static_cast<std::size_t>(it - m_tags.begin());
                if (list[i].get() == old) {
                    removed.push_back(i);
                    break;
                }
            }
        }
        std::sort(removed.begin(), removed.end());
        removed.erase(std::unique(removed.begin(), removed.end()), removed.end());

        // Current records of the changed keys, in list order.
        std::vector<std::string_view> keys;
        keys.reserve(changes.size());
        for (const storage::BoxChange *c : changes)
            keys.push_back(c->key);
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        struct Added
        {
            Tag tag;
            Ref<T> record;
        };
        std::vector<Added> added;
        for (std::string_view key : keys) {
            auto it = b.entries().find(key);
            if (it == b.entries().end())
                continue;
            Ref<T> record = decodeEntry<T>(it->second); // may throw: nothing changed yet
            if (m_measure)
                m_largest = std::max(m_largest, m_measure(*record));
            added.push_back({{m_sortKey(*record), it->first}, std::move(record)});
        }
        // Every old record of a changed key must have been found, or the
        // list would keep it (and its key view may dangle).
        if (list.size() - removed.size() + added.size() != b.liveCount())
            return false;
        std::sort(added.begin(), added.end(),
                  [this](const Added &x, const Added &y) { return before(x.tag, y.tag); });
        ListChange<T> change{m_change.version + 1, false, {}, {}};
        change.removed.reserve(removed.size());
        for (std::size_t i : removed)
            change.removed.push_back(list[i]);
        change.added.reserve(added.size());
        for (const Added &a : added)
            change.added.push_back(a.record);

        // A list someone else still holds is copied once; ours alone is
        // patched in place.
        if (m_list.use_count() > 1) {
            auto copy = std::make_shared<RecordList<T>>();
            copy->reserve(list.size() - removed.size() + added.size());
            std::size_t r = 0;
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (r < removed.size() && removed[r] == i)
                    ++r;
                else
                    copy->push_back(list[i]);
            }
            m_list = std::move(copy);
            eraseIndices(m_tags, removed);
        } else {
            eraseIndices(list, removed);
            eraseIndices(m_tags, removed);
        }
        insertSorted(*m_list, added);
        m_generation = b.generation();
        m_change = std::move(change);
        return true;
    }

    template <class V>
    static void eraseIndices(std::vector<V> &v, const std::vector<std::size_t> &sortedIndices)
    {
        if (sortedIndices.empty())
            return;
        std::size_t out = sortedIndices.front();
        std::size_t r = 0;
        for (std::size_t i = out; i < v.size(); ++i) {
            if (r < sortedIndices.size() && sortedIndices[r] == i) {
                ++r;
                continue;
            }
            v[out++] = std::move(v[i]);
        }
        v.resize(out);
    }

    template <class Added>
    void insertSorted(RecordList<T> &list, std::vector<Added> &added) const
    {
        if (added.empty())
            return;
        if (added.size() <= 8) {
            for (Added &a : added) {
                auto at = std::lower_bound(m_tags.begin(), m_tags.end(), a.tag,
                                           [this](const Tag &x, const Tag &y) { return before(x, y); });
                const auto i = at - m_tags.begin();
                m_tags.insert(at, a.tag);
                list.insert(list.begin() + i, std::move(a.record));
            }
            return;
        }
        // Many: one merge pass.
        RecordList<T> mergedList;
        std::vector<Tag> mergedTags;
        mergedList.reserve(list.size() + added.size());
        mergedTags.reserve(list.size() + added.size());
        std::size_t i = 0, j = 0;
        while (i < list.size() || j < added.size()) {
            if (j < added.size() && (i == list.size() || before(added[j].tag, m_tags[i]))) {
                mergedTags.push_back(added[j].tag);
                mergedList.push_back(std::move(added[j].record));
                ++j;
            } else {
                mergedTags.push_back(m_tags[i]);
                mergedList.push_back(std::move(list[i]));
                ++i;
            }
        }
        list = std::move(mergedList);
        m_tags = std::move(mergedTags);
    }

    StorageService &m_storage;
    std::string m_collection;
    SortKey m_sortKey;
    bool m_descending;
    Measure m_measure;
    mutable std::int64_t m_largest = 0;
    mutable ListChange<T> m_change;
    mutable std::shared_ptr<RecordList<T>> m_list;
    mutable std::vector<Tag> m_tags;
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
