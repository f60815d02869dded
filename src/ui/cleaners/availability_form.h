// The weekly availability dialog of one cleaner: a row per weekday (Monday first) with whether
// they work that day and from when to when. A day left as it was keeps its stored entries
// exactly (several shifts written elsewhere included); a changed day becomes one entry.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <string>
#include <vector>

#include "models/models.h"
#include "ui/lists/map_list_model.h"

namespace scrubline {

class AppContainer;

class AvailabilityForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // Rows: day ("Monday"), works, start, end, error; in weekday order.
    Q_PROPERTY(MapListModel *days READ days CONSTANT)

public:
    explicit AvailabilityForm(QObject *parent = nullptr);
    explicit AvailabilityForm(AppContainer *container, QObject *parent = nullptr);

    MapListModel *days() { return m_model; }

    // Fills the rows from the stored cleaner; false when there is none.
    Q_INVOKABLE bool load(const QString &cleanerId);
    Q_INVOKABLE void setWorks(int day, bool works);
    Q_INVOKABLE void setStart(int day, const QString &text);
    Q_INVOKABLE void setEnd(int day, const QString &text);
    // Checks each working day ("HH:MM", start before end) and stores the week; false (errors on
    // the rows, or the reason on the snack bar) when it did not.
    Q_INVOKABLE bool save();

private:
    struct Day
    {
        bool works = false;
        QString start, end, error;
        bool changed = false;
    };
    void publish();

    AppContainer *m_container = nullptr;
    std::string m_cleanerId;
    std::array<Day, 7> m_days;
    MapListModel *m_model;
};

} // namespace scrubline
