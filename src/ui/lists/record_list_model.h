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
#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "models/record.h"
#include "services/background_work.h"
#include "services/record_cache.h"

namespace scrubline {

// Rows picked from a list in its order (`before`), brought up to date with one change of that list
// (a ListChange) instead of a new pass: rows of records taken out go, records put in that
// `belongs` go in at their place, and a record replaced by one with its id that falls on the same
// row changes that row (a status change keeps its row, and whatever the row shows, such as an
// open menu). `edits` hears of each step (removing/removed, inserting/inserted, changed). False,
// with the rows untouched, when a record taken out that belongs is not among them (the rows are
// not what the change starts from) or the change is large (a pass costs no more then).
template <class T, class Belongs, class Before, class Edits>
bool applyListChange(std::vector<Ref<T>> &rows, const ListChange<T> &change, Belongs belongs,
                     Before before, Edits &edits)
{
    constexpr std::size_t kMaxChanges = 64;
    if (change.whole || change.removed.size() + change.added.size() > kMaxChanges)
        return false;
    const auto less = [&](const Ref<T> &a, const Ref<T> &b) { return before(*a, *b); };
    // Where each record taken out is, checked before anything changes.
    std::vector<std::size_t> gone;
    for (const Ref<T> &r : change.removed) {
        const auto at = std::lower_bound(rows.begin(), rows.end(), r, less);
        if (at != rows.end() && at->get() == r.get()) {
            gone.push_back(static_cast<std::size_t>(at - rows.begin()));
        } else if (belongs(*r)) {
            return false;
        }
    }
    std::vector<const Ref<T> *> coming;
    for (const Ref<T> &a : change.added)
        if (belongs(*a))
            coming.push_back(&a);
    // A replacement that falls on its own row changes the row.
    for (std::size_t g = 0; g < gone.size(); ++g) {
        const std::size_t p = gone[g];
        for (auto c = coming.begin(); c != coming.end(); ++c) {
            const Ref<T> &a = **c;
            if (a->id != rows[p]->id)
                continue;
            const bool fits = (p == 0 || before(*rows[p - 1], *a)) &&
                              (p + 1 == rows.size() || before(*a, *rows[p + 1]));
            if (fits) {
                rows[p] = a;
                edits.changed(static_cast<int>(p));
                gone[g] = SIZE_MAX;
                coming.erase(c);
            }
            break;
        }
    }
    std::sort(gone.begin(), gone.end(), std::greater<>());
    for (std::size_t p : gone) {
        if (p == SIZE_MAX)
            continue;
        edits.removing(static_cast<int>(p));
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(p));
        edits.removed();
    }
    for (const Ref<T> *a : coming) {
        const auto at = std::upper_bound(rows.begin(), rows.end(), *a, less);
        const int row = static_cast<int>(at - rows.begin());
        edits.inserting(row);
        rows.insert(at, *a);
        edits.inserted();
    }
    return true;
}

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

    ~RecordListModel() override { release(std::move(m_rows)); }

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
        if (!applyDiff(Owned{next})) {
            adoptRows(std::move(next));
            return;
        }
        if (rowCount() != before)
            emit countChanged();
    }

    // The same, with the rows given as the elements of a list that lives for the call: a row
    // whose record is still the one shown costs no reference count, so a reload that changed
    // one job among 500,000 touches the others only to compare their addresses.
    void setRowsFrom(const std::vector<const Ref<T> *> &next)
    {
        const int before = rowCount();
        if (!applyDiff(Pointed{next})) {
            resetRowsFrom(next);
            return;
        }
        if (rowCount() != before)
            emit countChanged();
    }

    // The same when the caller knows no record shown stays (a filter moved from one status to
    // another): a reset, without looking for rows to keep.
    void resetRowsFrom(const std::vector<const Ref<T> *> &next)
    {
        adoptRows(copyOf(Pointed{next}, 0, next.size()));
    }

    // Takes the rows out (the model is empty after it), to be kept and handed back later.
    std::vector<Ref<T>> takeRows()
    {
        const int before = rowCount();
        beginResetModel();
        std::vector<Ref<T>> rows = std::move(m_rows);
        m_rows.clear();
        endResetModel();
        if (before != 0)
            emit countChanged();
        return rows;
    }

    // Shows these rows as they are (a reset, and no reference count touched): rows kept before,
    // or what a diff could not tell row by row.
    void adoptRows(std::vector<Ref<T>> rows)
    {
        const int before = rowCount();
        beginResetModel();
        std::vector<Ref<T>> old = std::exchange(m_rows, std::move(rows));
        endResetModel();
        release(std::move(old));
        if (rowCount() != before)
            emit countChanged();
    }

    // Applies one change of the list the rows come from (see applyListChange), as row removals,
    // insertions and changed rows. False, with nothing changed, when the rows are not what the
    // change starts from (or it is large): the caller builds them again.
    template <class Belongs, class Before>
    bool applyChange(const ListChange<T> &change, Belongs belongs, Before before)
    {
        struct Signals
        {
            RecordListModel &m;
            void removing(int row) { m.beginRemoveRows({}, row, row); }
            void removed() { m.endRemoveRows(); }
            void inserting(int row) { m.beginInsertRows({}, row, row); }
            void inserted() { m.endInsertRows(); }
            void changed(int row) { emit m.dataChanged(m.index(row), m.index(row)); }
        } signals_{*this};
        const int before_ = rowCount();
        if (!applyListChange(m_rows, change, belongs, before, signals_))
            return false;
        if (rowCount() != before_)
            emit countChanged();
        return true;
    }

