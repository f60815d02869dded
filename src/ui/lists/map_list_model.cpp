/*
 * Serves rows of plain values to views, where a value's position in its row decides its role.
 * Roles are numbered from Qt::UserRole + 1 in the order of the names given at construction, and
 * data() reverses that numbering. setRows() announces no more than it must: nothing for equal
 * rows, single rows when the length stays, otherwise a reset.
 */
#include "map_list_model.h"

namespace scrubline {

MapListModel::MapListModel(QList<QByteArray> roleNames, QObject *parent)
    : QAbstractListModel(parent), m_roleNames(std::move(roleNames))
{
}

int MapListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant MapListModel::data(const QModelIndex &index, int role) const
{
    // Qt::UserRole + 2 gives column 1, while built-in roles such as Qt::DisplayRole come out
    // negative and get an invalid value.
    const int column = role - Qt::UserRole - 1;
    if (!index.isValid() || index.row() >= m_rows.size() || column < 0 ||
        column >= m_roleNames.size())
        return {};
    return m_rows[index.row()].value(column);
}

QHash<int, QByteArray> MapListModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (int i = 0; i < m_roleNames.size(); ++i)
        names.insert(Qt::UserRole + 1 + i, m_roleNames[i]);
    return names;
}

void MapListModel::setRows(QList<QVariantList> rows)
{
    if (rows == m_rows)
        return;
    const int before = static_cast<int>(m_rows.size());
    if (rows.size() == m_rows.size()) {
        // Same shape: change the rows in place so delegates stay.
        for (int i = 0; i < rows.size(); ++i) {
            if (rows[i] != m_rows[i]) {
                m_rows[i] = rows[i];
                emit dataChanged(index(i), index(i));
            }
        }
        return;
    }
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    if (m_rows.size() != before)
        emit countChanged();
}

QVariant MapListModel::value(int row, const QByteArray &roleName) const
{
    const int column = static_cast<int>(m_roleNames.indexOf(roleName));
    if (row < 0 || row >= m_rows.size() || column < 0)
        return {};
    return m_rows[row].value(column);
}

} // namespace scrubline
