// Whether a watched list could be loaded. A holder whose collection holds an unreadable record
// has an empty list and an error; screens show ErrorState from this instead of an empty list,
// while the rest of the app keeps working. View models embed one per holder they watch; QML can
// also make one by collection name.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "providers/providers.h"
#include "providers/list_holders.h"

namespace scrubline {

class ListStatus : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // "clients", "properties", "jobs", "invoices", "cleaners" or "service_catalog": watches that
    // holder of the app's container.
    Q_PROPERTY(QString collection READ collection WRITE setCollection NOTIFY collectionChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY statusChanged)
    // "Clients could not be loaded"
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY statusChanged)
    // The holder's reason, e.g. "Could not read clients: …".
    Q_PROPERTY(QString errorText READ errorText NOTIFY statusChanged)
    // The list is still being read at start-up: an empty list means "not known yet".
    Q_PROPERTY(bool loading READ loading NOTIFY statusChanged)
    // "Loading clients…"
    Q_PROPERTY(QString loadingText READ loadingText NOTIFY collectionChanged)

public:
    explicit ListStatus(QObject *parent = nullptr);
    ListStatus(ListHolderBase &holder, QObject *parent = nullptr);

    void watch(ListHolderBase *holder);
    ListHolderBase *holder() const { return m_holder; }

    QString collection() const;
    void setCollection(const QString &collection);
    bool hasError() const;
    QString errorTitle() const;
    QString errorText() const;
    bool loading() const;
    QString loadingText() const;

    // The holder of the named collection in container, or null for an unknown name.
    static ListHolderBase *holderFor(AppContainer &container, const QString &collection);
    // "Clients", "Service catalog", … ; the name itself when unknown.
    static QString collectionLabel(const QString &collection);

signals:
    void collectionChanged();
    void statusChanged();

private:
    QPointer<ListHolderBase> m_holder;
    QString m_collection;
    QMetaObject::Connection m_connection;
};

} // namespace scrubline
