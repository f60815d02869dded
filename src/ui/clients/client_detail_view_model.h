// One client's page: header, summary cards, figures, information rows and the client's
// properties, jobs and invoices; the one change it makes is the client's status.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "ui/lists/map_list_model.h"
#include "models/models.h"
#include "ui/lists/record_index.h"
#include "ui/lists/record_list_model.h"

namespace scrubline {

class AppContainer;
class ClientListNotifier;
class PropertyListNotifier;
class JobListNotifier;
class InvoiceListNotifier;

class ClientDetailViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString clientId READ clientId WRITE setClientId NOTIFY clientIdChanged)
    Q_PROPERTY(bool found READ found NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString statusName READ statusName NOTIFY changed)
    Q_PROPERTY(QString statusTone READ statusTone NOTIFY changed)
    Q_PROPERTY(int statusIndex READ statusIndex NOTIFY changed)
    Q_PROPERTY(QStringList statusOptions READ statusOptions CONSTANT)
    // Summary cards: icon, label, value.
    Q_PROPERTY(MapListModel *cards READ cards CONSTANT)
    // Overview figures: value, label, tone.
    Q_PROPERTY(MapListModel *stats READ stats CONSTANT)
    // "Client Information": label, value.
    Q_PROPERTY(MapListModel *infoRows READ infoRows CONSTANT)
    Q_PROPERTY(RecordListModelBase *properties READ properties CONSTANT)
    Q_PROPERTY(RecordListModelBase *jobs READ jobs CONSTANT)
    Q_PROPERTY(RecordListModelBase *invoices READ invoices CONSTANT)

public:
    explicit ClientDetailViewModel(QObject *parent = nullptr);
    explicit ClientDetailViewModel(AppContainer &container, QObject *parent = nullptr);
    ~ClientDetailViewModel() override;

    QString clientId() const { return m_clientId; }
    void setClientId(const QString &id);
    bool found() const { return m_client != nullptr; }
    QString title() const;
    QString statusName() const;
    QString statusTone() const;
    int statusIndex() const { return m_client ? static_cast<int>(m_client->status) : -1; }
    QStringList statusOptions() const;
    MapListModel *cards() { return m_cards; }
    MapListModel *stats() { return m_stats; }
    MapListModel *infoRows() { return m_infoRows; }
    RecordListModelBase *properties() { return m_properties; }
    RecordListModelBase *jobs() { return m_jobs; }
    RecordListModelBase *invoices() { return m_invoices; }

    const RecordListModel<Property> &propertyRows() const { return *m_properties; }
    const RecordListModel<Job> &jobRows() const { return *m_jobs; }
    const RecordListModel<Invoice> &invoiceRows() const { return *m_invoices; }

    // Menu entry i: status i, also when it is the current one.
    Q_INVOKABLE void setStatus(int status);

signals:
    void clientIdChanged();
    void changed();

private:
    void rebuild();
    QVariant propertyData(const Property &p, int role) const;
    QVariant jobData(const Job &j, int role) const;
    QVariant invoiceData(const Invoice &i, int role) const;

    ClientListNotifier *m_clientHolder;
    PropertyListNotifier *m_propertyHolder;
    JobListNotifier *m_jobHolder;
    InvoiceListNotifier *m_invoiceHolder;

    // The client's records of each list, picked again only when that list (or the id) changes.

    QString m_clientId;
    Ref<Client> m_client; // null when not found

    MapListModel *m_cards;
    MapListModel *m_stats;
    MapListModel *m_infoRows;
    RecordListModel<Property> *m_properties;
    RecordListModel<Job> *m_jobs;
    RecordListModel<Invoice> *m_invoices;
};

} // namespace scrubline
