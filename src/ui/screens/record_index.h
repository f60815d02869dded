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
        if (!m_byClient.built)
            m_byClient.build(*m_list, [](const T &t, auto &&add) { add(t.clientId); });
        return m_byClient.find(clientId);
    }

    // Jobs whose assignedCleanerIds hold that id (once per job, however often it is listed).
    std::span<const std::uint32_t> byCleaner(std::string_view cleanerId) const
        requires requires(const T &t) { t.assignedCleanerIds; }
    {
        if (!m_byCleaner.built)
            m_byCleaner.build(*m_list, [](const T &t, auto &&add) {
                for (const std::string &id : t.assignedCleanerIds)
                    add(id);
            });
        return m_byCleaner.find(cleanerId);
    }

    const Ref<T> &at(std::uint32_t position) const { return (*m_list)[position]; }

private:
    // Positions grouped by key in three flat arrays (a counting sort), so building costs one
    // hash lookup per key and no allocation per group.
    struct Groups
    {
        bool built = false;
        std::unordered_map<std::string_view, std::uint32_t> groupOf;
        std::vector<std::uint32_t> starts; // group g is positions[starts[g], starts[g + 1])
        std::vector<std::uint32_t> positions;

        template <class Keys>
        void build(const RecordList<T> &list, Keys keys)
        {
            std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs; // group, position
            pairs.reserve(list.size());
            groupOf.reserve(list.size() / 4 + 16);
            std::vector<std::uint32_t> counts;
            for (std::uint32_t i = 0; i < list.size(); ++i) {
                keys(*list[i], [&](std::string_view key) {
                    const auto [it, added] =
                        groupOf.try_emplace(key, static_cast<std::uint32_t>(counts.size()));
                    if (added)
                        counts.push_back(0);
                    // A key listed twice in one record counts once.
                    for (auto p = pairs.rbegin(); p != pairs.rend() && p->second == i; ++p)
                        if (p->first == it->second)
                            return;
                    pairs.emplace_back(it->second, i);
                    ++counts[it->second];
                });
            }
            starts.assign(counts.size() + 1, 0);
            for (std::size_t g = 0; g < counts.size(); ++g)
                starts[g + 1] = starts[g] + counts[g];
            positions.resize(pairs.size());
            std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
            for (const auto &[g, position] : pairs) // in list order, so each group stays sorted
                positions[next[g]++] = position;
            built = true;
        }

        std::span<const std::uint32_t> find(std::string_view key) const
        {
            const auto it = groupOf.find(key);
            if (it == groupOf.end())
                return {};
            return {positions.data() + starts[it->second], positions.data() + starts[it->second + 1]};
        }
    };

    ListRef<T> m_list;
    // Built lazily: a screen pays only for the lookups it makes. One event loop, no locks.
    mutable std::unordered_map<std::string_view, const T *> m_byId;
    mutable bool m_byIdBuilt = false;
    mutable Groups m_byClient, m_byCleaner;
};

} // namespace scrubline
