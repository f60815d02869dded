/*
 * Gathers one client and the properties, jobs and invoices that belong to it into the models of
 * the detail page. A new id or a change in any of the four holders leads to rebuild(), which looks
 * up the client, picks its records, works out the counts and sums, fills the models and emits
 * changed() last. The text of property, job and invoice rows is made on demand by the three data
 * methods. setStatus() writes to the client holder and leaves the shown data to rebuild().
 */
#include "client_detail_view_model.h"

#include "providers/providers.h"
#include "providers/list_holders.h"
#include "ui/lists/owned_records.h"
#include "ui/lists/screen_texts.h"
#include "ui/app_context.h"

namespace scrubline {

using namespace screens;

namespace {

QString invoiceTone(InvoiceStatus status)
{
    switch (status) {
    case InvoiceStatus::paid:
        return QStringLiteral("success");
    case InvoiceStatus::overdue:
        return QStringLiteral("error");
    case InvoiceStatus::draft:
        return QStringLiteral("mutedText");
    // Covers every status not named above, cancelled among them.
    default:
        return QStringLiteral("accent");
    }
}

} // namespace

ClientDetailViewModel::ClientDetailViewModel(QObject *parent)
    : ClientDetailViewModel(AppContext::container(), parent)
{
}

ClientDetailViewModel::ClientDetailViewModel(AppContainer &container, QObject *parent)
    : QObject(parent), m_clientHolder(&container.clientList()),
      m_propertyHolder(&container.propertyList()), m_jobHolder(&container.jobList()),
      m_invoiceHolder(&container.invoiceList())
{
    // The models must exist before the first rebuild(), which fills or clears all six.
    m_cards = new MapListModel({"iconName", "label", "value"}, this);
    m_stats = new MapListModel({"value", "label", "tone"}, this);
    m_infoRows = new MapListModel({"label", "value"}, this);
    // The position of a name in each of these three lists is the case number in propertyData(),
    // jobData() or invoiceData(), counted from 0. A name added in the middle shifts the cases
    // after it.
    m_properties = new RecordListModel<Property>(
        {"propertyId", "name", "address", "typeName"},
        [this](const Property &p, int role) { return propertyData(p, role); }, this);
    m_jobs = new RecordListModel<Job>(
        {"jobId", "iconName", "iconTone", "title", "subtitle"},
        [this](const Job &j, int role) { return jobData(j, role); }, this);
    m_invoices = new RecordListModel<Invoice>(
        {"invoiceId", "iconName", "tone", "title", "subtitle", "statusName"},
        [this](const Invoice &i, int role) { return invoiceData(i, role); }, this);

    // The four holders have different types; listing them as their common base lets one loop
    // connect them all to the same slot.
    for (ListHolderBase *h : std::initializer_list<ListHolderBase *>{
             m_clientHolder, m_propertyHolder, m_jobHolder, m_invoiceHolder})
        connect(h, &ListHolderBase::changed, this, &ClientDetailViewModel::rebuild);
    rebuild();
}

ClientDetailViewModel::~ClientDetailViewModel() = default;

void ClientDetailViewModel::setClientId(const QString &id)
{
    if (id == m_clientId)
        return;
    m_clientId = id;
    // Emitted before rebuild(), so a handler of this signal still sees the former client's data.
    // The new data is announced by changed().
    emit clientIdChanged();
    rebuild();
}

QString ClientDetailViewModel::title() const
{
    if (!m_client)
        return QStringLiteral("Client");
    // A business name, when there is one, takes the place of the person's name.
    return qs(m_client->businessName ? *m_client->businessName : m_client->fullName());
}

QString ClientDetailViewModel::statusName() const
{
    return m_client ? nameOf(m_client->status) : QString();
}

QString ClientDetailViewModel::statusTone() const
{
    return m_client ? clientStatusTone(m_client->status) : QStringLiteral("accent");
}

QStringList ClientDetailViewModel::statusOptions() const
{
    QStringList out;
    // An entry's position is the index that setStatus() takes, so both must go through
    // enumValues() in the same order.
    for (ClientStatus s : enumValues<ClientStatus>())
        out << nameOf(s);
    return out;
}

namespace {

// The client's records of each list, shared by every client page (see owned_records.h); keyed
// on the holders' versions, not their lists: holding the job list would make every job write
// copy it while this page is open under another.
template <class T, class Holder>
const std::vector<Ref<T>> &clientsOwn(const Holder &holder, const std::string &clientId)
{
    // Each record type has its own static store, which outlives any single page. The returned
    // reference leads into shared data that another client's page may refill, so callers should
    // copy what they keep.
    static OwnedRecords<T> kept;
    const auto belongs = [&](const T &r) { return r.clientId == clientId; };
    // Jobs are given the job list's order. For the other types the comparison never puts one
    // record before another, so it asks for no order.
    if constexpr (std::is_same_v<T, Job>)
        return pickOwned(kept, holder, clientId, belongs, jobListOrder);
    else
        return pickOwned(kept, holder, clientId, belongs, [](const T &, const T &) { return false; });
}

} // namespace

void ClientDetailViewModel::rebuild()
{
    const std::string id = m_clientId.toStdString();
    // Replaced on every rebuild, so title(), statusName() and statusTone() can read m_client
    // without a lookup of their own.
    m_client = m_clientHolder->find(id);

    // Reached before an id is set and after the client was deleted. Each model is emptied so that
    // no rows of a former client remain, and changed() is still emitted so that the title falls
    // back to "Client".
    if (!m_client) {
        m_cards->setRows({});
        m_stats->setRows({});
        m_infoRows->setRows({});
        m_properties->setRows({});
        m_jobs->setRows({});
        m_invoices->setRows({});
        emit changed();
        return;
    }

    // Copies (a client's few): the kept records are shared with other client pages.
    const std::vector<Ref<Property>> properties = clientsOwn<Property>(*m_propertyHolder, id);
    const std::vector<Ref<Job>> jobs = clientsOwn<Job>(*m_jobHolder, id);
    const std::vector<Ref<Invoice>> invoices = clientsOwn<Invoice>(*m_invoiceHolder, id);

    // A job in any other status counts only in "Total Jobs", so the completed and scheduled
    // figures need not add up to the total.
    int completed = 0, scheduled = 0;
    for (const auto &j : jobs) {
        if (j->status == JobStatus::completed)
            ++completed;
        else if (j->status == JobStatus::scheduled || j->status == JobStatus::assigned)
            ++scheduled;
    }
    // Paid invoices count in full as revenue; all others except cancelled ones, drafts included,
    // add what is still unpaid. With 200 paid, 150 overdue of which 50 has been paid, and 80
    // cancelled, revenue is 200 and outstanding is 100: the part payment of 50 appears in neither
    // figure.
    double revenue = 0.0, outstanding = 0.0;
    for (const auto &i : invoices) {
        if (i->status == InvoiceStatus::paid)
            revenue += i->total;
        else if (i->status != InvoiceStatus::cancelled)
            outstanding += i->total - i->amountPaid();
    }

    const Client &c = *m_client;
    m_cards->setRows({
        {QStringLiteral("email"), QStringLiteral("Email"), qs(c.email)},
        {QStringLiteral("phone"), QStringLiteral("Phone"), qs(c.phone)},
        {QStringLiteral("home_work"), QStringLiteral("Properties"),
         QString::number(properties.size())},
        {QStringLiteral("attach_money"), QStringLiteral("Revenue"), money(revenue)},
    });
    // Values are matched to role names by position, and here the value comes first, whereas the
    // cards above start with the icon.
    m_stats->setRows({
        {QString::number(jobs.size()), QStringLiteral("Total Jobs"), QStringLiteral("accent")},
        {QString::number(completed), QStringLiteral("Completed"), QStringLiteral("success")},
        {QString::number(scheduled), QStringLiteral("Scheduled"), QStringLiteral("warning")},
        {wholeMoney(outstanding), QStringLiteral("Outstanding"), QStringLiteral("error")},
    });
    // Business and lead source get a row only when they are set, so the list has three to five
    // rows.
    QList<QVariantList> info{{QStringLiteral("Type"), nameOf(c.clientType)},
                             {QStringLiteral("Status"), nameOf(c.status)}};
    if (c.businessName)
        info.append({QStringLiteral("Business"), qs(*c.businessName)});
    if (c.leadSource)
        info.append({QStringLiteral("Lead Source"), qs(*c.leadSource)});
    info.append({QStringLiteral("Client Since"), shortDate(c.createdAt)});
    m_infoRows->setRows(std::move(info));

    m_properties->setRows(properties);
    m_jobs->setRows(jobs);
    m_jobs->refreshAll(); // property names may have changed
    // Invoice and property rows show nothing from other records, so they need no refresh like the
    // one for jobs.
    m_invoices->setRows(invoices);
    emit changed();
}

QVariant ClientDetailViewModel::propertyData(const Property &p, int role) const
{
    switch (role - Qt::UserRole - 1) {
    case 0:
        return qs(p.id);
    case 1:
        return qs(p.name);
    case 2:
        return qs(p.fullAddress());
    case 3:
        return nameOf(p.propertyType);
    }
    return {};
}

QVariant ClientDetailViewModel::jobData(const Job &j, int role) const
{
    // Only a completed job gets the check mark; every other status, not just a scheduled one,
    // shows the clock.
    const bool done = j.status == JobStatus::completed;
    switch (role - Qt::UserRole - 1) {
    case 0:
        return qs(j.id);
    case 1:
        return done ? QStringLiteral("check_circle") : QStringLiteral("schedule");
    case 2:
        return done ? QStringLiteral("success") : QStringLiteral("accent");
    case 3:
        return qs(j.jobNumber) + QStringLiteral(" - ") + nameOf(j.serviceType);
    case 4: {
        QString text = jobWhenLine(j);
        // Looked up among all properties, not only the client's: the client's own first, so
        // the shared index over every property is built only for a job elsewhere.
        // Also a property of another client's (the store's index finds any).
        const Ref<Property> p = m_propertyHolder->find(j.propertyId);
        // If the property is not found, the subtitle is just the time line, without a second line.
        if (p)
            text += QLatin1Char('\n') + qs(p->name);
        return text;
    }
    }
    return {};
}

QVariant ClientDetailViewModel::invoiceData(const Invoice &i, int role) const
{
    switch (role - Qt::UserRole - 1) {
    case 0:
        return qs(i.id);
    case 1:
        // The icon tells only paid from unpaid; the finer differences between statuses are left to
        // the tone and the status name.
        return i.status == InvoiceStatus::paid ? QStringLiteral("check_circle")
                                               : QStringLiteral("receipt");
    case 2:
        return invoiceTone(i.status);
    case 3:
        return qs(i.invoiceNumber);
    case 4:
        // This is the invoice's full total, not the balance left after part payments that the
        // "Outstanding" figure uses.
        return QStringLiteral("Due: ") + shortDate(i.dueDate) + QStringLiteral(" | ") +
               money(i.total);
    case 5:
        return nameOf(i.status);
    }
    return {};
}

void ClientDetailViewModel::setStatus(int status)
{
    const auto statuses = enumValues<ClientStatus>();
    // The range check protects the index into statuses below; without a client there is nothing to
    // update.
    if (!m_client || status < 0 || status >= static_cast<int>(statuses.size()))
        return;
    const Ref<Client> client = m_client; // the holder's reload replaces m_client
    try {
        // m_client is not changed here: the page shows the new status once rebuild() has fetched
        // the client from the holder again.
        m_clientHolder->updateClient(client->copyWith(statuses[static_cast<std::size_t>(status)]));
    } catch (const std::exception &e) {
        // The badge keeps the old status.
        AppContext::reportFailure(QStringLiteral("Could not change the status"),
                                  QString::fromUtf8(e.what()));
    }
}

} // namespace scrubline
