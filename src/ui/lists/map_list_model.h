// A small list model of named values per row, for short derived lists (information rows,
// figures, availability) whose delegates bind their roles as required properties.
#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace scrubline {

class MapListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    explicit MapListModel(QList<QByteArray> roleNames, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Each row holds one value per role, in role order. Equal rows change nothing.
    void setRows(QList<QVariantList> rows);
    const QList<QVariantList> &rows() const { return m_rows; }
    // The value of a role (by name) in a row; invalid when either is unknown.
    QVariant value(int row, const QByteArray &roleName) const;

signals:
    void countChanged();

private:
    QList<QByteArray> m_roleNames;
    QList<QVariantList> m_rows;
};

} // namespace scrubline
