// A list model over shared records, keyed by record id, that applies a new list as row-level
// removals, insertions and changes, so a view keeps its delegates and scroll position when one
// record changes in a long list. A change too scattered to describe in a few ranges, or one that
// reorders rows, falls back to a reset (a view only recreates its visible delegates then).
#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QtQml/qqmlregistration.h>

#include <algorithm>
#include <functional>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "models/record.h"

namespace scrubline {

class RecordListModelBase : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    using QAbstractListModel::QAbstractListModel;

    int count() const { return rowCount(); }
    // Every row's texts may have changed (a list they look up into was replaced).
    void refreshAll();

    // Diffs with more ranges than this reset the model instead.
    static constexpr int kMaxRanges = 64;

signals:
    void countChanged();
};

// Rows are Ref<T>; role values come from `rowData(record, role)`; roles are named in order
// starting at Qt::UserRole + 1.
template <class T>
class RecordListModel : public RecordListModelBase
{
public:
    using RowData = std::function<QVariant(const T &, int role)>;

    RecordListModel(QList<QByteArray> roleNames, RowData rowData, QObject *parent = nullptr)
        : RecordListModelBase(parent), m_rowData(std::move(rowData))
    {
        for (int i = 0; i < roleNames.size(); ++i)
            m_roleNames.insert(Qt::UserRole + 1 + i, roleNames[i]);
    }

    // Role number of a name, for rowData switches.
    static constexpr int role(int index) { return Qt::UserRole + 1 + index; }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
            return {};
        return m_rowData(*m_rows[static_cast<std::size_t>(index.row())], role);
    }

    QHash<int, QByteArray> roleNames() const override { return m_roleNames; }

    const std::vector<Ref<T>> &rows() const { return m_rows; }
    const T *at(int row) const
    {
        return row >= 0 && row < rowCount() ? m_rows[static_cast<std::size_t>(row)].get() : nullptr;
    }
    int indexOf(std::string_view id) const
    {
        for (std::size_t i = 0; i < m_rows.size(); ++i)
            if (m_rows[i]->id == id)
                return static_cast<int>(i);
        return -1;
    }

    // Replaces the rows. Records that keep their id keep their row; a record whose object
    // changed (same id, new copy) gets dataChanged.
    void setRows(std::vector<Ref<T>> next)
    {
        const int before = rowCount();
        if (!applyDiff(next)) {
            beginResetModel();
            m_rows = std::move(next);
            endResetModel();
        }
        if (rowCount() != before)
            emit countChanged();
    }

