// The Settings page's calendar card: the "Sync to Calendar" switch (asks for calendar access
// before it turns on) and the choice of the calendar, whose options it works out for the
// "Select Calendar" dialog.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <vector>

#include "services/calendar_service.h"

namespace scrubline {

class AppContainer;

class CalendarCardViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // The stored "calendar_sync_enabled".
    Q_PROPERTY(bool syncEnabled READ syncEnabled NOTIFY changed)
    // "Calendar selected" or "Tap to choose a calendar".
    Q_PROPERTY(QString calendarSubtitle READ calendarSubtitle NOTIFY changed)

public:
    explicit CalendarCardViewModel(QObject *parent = nullptr);
    // Tests pass their container.
    explicit CalendarCardViewModel(AppContainer &container, QObject *parent = nullptr);

    bool syncEnabled() const;
    QString calendarSubtitle() const;

    // On: only when calendar access is granted ("Calendar permission denied" otherwise). Off:
    // stored at once. changed() follows either way, so a switch bound to syncEnabled shows the
    // stored value again.
    Q_INVOKABLE void setSyncEnabled(bool on);
    // The writable calendars as dialog options (calendarChoiceRequested), or "No writable
    // calendars found".
    Q_INVOKABLE void chooseCalendar();
    // The dialog stored a choice: the subtitle reads the settings again.
    Q_INVOKABLE void calendarChosen(const QString &calendarId)
    {
        Q_UNUSED(calendarId);
        emit changed();
    }

    // One option per calendar, in order: {id, name ("Unnamed Calendar" when none), color
    // (#2196F3 when none), checked (the stored calendar)}.
    static QVariantList calendarOptions(const std::vector<Calendar> &calendars,
                                        const QString &storedId);

signals:
    void changed();
    void calendarChoiceRequested(const QVariantList &options);

private:
    AppContainer &m_container;
};

// The "Select Calendar" dialog's work: storing the chosen calendar.
class SelectCalendarViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QVariantList options READ options WRITE setOptions NOTIFY optionsChanged)
    // The row of the stored calendar (0 when none is checked): where the keyboard starts.
    Q_PROPERTY(int checkedIndex READ checkedIndex NOTIFY optionsChanged)

public:
    explicit SelectCalendarViewModel(QObject *parent = nullptr);
    explicit SelectCalendarViewModel(AppContainer &container, QObject *parent = nullptr);

    QVariantList options() const { return m_options; }
    void setOptions(const QVariantList &options);
    int checkedIndex() const;

    // Stores the option's calendar id and has the jobs written into it; false for an index out
    // of range or a failed write.
    Q_INVOKABLE bool choose(int index);

signals:
    void optionsChanged();
    void saved(const QString &calendarId);

private:
    AppContainer &m_container;
    QVariantList m_options;
};

} // namespace scrubline
