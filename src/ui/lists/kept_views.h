// The rows of a few views of a holder's list (what one filter picks, in list order), kept while
// another view is shown or the screen is closed, and brought up to date from each change of the
// list (applyListChange), so choosing a view again or opening the screen again takes its rows as
// they are instead of a pass over the list. A view that cannot be brought up to date (the list
// was read again) is let go; so are the oldest beyond four. Each view holds one reference per row.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QObject>

#include "models/record.h"
#include "services/background_work.h"
#include "providers/list_holders.h"
#include "ui/lists/record_list_model.h"

namespace scrubline {

template <class T, class Key>
struct KeptView
{
    Key key;
    std::function<bool(const T &)> shows; // what the view picks
    std::uint64_t version = 0;            // the holder's list the rows are of
    std::vector<Ref<T>> rows;
};

template <class T, class Key, class Holder>
class KeptViews
{
public:
    using View = KeptView<T, Key>;
    using Before = bool (*)(const T &, const T &);

    explicit KeptViews(Before before) : m_before(before) {}
    ~KeptViews()
    {
        QObject::disconnect(m_changed);
        QObject::disconnect(m_gone);
    }

    void keep(Holder &holder, View view)
    {
        follow(holder);
        drop([&](const View &v) { return v.key == view.key; });
        m_views.push_back(std::move(view));
        if (m_views.size() > kViews) {
            releaseInBackground(std::move(m_views.front().rows));
            m_views.erase(m_views.begin());
        }
    }

    // The rows of the view, when it is kept and up to date with the holder's list.
    std::optional<std::vector<Ref<T>>> take(const Holder &holder, const Key &key)
    {
        if (&holder != m_holder)
            return std::nullopt;
        for (auto it = m_views.begin(); it != m_views.end(); ++it) {
            if (!(it->key == key))
                continue;
            std::optional<std::vector<Ref<T>>> rows;
            if (it->version == holder.version())
                rows = std::move(it->rows);
            else
                releaseInBackground(std::move(it->rows));
            m_views.erase(it);
            return rows;
        }
        return std::nullopt;
    }

private:
    static constexpr std::size_t kViews = 4;

    template <class Pred>
    void drop(Pred pred)
    {
        for (auto it = m_views.begin(); it != m_views.end();) {
            if (pred(*it)) {
                releaseInBackground(std::move(it->rows));
                it = m_views.erase(it);
            } else {
                ++it;
            }
        }
    }

    void follow(Holder &holder)
    {
        if (&holder == m_holder)
            return;
        QObject::disconnect(m_changed);
        QObject::disconnect(m_gone);
        drop([](const View &) { return true; });
        m_holder = &holder;
        m_changed = QObject::connect(&holder, &ListHolderBase::changed, &holder,
                                     [this, &holder] { bringUpToDate(holder); });
        m_gone = QObject::connect(&holder, &QObject::destroyed, [this] {
            drop([](const View &) { return true; });
            m_holder = nullptr;
        });
    }

    void bringUpToDate(const Holder &holder)
    {
        struct NoEdits
        {
            void removing(int) {}
            void removed() {}
            void inserting(int) {}
            void inserted() {}
            void changed(int) {}
        } none;
        const ListChange<T> *change = holder.lastChange();
        drop([&](View &v) {
            if (!change || v.version != holder.previousVersion() ||
                !applyListChange(v.rows, *change, v.shows, m_before, none))
                return true;
            v.version = holder.version();
            return false;
        });
    }

    Before m_before;
    const Holder *m_holder = nullptr;
    QMetaObject::Connection m_changed;
    QMetaObject::Connection m_gone;
    std::vector<View> m_views;
};

} // namespace scrubline