private:
    using Range = std::pair<int, int>; // first, last (inclusive)

    static void addToRanges(std::vector<Range> &ranges, int i)
    {
        if (!ranges.empty() && ranges.back().second == i - 1)
            ranges.back().second = i;
        else
            ranges.emplace_back(i, i);
    }

    // False when the change is better told as a reset. The common changes are found by
    // walking both lists once, comparing record pointers (an unchanged record keeps its object):
    // the same rows with some copies changed (a holder reload), rows taken out (a longer
    // search), rows put back (a shorter one). Anything else is matched by id.
    bool applyDiff(std::vector<Ref<T>> &next)
    {
        if (m_rows.empty() && next.empty())
            return true;
        if (m_rows.empty()) {
            beginInsertRows({}, 0, static_cast<int>(next.size()) - 1);
            m_rows = std::move(next);
            endInsertRows();
            return true;
        }
        if (next.empty()) {
            beginRemoveRows({}, 0, rowCount() - 1);
            m_rows.clear();
            endRemoveRows();
            return true;
        }
        if (m_rows.size() == next.size() && sameIds(next)) {
            applyChanges(next);
            return true;
        }
        std::vector<Range> ranges;
        switch (walk(m_rows, next, ranges)) {
        case Walk::Fits:
            removeRanges(ranges);
            return true;
        case Walk::TooScattered:
            return false;
        case Walk::NoFit:
            break;
        }
        ranges.clear();
        switch (walk(next, m_rows, ranges)) {
        case Walk::Fits:
            insertRanges(ranges, next);
            return true;
        case Walk::TooScattered:
            return false;
        case Walk::NoFit:
            break;
        }
        return applyByIds(next);
    }

    enum class Walk { Fits, TooScattered, NoFit };

    // Whether `shorter` is `longer` with some rows left out (same objects, same order); the
    // left-out rows of `longer` go to `ranges`.
    static Walk walk(const std::vector<Ref<T>> &longer, const std::vector<Ref<T>> &shorter,
                     std::vector<Range> &ranges)
    {
        if (shorter.size() > longer.size())
            return Walk::NoFit;
        std::size_t j = 0;
        for (std::size_t i = 0; i < longer.size(); ++i) {
            if (j < shorter.size() && longer[i] == shorter[j]) {
                ++j;
                continue;
            }
            addToRanges(ranges, static_cast<int>(i));
            if (static_cast<int>(ranges.size()) > kMaxRanges)
                return j == 0 && i < 2 * static_cast<std::size_t>(kMaxRanges) ? Walk::NoFit
                                                                               : Walk::TooScattered;
        }
        return j == shorter.size() ? Walk::Fits : Walk::NoFit;
    }

    bool sameIds(const std::vector<Ref<T>> &next) const
    {
        for (std::size_t i = 0; i < next.size(); ++i)
            if (m_rows[i] != next[i] && m_rows[i]->id != next[i]->id)
                return false;
        return true;
    }

    void removeRanges(const std::vector<Range> &ranges)
    {
        for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) {
            beginRemoveRows({}, it->first, it->second);
            m_rows.erase(m_rows.begin() + it->first, m_rows.begin() + it->second + 1);
            endRemoveRows();
        }
    }

    void insertRanges(const std::vector<Range> &ranges, const std::vector<Ref<T>> &next)
    {
        for (const Range &range : ranges) {
            beginInsertRows({}, range.first, range.second);
            m_rows.insert(m_rows.begin() + range.first, next.begin() + range.first,
                          next.begin() + range.second + 1);
            endInsertRows();
        }
    }

    // Same ids in the same rows: tell the copies that changed.
    void applyChanges(const std::vector<Ref<T>> &next)
    {
        std::vector<Range> changed;
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            if (m_rows[i] != next[i]) {
                m_rows[i] = next[i];
                addToRanges(changed, static_cast<int>(i));
            }
        }
        for (const Range &range : changed)
            emit dataChanged(index(range.first), index(range.second));
    }

    // The general case: rows matched by record id.
    bool applyByIds(std::vector<Ref<T>> &next)
    {
        // A filter moving to another status shares no record object with the rows shown: a
        // reset says it all, found by a pass over pointers without reading the records.
        {
            const bool nextShorter = next.size() < m_rows.size();
            const auto &shortRows = nextShorter ? next : m_rows;
            const auto &longRows = nextShorter ? m_rows : next;
            std::unordered_set<const T *> shortObjects;
            shortObjects.reserve(shortRows.size());
            for (const auto &r : shortRows)
                shortObjects.insert(r.get());
            if (std::none_of(longRows.begin(), longRows.end(),
                             [&](const Ref<T> &r) { return shortObjects.count(r.get()) > 0; }))
                return false;
        }
        std::unordered_set<std::string_view> nextIds, oldIds;
        nextIds.reserve(next.size());
        oldIds.reserve(m_rows.size());
        for (const auto &r : next)
            if (!nextIds.insert(r->id).second)
                return false; // a repeated id has no row of its own
        for (const auto &r : m_rows)
            if (!oldIds.insert(r->id).second)
                return false;

        std::vector<Range> removals, insertions;
        std::vector<std::size_t> kept; // indexes into m_rows that stay
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            if (nextIds.count(m_rows[i]->id))
                kept.push_back(i);
            else
                addToRanges(removals, static_cast<int>(i));
        }
        std::size_t k = 0;
        for (std::size_t j = 0; j < next.size(); ++j) {
            if (!oldIds.count(next[j]->id)) {
                addToRanges(insertions, static_cast<int>(j));
                continue;
            }
            // The rows both lists hold must keep their order.
            if (k >= kept.size() || m_rows[kept[k]]->id != next[j]->id)
                return false;
            ++k;
        }
        if (static_cast<int>(removals.size() + insertions.size()) > kMaxRanges)
            return false;

        removeRanges(removals);
        insertRanges(insertions, next);
        applyChanges(next); // same ids, same order now
        return true;
    }

    std::vector<Ref<T>> m_rows;
    RowData m_rowData;
    QHash<int, QByteArray> m_roleNames;
};

} // namespace scrubline
