// Records by id over one published list of a holder, built on first use and shared by every
// screen that asks for the same list object. A holder publishes a new list object on every
// reload, so an index is never stale; it keeps its list alive, because it points into the
// records.
//
// Records by owner (a client's jobs, a cleaner's jobs) are not indexed: measured on 500,000 jobs,
// grouping them all costs about ten times one pass that picks one owner's records (hash lookups
// against sequential compares), and the first page opened after any job change would pay it.
// Pages pick their records with select() and do so again only when that list changes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "models/models.h"

namespace scrubline {

template <class T>
using ListRef = std::shared_ptr<const RecordList<T>>;

template <class T>
class RecordIndex
{
public:
    explicit RecordIndex(ListRef<T> list) : m_list(std::move(list))
    {
        if (!m_list)
            m_list = std::make_shared<const RecordList<T>>();
    }

    // The index of this exact list object: the last one built when it is the same list.
    static std::shared_ptr<const RecordIndex> of(const ListRef<T> &list)
    {
        static std::shared_ptr<const RecordIndex> last;
        if (!last || last->m_list != list || !list)
            last = std::make_shared<const RecordIndex>(list);
        return last;
    }

    const RecordList<T> &list() const { return *m_list; }
    const ListRef<T> &listRef() const { return m_list; }

    // The first record with that id, or null.
    const T *byId(std::string_view id) const
    {
        if (!m_byIdBuilt) {
            m_byId.reserve(m_list->size());
            for (const auto &r : *m_list)
                m_byId.try_emplace(r->id, r.get());
            m_byIdBuilt = true;
        }
        const auto it = m_byId.find(id);
        return it == m_byId.end() ? nullptr : it->second;
    }

    const Ref<T> &at(std::size_t position) const { return (*m_list)[position]; }

private:
    ListRef<T> m_list;
    // Built lazily: a screen pays only for the lookups it makes. One event loop, no locks.
    mutable std::unordered_map<std::string_view, const T *> m_byId;
    mutable bool m_byIdBuilt = false;
};

// The records of a list that pass, in list order.
template <class T, class Pred>
std::vector<Ref<T>> select(const RecordList<T> &list, Pred pred)
{
    std::vector<Ref<T>> out;
    for (const auto &r : list)
        if (pred(*r))
            out.push_back(r);
    return out;
}

// The first record with that id in list order, or null; for one lookup a pass beats an index.
template <class T>
Ref<T> findById(const RecordList<T> &list, std::string_view id)
{
    for (const auto &r : list)
        if (r->id == id)
            return r;
    return nullptr;
}

// A record's parts (invoice lines, checklist tasks) by their order field; equal orders keep
// their stored order.
template <class Part>
std::vector<const Part *> byOrder(const std::vector<Part> &parts)
{
    std::vector<const Part *> out;
    out.reserve(parts.size());
    for (const Part &p : parts)
        out.push_back(&p);
    std::stable_sort(out.begin(), out.end(),
                     [](const Part *a, const Part *b) { return a->order < b->order; });
    return out;
}

} // namespace scrubline