private:
    using Range = std::pair<int, int>; // first, last (inclusive)

    // The two ways new rows arrive, read alike: the record's address, and its shared pointer for
    // the rows that are taken.
    struct Owned
    {
        const std::vector<Ref<T>> &rows;
        std::size_t size() const { return rows.size(); }
        const T *get(std::size_t i) const { return rows[i].get(); }
        const Ref<T> &ref(std::size_t i) const { return rows[i]; }
    };
    struct Pointed
    {
        const std::vector<const Ref<T> *> &rows;
        std::size_t size() const { return rows.size(); }
        const T *get(std::size_t i) const { return rows[i]->get(); }
        const Ref<T> &ref(std::size_t i) const { return *rows[i]; }
    };

    // Rows let go of: many go to a worker (see releaseInBackground), a few go at once.
    static void release(std::vector<Ref<T>> &&rows)
    {
        if (rows.size() >= kReleaseInBackground)
            releaseInBackground(std::move(rows));
        else
            rows.clear();
    }
    static constexpr std::size_t kReleaseInBackground = 4096;

    static void addToRanges(std::vector<Range> &ranges, int i)
    {
        if (!ranges.empty() && ranges.back().second == i - 1)
            ranges.back().second = i;
        else
            ranges.emplace_back(i, i);
    }

    template <class View>
    static std::vector<Ref<T>> copyOf(const View &next, std::size_t first, std::size_t end)
    {
        std::vector<Ref<T>> out;
        out.reserve(end - first);
        for (std::size_t i = first; i < end; ++i)
            out.push_back(next.ref(i));
        return out;
    }

    // False when the change is better told as a reset. The common changes are found by
    // walking both lists once, comparing record addresses (an unchanged record keeps its
    // object, and the rows hold theirs, so an address is never reused while compared): the
    // same rows with some copies changed (a holder reload), rows taken out (a longer search),
    // rows put back (a shorter one). Anything else is matched by id.
    template <class View>
    bool applyDiff(const View &next)
    {
        const Owned shown{m_rows};
        if (m_rows.empty() && next.size() == 0)
            return true;
        if (m_rows.empty()) {
            beginInsertRows({}, 0, static_cast<int>(next.size()) - 1);
            m_rows = copyOf(next, 0, next.size());
            endInsertRows();
            return true;
        }
        if (next.size() == 0) {
            beginRemoveRows({}, 0, rowCount() - 1);
            std::vector<Ref<T>> old = std::move(m_rows);
            m_rows.clear();
            endRemoveRows();
            release(std::move(old));
            return true;
        }
        if (m_rows.size() == next.size() && sameIds(next)) {
            applyChanges(next);
            return true;
        }
        std::vector<Range> ranges;
        switch (walk(shown, next, ranges)) {
        case Walk::Fits:
            removeRanges(ranges);
            return true;
        case Walk::TooScattered:
            return false;
        case Walk::NoFit:
            break;
        }
        ranges.clear();
        switch (walk(next, shown, ranges)) {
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
    template <class Longer, class Shorter>
    static Walk walk(const Longer &longer, const Shorter &shorter, std::vector<Range> &ranges)
    {
        if (shorter.size() > longer.size())
            return Walk::NoFit;
        std::size_t j = 0;
        for (std::size_t i = 0; i < longer.size(); ++i) {
            if (j < shorter.size() && longer.get(i) == shorter.get(j)) {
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

    template <class View>
    bool sameIds(const View &next) const
    {
        for (std::size_t i = 0; i < next.size(); ++i)
            if (m_rows[i].get() != next.get(i) && m_rows[i]->id != next.get(i)->id)
                return false;
        return true;
    }

    void removeRanges(const std::vector<Range> &ranges)
    {
        std::vector<Ref<T>> gone;
        for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) {
            beginRemoveRows({}, it->first, it->second);
            const auto first = m_rows.begin() + it->first, end = m_rows.begin() + it->second + 1;
            gone.insert(gone.end(), std::make_move_iterator(first), std::make_move_iterator(end));
            m_rows.erase(first, end);
            endRemoveRows();
        }
        release(std::move(gone));
    }

    template <class View>
    void insertRanges(const std::vector<Range> &ranges, const View &next)
    {
        for (const Range &range : ranges) {
            beginInsertRows({}, range.first, range.second);
            std::vector<Ref<T>> added = copyOf(next, static_cast<std::size_t>(range.first),
                                               static_cast<std::size_t>(range.second) + 1);
            m_rows.insert(m_rows.begin() + range.first, std::make_move_iterator(added.begin()),
                          std::make_move_iterator(added.end()));
            endInsertRows();
        }
    }

    // Same ids in the same rows: tell the copies that changed.
    template <class View>
    void applyChanges(const View &next)
    {
        std::vector<Range> changed;
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            if (m_rows[i].get() != next.get(i)) {
                m_rows[i] = next.ref(i);
                addToRanges(changed, static_cast<int>(i));
            }
        }
        for (const Range &range : changed)
            emit dataChanged(index(range.first), index(range.second));
    }

    // The general case: rows matched by record id.
    template <class View>
    bool applyByIds(const View &next)
    {
        // A filter moving to another status shares no record object with the rows shown: a
        // reset says it all, found by a pass over addresses without reading the records.
        {
            const bool nextShorter = next.size() < m_rows.size();
            std::unordered_set<const T *> shortObjects;
            shortObjects.reserve(nextShorter ? next.size() : m_rows.size());
            if (nextShorter)
                for (std::size_t i = 0; i < next.size(); ++i)
                    shortObjects.insert(next.get(i));
            else
                for (const auto &r : m_rows)
                    shortObjects.insert(r.get());
            bool shared = false;
            if (nextShorter)
                shared = std::any_of(m_rows.begin(), m_rows.end(), [&](const Ref<T> &r) {
                    return shortObjects.count(r.get()) > 0;
                });
            else
                for (std::size_t i = 0; i < next.size() && !shared; ++i)
                    shared = shortObjects.count(next.get(i)) > 0;
            if (!shared)
                return false;
        }
        std::unordered_set<std::string_view> nextIds, oldIds;
        nextIds.reserve(next.size());
        oldIds.reserve(m_rows.size());
        for (std::size_t i = 0; i < next.size(); ++i)
            if (!nextIds.insert(next.get(i)->id).second)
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
            if (!oldIds.count(next.get(j)->id)) {
                addToRanges(insertions, static_cast<int>(j));
                continue;
            }
            // The rows both lists hold must keep their order.
            if (k >= kept.size() || m_rows[kept[k]]->id != next.get(j)->id)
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
