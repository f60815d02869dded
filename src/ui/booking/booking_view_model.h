// The "Book" section's five-step form: client, one of the client's properties, an active
// catalog service, date and start time, special instructions; the summary; and the submit that
// writes the job, reloads the job list and hands the confirmation page its values.
#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string>

#include "core/time/clock.h"
#include "models/models.h"
#include "ui/jobs/repeat_form.h"
#include "ui/lists/map_list_model.h"

namespace scrubline {

class AppContainer;
class ClientListNotifier;
class PropertyListNotifier;
class ServiceCatalogNotifier;

class BookingViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool hasClients READ hasClients NOTIFY clientsChanged)
    // Drop-down entries {text: full name, value: client id}, in the client list's order.
    Q_PROPERTY(QVariantList clients READ clients NOTIFY clientsChanged)
    // -1 while no client is chosen.
    Q_PROPERTY(int clientIndex READ clientIndex NOTIFY formChanged)
    Q_PROPERTY(bool hasClient READ hasClient NOTIFY formChanged)
    // The chosen client's properties {text: "name — street", value: property id}.
    Q_PROPERTY(QVariantList properties READ properties NOTIFY propertiesChanged)
    Q_PROPERTY(bool hasProperties READ hasProperties NOTIFY propertiesChanged)
    Q_PROPERTY(int propertyIndex READ propertyIndex NOTIFY formChanged)
    // Active catalog entries: serviceId, name, description, priceText ("$120"), hoursText
    // ("2.0h"), selected.
    Q_PROPERTY(MapListModel *services READ services CONSTANT)
    Q_PROPERTY(bool hasServices READ hasServices NOTIFY servicesChanged)
    // The date as "Sat, Mar 15, 2025" and as "yyyy-MM-dd" for the date picker.
    Q_PROPERTY(QString dateText READ dateText NOTIFY formChanged)
    Q_PROPERTY(QString dateIso READ dateIso NOTIFY formChanged)
    Q_PROPERTY(int startHour READ startHour NOTIFY formChanged)
    Q_PROPERTY(int startMinute READ startMinute NOTIFY formChanged)
    // "9:00 AM".
    Q_PROPERTY(QString startTimeText READ startTimeText NOTIFY formChanged)
    // Kept exactly as typed.
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY notesChanged)
    // The summary, shown while a service is chosen.
    Q_PROPERTY(bool showSummary READ showSummary NOTIFY formChanged)
    Q_PROPERTY(QString summaryService READ summaryService NOTIFY formChanged)
    Q_PROPERTY(QString summaryDate READ dateText NOTIFY formChanged)
    Q_PROPERTY(QString summaryTime READ summaryTime NOTIFY formChanged)
    Q_PROPERTY(QString summaryDuration READ summaryDuration NOTIFY formChanged)
    Q_PROPERTY(QString summaryPrice READ summaryPrice NOTIFY formChanged)
    // How the cleaning repeats; worded for the chosen day.
    Q_PROPERTY(RepeatForm *repeat READ repeat CONSTANT)
    Q_PROPERTY(bool submitting READ submitting NOTIFY formChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY formChanged)

public:
    explicit BookingViewModel(QObject *parent = nullptr);
    BookingViewModel(AppContainer &container, const Clock &clock, QObject *parent = nullptr);
    ~BookingViewModel() override;

    bool hasClients() const { return !m_clients.isEmpty(); }
    QVariantList clients() const { return m_clients; }
    int clientIndex() const { return m_clientIndex; }
    bool hasClient() const { return m_clientIndex >= 0; }
    QVariantList properties() const { return m_properties; }
    bool hasProperties() const { return !m_properties.isEmpty(); }
    int propertyIndex() const { return m_propertyIndex; }
    MapListModel *services() { return m_services; }
    bool hasServices() const { return m_services->rowCount() > 0; }
    QString dateText() const;
    QString dateIso() const { return m_date.toString(Qt::ISODate); }
    int startHour() const { return m_hour; }
    int startMinute() const { return m_minute; }
    QString startTimeText() const;
    QString notes() const { return m_notes; }
    void setNotes(const QString &notes);
    bool showSummary() const { return m_service.has_value(); }
    QString summaryService() const;
    QString summaryTime() const;
    QString summaryDuration() const;
    QString summaryPrice() const;
    RepeatForm *repeat() { return m_repeat; }
    bool submitting() const { return m_submitting; }
    bool canSubmit() const;

    QDate date() const { return m_date; }
    // The moment stored as the job's scheduledDate: the chosen day at the start time, local.
    Stamp scheduledDate() const;

    // Index into clients; another client clears the property.
    Q_INVOKABLE void selectClient(int index);
    Q_INVOKABLE void selectProperty(int index);
    // Index into services.
    Q_INVOKABLE void selectService(int index);
    // A picked day ("yyyy-MM-dd"); anything else changes nothing.
    Q_INVOKABLE void setDateIso(const QString &iso);
    Q_INVOKABLE void setStartTime(int hour, int minute);
    // The date picker's range: today and the day 365 days from now, read when it opens.
    Q_INVOKABLE QString firstPickableIso() const;
    Q_INVOKABLE QString lastPickableIso() const;

    // Writes the job (or, when it repeats, the series and its visits of the coming weeks),
    // reloads the job list and emits booked() with the first visit. Without client, property and
    // service, or while a submit runs, it does nothing. A failed write leaves every entry as
    // it was and shows the reason in a snack-bar message.
    Q_INVOKABLE void submit();

    // Catalog name to ServiceType: the first keyword the lower-cased name contains.
    static ServiceType mapToServiceType(const QString &name);
    // "HH:MM-HH:MM": the start, then the start plus the duration rounded to the nearest
    // minute; the end hour runs past 24 rather than wrapping.
    static QString timeSlot(int hour, int minute, double hours);
    // "HH:MM", each part padded to two digits.
    static QString formatTime(int hour, int minute);

signals:
    void clientsChanged();
    void propertiesChanged();
    void servicesChanged();
    void formChanged();
    void notesChanged();
    // The confirmation page's properties: jobJson (the created job's JSON text), serviceName,
    // price (the catalog price at booking time), and repeatText ("Every week on Monday · 12
    // visits booked ahead") when it repeats.
    void booked(const QVariantMap &pageProperties);

private:
    void rebuildClients();
    void rebuildProperties();
    void rebuildServices();
    QDate today() const;

    ClientListNotifier *m_clientHolder;
    PropertyListNotifier *m_propertyHolder;
    ServiceCatalogNotifier *m_catalogHolder;
    AppContainer &m_container;
    const Clock &m_clock;

    QVariantList m_clients;
    QVariantList m_properties;
    MapListModel *m_services;
    std::vector<Ref<CatalogService>> m_activeServices;

    std::string m_clientId;
    std::string m_propertyId;
    int m_clientIndex = -1;
    int m_propertyIndex = -1;
    std::optional<CatalogService> m_service;
    QDate m_date;
    int m_hour = 9;
    int m_minute = 0;
    QString m_notes;
    RepeatForm *m_repeat;
    bool m_submitting = false;
};

} // namespace scrubline
