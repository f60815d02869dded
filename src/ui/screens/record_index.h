// Lookups over one published list of a holder, built on first use and shared by every screen
// that asks for the same list object: records by id, and jobs, properties and invoices grouped by
// owner. A holder publishes a new list object on every reload, so an index is never stale; it
// keeps its list alive, because it points into the records.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "models/models.h"

namespace scrubline {

template <class T>
using ListRef = std::shared_ptr<const RecordList<T>>;

// Positions into the list, in list order.
using Positions = std::vector<std::uint32_t>;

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

    // Records whose clientId is that id (jobs, properties, invoices).
    std::span<const std::uint32_t> byClient(std::string_view clientId) const
        requires requires(const T &t) { t.clientId; }
    {
        if (!m_byClientBuilt) {
            for (std::uint32_t i = 0; i < m_list->size(); ++i)
                m_byClient[(*m_list)[i]->clientId].push_back(i);
            m_byClientBuilt = true;
        }
        return positions(m_byClient, clientId);
    }

    // Jobs whose assignedCleanerIds hold that id (once per job, however often it is listed).
    std::span<const std::uint32_t> byCleaner(std::string_view cleanerId) const
        requires requires(const T &t) { t.assignedCleanerIds; }
    {
        if (!m_byCleanerBuilt) {
            for (std::uint32_t i = 0; i < m_list->size(); ++i) {
                for (const std::string &id : (*m_list)[i]->assignedCleanerIds) {
                    Positions &p = m_byCleaner[id];
                    if (p.empty() || p.back() != i)
                        p.push_back(i);
                }
            }
            m_byCleanerBuilt = true;
        }
        return positions(m_byCleaner, cleanerId);
    }

    const Ref<T> &at(std::uint32_t position) const { return (*m_list)[position]; }

private:
    using Groups = std::unordered_map<std::string_view, Positions>;

    static std::span<const std::uint32_t> positions(const Groups &groups, std::string_view key)
    {
        const auto it = groups.find(key);
        if (it == groups.end())
            return {};
        return it->second;
    }

    ListRef<T> m_list;
    // Built lazily: a screen pays only for the lookups it makes. One event loop, no locks.
    mutable std::unordered_map<std::string_view, const T *> m_byId;
    mutable Groups m_byClient, m_byCleaner;
    mutable bool m_byIdBuilt = false, m_byClientBuilt = false, m_byCleanerBuilt = false;
};

} // namespace scrubline
