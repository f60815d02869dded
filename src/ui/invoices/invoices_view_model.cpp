/*
 * Feeds the invoices screen from two shared list holders, one of invoices and one of clients.
 * rebuild() does a full pass that filters the invoices into the row model, while a change to the
 * invoice list is first tried as an edit of the rows already there. m_rowsVersion decides between
 * the two: it holds the list version the rows came from. Rows of a filter being left, or of a view
 * model being destroyed, can go to a cache that outlives the object, and rebuild() looks there
 * first. rowData() reads m_clients and m_now, so both are set before rows are filled or refreshed.
 */
#include "invoices_view_model.h"

#include "providers/providers.h"
#include "providers/list_holders.h"
#include "services/invoice_billing.h"
#include "ui/app_context.h"
#include "ui/lists/kept_views.h"
#include "ui/lists/minute_ticker.h"
#include "ui/lists/owned_records.h"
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
    // The names must stand in the order of the Role enum, because rowData() turns a role back into
    // its position: "clientLine" is at position 6, as ClientLine is.
    m_model = new RecordListModel<Invoice>(
        {"invoiceId", "invoiceNumber", "statusLabel", "statusTone", "leadIcon", "leadTone",
         "clientLine", "dueLine", "hasOutstanding", "outstandingLine", "deleteMessage"},
        [this](const Invoice &i, int role) { return rowData(i, role); }, this);
    // A client change goes through the full rebuild, since the client index has to be made anew
    // and a changed name can show in many rows.
    connect(m_clientHolder, &ListHolderBase::changed, this, &InvoicesViewModel::rebuild);
    connect(m_invoiceHolder, &ListHolderBase::changed, this, &InvoicesViewModel::onInvoicesChanged);
    // "Now" moves on while the screen stays open.
    connect(MinuteTicker::instance(), &MinuteTicker::minutePassed, this, &InvoicesViewModel::rebuild);
    rebuild();
}

InvoicesViewModel::~InvoicesViewModel()
{
    keepRows(); // opening the invoices again takes them as they are
}

namespace {

bool inView(const Invoice &i, const std::optional<InvoiceStatus> &filter)
{
    return !filter || i.status == *filter;
}

// One cache for all view models of the process, made on first use. Its int key is the
// filterIndex() of the kept rows, so 0 stands for the unfiltered list.
KeptViews<Invoice, int, InvoiceListNotifier> &keptViews()
{
    static KeptViews<Invoice, int, InvoiceListNotifier> kept(invoiceListOrder);
    return kept;
}

} // namespace

void InvoicesViewModel::keepRows()
{
    // Small lists are picked again in no time.
    if (m_rowsVersion != m_invoiceHolder->version() || m_invoiceHolder->error() ||
        m_model->rowCount() < kKeepFrom)
        return;
    // The filter is captured by value: the kept view outlives this object, and m_filter may change
    // right after.
    keptViews().keep(*m_invoiceHolder,
                     {filterIndex(), [filter = m_filter](const Invoice &i) { return inView(i, filter); },
                      m_rowsVersion, m_model->takeRows()});
    // The rows have been moved out, and 0 stops onInvoicesChanged() from applying a change to the
    // emptied model.
    m_rowsVersion = 0;
}

void InvoicesViewModel::onInvoicesChanged()
{
    // One write (or a few together): the rows change where the write did, without a pass.
    const ListChange<Invoice> *change = m_invoiceHolder->lastChange();
    // A change fits only rows of the version just before it. With rows of version 7 and a step
    // from 7 to 8 it is applied; rows of version 6 have missed a write and are rebuilt.
    if (change && m_rowsVersion != 0 && m_rowsVersion == m_invoiceHolder->previousVersion() &&
        m_model->applyChange(*change, [this](const Invoice &i) { return inView(i, m_filter); },
                             invoiceListOrder)) {
        m_rowsVersion = m_invoiceHolder->version();
        m_errorText.clear();
        emit changed();
        return;
    }
    rebuild();
}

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
    // Entry 3 becomes status value 2, which filterIndex() turns back into 3. Entry 0 and entries
    // out of range leave no filter.
    if (entry >= 1 && entry <= static_cast<int>(enumValues<InvoiceStatus>().size()))
        next = static_cast<InvoiceStatus>(entry - 1);
    if (next == m_filter)
        return;
    // Must run before m_filter changes, because keepRows() files the rows under the current
    // filter.
    keepRows();
    m_filter = next;
    rebuild();
}

void InvoicesViewModel::removeInvoice(const QString &id)
{
    try {
        // The rows are not touched here; they follow the holder's changed signal.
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
    // The comparison is strict: an invoice due exactly now is not overdue yet.
    return invoice.dueDate < now && invoice.status != InvoiceStatus::paid &&
           invoice.status != InvoiceStatus::cancelled;
}

void InvoicesViewModel::rebuild()
{
    m_clients = RecordIndex<Client>::of(m_clientHolder->state());
    m_now = Stamp::nowLocal(m_clock);
    // Held until the end of the method, because the rows collected below point at this list's own
    // elements.
    const auto invoices = m_invoiceHolder->state();
    std::optional<std::vector<Ref<Invoice>>> kept;
    if (!m_invoiceHolder->error())
        kept = keptViews().take(*m_invoiceHolder, filterIndex());
    if (kept) {
        m_model->adoptRows(std::move(*kept));
    } else {
        // The list's own elements: rows still showing their record cost no reference count.
        std::vector<const Ref<Invoice> *> rows;
        rows.reserve(invoices->size());
        for (const auto &i : *invoices)
            if (inView(*i, m_filter))
                rows.push_back(&i);
        m_model->setRowsFrom(rows);
    }
    // Set whichever way the rows were obtained, so that the next write can be applied in place.
    m_rowsVersion = m_invoiceHolder->version();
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
        // Paid is tested first and isOverdue() excludes cancelled, so a cancelled invoice past its
        // date shows the plain receipt.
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
        // A cancelled invoice asks for nothing, even when part of it was never paid.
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
