#include "invoices_view_model.h"

#include "providers/providers.h"
#include "providers/list_holders.h"
#include "services/invoice_billing.h"
#include "ui/app_context.h"
#include "ui/lists/minute_ticker.h"
#include "ui/lists/money.h"
#include "ui/lists/screen_texts.h"

namespace scrubline {

using namespace screens;

InvoicesViewModel::InvoicesViewModel(QObject *parent)
    : InvoicesViewModel(AppContext::container(), parent)
{
}

InvoicesViewModel::InvoicesViewModel(AppContainer &container, QObject *parent)
    : QObject(parent), m_clientHolder(&container.clientList()),
      m_invoiceHolder(&container.invoiceList()), m_clock(container.clock())
{
    m_model = new RecordListModel<Invoice>(
        {"invoiceId", "invoiceNumber", "statusLabel", "statusTone", "leadIcon", "leadTone",
         "clientLine", "dueLine", "hasOutstanding", "outstandingLine", "deleteMessage"},
        [this](const Invoice &i, int role) { return rowData(i, role); }, this);
    connect(m_clientHolder, &ListHolderBase::changed, this, &InvoicesViewModel::rebuild);
    connect(m_invoiceHolder, &ListHolderBase::changed, this, &InvoicesViewModel::rebuild);
    // "Now" moves on while the screen stays open.
    connect(MinuteTicker::instance(), &MinuteTicker::minutePassed, this, &InvoicesViewModel::rebuild);
    rebuild();
}

InvoicesViewModel::~InvoicesViewModel() = default;

QStringList InvoicesViewModel::filterEntries() const
{
    QStringList out{QStringLiteral("All")};
    for (InvoiceStatus s : enumValues<InvoiceStatus>())
        out << nameOf(s);
    return out;
}

void InvoicesViewModel::chooseFilter(int entry)
{
    std::optional<InvoiceStatus> next;
    if (entry >= 1 && entry <= static_cast<int>(enumValues<InvoiceStatus>().size()))
        next = static_cast<InvoiceStatus>(entry - 1);
    if (next == m_filter)
        return;
    m_filter = next;
    rebuild();
}

void InvoicesViewModel::removeInvoice(const QString &id)
{
    try {
        m_invoiceHolder->remove(id.toStdString());
    } catch (const std::exception &e) {
        AppContext::instance()->snackBar()->show(QStringLiteral("Could not delete the invoice: ") +
                                                 QString::fromUtf8(e.what()));
    }
}

bool InvoicesViewModel::requestCreate()
{
    return AppContext::requireClient(!m_clients->list().empty());
}

bool InvoicesViewModel::isOverdue(const Invoice &invoice, const Stamp &now)
{
    return invoice.dueDate < now && invoice.status != InvoiceStatus::paid &&
           invoice.status != InvoiceStatus::cancelled;
}

void InvoicesViewModel::rebuild()
{
    m_clients = RecordIndex<Client>::of(m_clientHolder->state());
    m_now = Stamp::nowLocal(m_clock);
    const auto invoices = m_invoiceHolder->state();
    std::vector<Ref<Invoice>> rows;
    if (invoices) {
        rows.reserve(invoices->size());
        for (const auto &i : *invoices)
            if (!m_filter || i->status == *m_filter)
                rows.push_back(i);
    }
    m_model->setRows(std::move(rows));
    // Client names and the overdue look may change without the invoice changing.
    m_model->refreshAll();

    m_errorText = m_invoiceHolder->error() ? qs(*m_invoiceHolder->error()) : QString();
    m_noticeText = lookupNotice(*m_clientHolder, QStringLiteral("Client names"));
    emit changed();
}

QVariant InvoicesViewModel::rowData(const Invoice &invoice, int role) const
{
    switch (role - Qt::UserRole - 1) {
    case InvoiceId:
        return qs(invoice.id);
    case InvoiceNumber:
        return qs(invoice.invoiceNumber);
    case StatusLabel:
        return invoiceStatusLabel(invoice.status);
    case StatusTone:
        return invoiceStatusTone(invoice.status);
    case LeadIcon:
        if (invoice.status == InvoiceStatus::paid)
            return QStringLiteral("check_circle");
        return isOverdue(invoice, m_now) ? QStringLiteral("warning") : QStringLiteral("receipt");
    case LeadTone:
        if (invoice.status == InvoiceStatus::paid)
            return QStringLiteral("success");
        return isOverdue(invoice, m_now) ? QStringLiteral("error") : QStringLiteral("accent");
    case ClientLine: {
        const Client *client = m_clients->byId(invoice.clientId);
        return client ? qs(client->fullName()) : QStringLiteral("Unknown");
    }
    case DueLine:
        return QStringLiteral("Due: ") + shortDate(invoice.dueDate) + QStringLiteral(" | Total: ") +
               money(invoice.total);
    case HasOutstanding:
        return billing::dueCents(invoice) > 0 && invoice.status != InvoiceStatus::cancelled;
    case OutstandingLine:
        return QStringLiteral("Outstanding: ") + centsText(billing::dueCents(invoice));
    case DeleteMessage:
        return QStringLiteral("Are you sure you want to delete invoice #") +
               qs(invoice.invoiceNumber) + QStringLiteral("? This cannot be undone.");
    }
    return {};
}

} // namespace scrubline
