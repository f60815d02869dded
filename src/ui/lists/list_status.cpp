/*
 * Relays the loading and error state of one list holder, given directly or chosen by collection
 * name. Only the name is stored here: the state getters ask the holder again on every call, and
 * its changed signal is passed on as statusChanged so that bindings read them anew. watch() is the
 * single place where holder, name and connection are switched together.
 */
#include "list_status.h"

#include "providers/providers.h"
#include "providers/list_holders.h"
#include "ui/app_context.h"

namespace scrubline {

ListStatus::ListStatus(QObject *parent) : QObject(parent) {}

ListStatus::ListStatus(ListHolderBase &holder, QObject *parent) : QObject(parent)
{
    watch(&holder);
}

void ListStatus::watch(ListHolderBase *holder)
{
    if (holder == m_holder)
        return;
    // Without this, a holder watched earlier would go on triggering statusChanged after the
    // switch.
    disconnect(m_connection);
    m_holder = holder;
    // Null ends the watching but keeps the last name, so collection() and loadingText() still
    // answer with it.
    if (holder) {
        m_collection = QString::fromStdString(holder->collection());
        m_connection = connect(holder, &ListHolderBase::changed, this, &ListStatus::statusChanged);
    }
    emit collectionChanged();
    emit statusChanged();
}

QString ListStatus::collection() const
{
    return m_collection;
}

void ListStatus::setCollection(const QString &collection)
{
    // A repeated name is looked up again while no holder is held, for example after the watched
    // one was destroyed and the QPointer turned null.
    if (collection == m_collection && m_holder)
        return;
    ListHolderBase *holder = nullptr;
    if (AppContext::hasContainer())
        holder = holderFor(AppContext::container(), collection);
    // An unknown name, or no container yet, leaves the present holder and name as they were.
    if (!holder) {
        qWarning("ListStatus: no list holder for the collection \"%s\"", qPrintable(collection));
        return;
    }
    watch(holder);
}

bool ListStatus::hasError() const
{
    return m_holder && m_holder->hasError();
}

QString ListStatus::errorTitle() const
{
    if (!hasError())
        return {};
    return collectionLabel(m_collection) + QStringLiteral(" could not be loaded");
}

QString ListStatus::errorText() const
{
    // hasError() is true only while a holder exists, so a null pointer is not followed here.
    return hasError() ? QString::fromStdString(*m_holder->error()) : QString();
}

bool ListStatus::loading() const
{
    return m_holder && m_holder->isLoading();
}

QString ListStatus::loadingText() const
{
    return QStringLiteral("Loading ") + collectionLabel(m_collection).toLower() +
           QStringLiteral("…");
}

ListHolderBase *ListStatus::holderFor(AppContainer &container, const QString &collection)
{
    if (collection == QLatin1String("clients"))
        return &container.clientList();
    if (collection == QLatin1String("properties"))
        return &container.propertyList();
    if (collection == QLatin1String("jobs"))
        return &container.jobList();
    if (collection == QLatin1String("invoices"))
        return &container.invoiceList();
    if (collection == QLatin1String("cleaners"))
        return &container.cleanerList();
    if (collection == QLatin1String("service_catalog"))
        return &container.serviceCatalog();
    return nullptr;
}

QString ListStatus::collectionLabel(const QString &collection)
{
    if (collection == QLatin1String("service_catalog"))
        return QStringLiteral("Service catalog");
    if (collection.isEmpty())
        return collection;
    // "clients" becomes "Clients"; the empty check above keeps at(0) in range.
    return collection.at(0).toUpper() + collection.mid(1);
}

} // namespace scrubline
