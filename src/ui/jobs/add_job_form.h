// The schedule-job dialog's inputs over the clients and properties as they were when it opened.
// "Schedule" writes the job through the job holder itself; a failure is shown on the snack bar
// and keeps the dialog open, a success emits saved() for the opener and closes it. load(jobId)
// makes it the edit dialog of that job: its client and property stay, the rest and the notes
// can change, and clashText warns of its cleaners' other jobs at the new time.
#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <utility>

#include "models/models.h"
#include "ui/jobs/repeat_form.h"
#include "ui/lists/map_list_model.h"
#include "ui/lists/record_index.h"

namespace scrubline {

class AppContainer;

class AddJobForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // {text: fullName, value: id} in the clients list's order.
    // It follows the clients list (opened while it was still being read, or changed since); the
    // chosen client stays chosen while it exists.
    Q_PROPERTY(QVariantList clients READ clients NOTIFY clientsChanged)
    // Index into clients, -1 for none; choosing a client clears the property.
    Q_PROPERTY(int clientIndex READ clientIndex WRITE setClientIndex NOTIFY clientChanged)
    // Rows text (name) and value (id): the chosen client's properties, in the properties list's
    // order. One model object for the dialog's life: a combo box given a new model selects its
    // first entry by itself, which would show a property the form has not chosen.
    Q_PROPERTY(MapListModel *properties READ properties CONSTANT)
    Q_PROPERTY(int propertyIndex READ propertyIndex WRITE setPropertyIndex NOTIFY propertyChanged)
    // The eight service types by identifier; serviceType indexes them (standardClean at first).
    Q_PROPERTY(QStringList serviceTypeOptions READ serviceTypeOptions CONSTANT)
    Q_PROPERTY(int serviceType READ serviceType WRITE setServiceType NOTIFY serviceTypeChanged)
    // "Date: 2025-03-15"; the date and the picker's range as "yyyy-MM-dd".
    Q_PROPERTY(QString dateText READ dateText NOTIFY dateChanged)
    Q_PROPERTY(QString dateIso READ dateIso WRITE setDateIso NOTIFY dateChanged)
    Q_PROPERTY(QString firstDateIso READ firstDateIso CONSTANT)
    Q_PROPERTY(QString lastDateIso READ lastDateIso CONSTANT)
    // Taken exactly as typed.
    Q_PROPERTY(QString timeSlot READ timeSlot WRITE setTimeSlot NOTIFY timeSlotChanged)
    // 0.5 to 8 in steps of 0.5; "2.0h".
    Q_PROPERTY(double hours READ hours WRITE setHours NOTIFY hoursChanged)
    Q_PROPERTY(double minHours READ minHours CONSTANT)
    Q_PROPERTY(double maxHours READ maxHours CONSTANT)
    Q_PROPERTY(double hoursStep READ hoursStep CONSTANT)
    Q_PROPERTY(QString hoursText READ hoursText NOTIFY hoursChanged)
    Q_PROPERTY(bool canSchedule READ canSchedule NOTIFY propertyChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY loaded)
    Q_PROPERTY(QString clientNotes MEMBER m_clientNotes NOTIFY notesChanged)
    Q_PROPERTY(QString internalNotes MEMBER m_internalNotes NOTIFY notesChanged)
    // A new job can repeat (the choices are worded for its date).
    Q_PROPERTY(RepeatForm *repeat READ repeat CONSTANT)
    // The edited job is a visit of a series: saving asks whether the following visits change too.
    Q_PROPERTY(bool isVisit READ isVisit NOTIFY loaded)
    // One line per clash of the edited job's cleaners at its time; empty when there is none.
    Q_PROPERTY(QString clashText READ clashText NOTIFY clashChanged)

public:
    static constexpr double kMinHours = 0.5;
    static constexpr double kMaxHours = 8.0;
    static constexpr double kHoursStep = 0.5;

    explicit AddJobForm(QObject *parent = nullptr);
    explicit AddJobForm(AppContainer &container, QObject *parent = nullptr);

    QVariantList clients() const { return m_clientChoices; }
    int clientIndex() const { return m_clientIndex; }
    void setClientIndex(int index);
    MapListModel *properties() { return m_propertyChoices; }
    int propertyIndex() const { return m_propertyIndex; }
    void setPropertyIndex(int index);
    QStringList serviceTypeOptions() const;
    int serviceType() const { return static_cast<int>(m_serviceType); }
    void setServiceType(int index);
    QString dateText() const;
    QString dateIso() const { return m_date.toString(Qt::ISODate); }
    // An unreadable text changes nothing.
    void setDateIso(const QString &iso);
    QString firstDateIso() const { return m_firstDate.toString(Qt::ISODate); }
    QString lastDateIso() const { return m_lastDate.toString(Qt::ISODate); }
    QString timeSlot() const { return m_timeSlot; }
    void setTimeSlot(const QString &text);
    double hours() const { return m_hours; }
    // Snapped to the nearest step inside the range.
    void setHours(double hours);
    double minHours() const { return kMinHours; }
    double maxHours() const { return kMaxHours; }
    double hoursStep() const { return kHoursStep; }
    QString hoursText() const;
    bool canSchedule() const { return m_clientIndex >= 0 && m_propertyIndex >= 0; }
    bool editing() const { return !m_editId.empty(); }
    RepeatForm *repeat() { return m_repeat; }
    bool isVisit() const { return m_isVisit; }
    QString clashText() const;

    // Fills the inputs from the stored job; false (and nothing changed) when there is none.
    Q_INVOKABLE bool load(const QString &jobId);

    QDate date() const { return m_date; }
    // The moment stored as the job's scheduledDate: the date at the time that starts the time
    // slot ("09:00-11:00" -> 09:00), else at local midnight.
    Stamp scheduledDate() const;
    // "H:MM" or "HH:MM" at the start of a slot (leading blanks allowed), as a valid time of day.
    static std::optional<std::pair<int, int>> slotStart(const QString &slot);

    // Writes the job (a new one that repeats: its series and the visits of the coming weeks);
    // false (and a snack-bar message when the write failed) when it did not. For a visit,
    // kThisAndFollowing carries the change to the visits after it (a new series from here).
    enum Scope { kThisVisit = 0, kThisAndFollowing = 1 };
    Q_INVOKABLE bool save(int scope = kThisVisit);

signals:
    void clientsChanged();
    void clientChanged();
    void propertyChanged();
    void serviceTypeChanged();
    void dateChanged();
    void timeSlotChanged();
    void hoursChanged();
    void loaded();
    void notesChanged();
    void clashChanged();
    // After the job was written: the values it was written with (the date as a local stamp).
    void saved(const QString &clientId, const QString &propertyId, int serviceType,
               const QString &scheduledDate, const QString &timeSlot, double estimatedHours);

private:
    AppContainer &m_container;
    void fillPropertyChoices();
    void followProperties();
    void followClients();
    ListRef<Client> m_clientList;
    ListRef<Property> m_propertyList;
    QVariantList m_clientChoices;
    MapListModel *m_propertyChoices;
    std::vector<std::string> m_propertyIds; // beside m_propertyChoices
    RepeatForm *m_repeat;
    bool m_isVisit = false;
    int m_clientIndex = -1;
    int m_propertyIndex = -1;
    ServiceType m_serviceType = ServiceType::standardClean;
    QDate m_today;
    QDate m_firstDate;
    QDate m_lastDate;
    QDate m_date;
    QString m_timeSlot = QStringLiteral("09:00-11:00");
    double m_hours = 2.0;
    std::string m_editId;
    QString m_clientNotes, m_internalNotes;
};

} // namespace scrubline
