/*
 * Turns one invoice from the holders' lists into the texts, rows and flags that a page binds to,
 * and passes the page's actions back to the invoice holder. A new id, a change in the invoice,
 * client or job list, or a passing minute runs rebuild(), which refreshes m_invoice, m_now and the
 * three row models and then emits changed, so that bindings read the getters again. The actions
 * don't touch m_invoice themselves; their result comes back through the list's own signal. Saving
 * and printing first gather an InvoiceDocument and draw from that.
 */
#include "invoice_detail_view_model.h"

#include "providers/list_holders.h"
#include "providers/providers.h"
#include "services/business_profile.h"
#include "services/invoice_billing.h"
#include "ui/app_context.h"
#include "ui/documents/document_output.h"
#include "ui/lists/minute_ticker.h"
#include "ui/invoices/invoice_document.h"
#include "ui/invoices/invoices_view_model.h"
#include "ui/lists/money.h"
#include "ui/lists/record_index.h"
#include "ui/lists/screen_texts.h"

namespace scrubline {

using namespace screens;

InvoiceDetailViewModel::InvoiceDetailViewModel(QObject *parent)
    : InvoiceDetailViewModel(AppContext::container(), parent)
{}

// The three row models are made once and live as long as this object, because their properties are
// CONSTANT; later only their rows are replaced. The order of the names given here is the order in
// which rebuild() must append the values of each row.
InvoiceDetailViewModel::InvoiceDetailViewModel(AppContainer &container, QObject *parent)
    : QObject(parent), m_container(container)
{
    m_detailRows = new MapListModel({"label", "value"}, this);
    m_lineItems = new MapListModel({"description", "quantityText", "totalText"}, this);
    m_payments =
        new MapListModel({"paymentId", "amountText", "line", "notes", "createdBy"}, this);
    // The property list is not among the sources: no row uses it, and document() reads it afresh
    // whenever a PDF or a print is asked for.
    for (ListHolderBase *h : std::initializer_list<ListHolderBase *>{
             &container.invoiceList(), &container.clientList(), &container.jobList()})
        connect(h, &ListHolderBase::changed, this, &InvoiceDetailViewModel::rebuild);
    // "Now" moves on while the screen stays open.
    connect(MinuteTicker::instance(), &MinuteTicker::minutePassed, this, &InvoiceDetailViewModel::rebuild);
    // With no id set yet this gives empty rows, but it also sets m_now.
    rebuild();
}

InvoiceDetailViewModel::~InvoiceDetailViewModel() = default;

void InvoiceDetailViewModel::setInvoiceId(const QString &id)
{
    if (id == m_invoiceId)
        return;
    m_invoiceId = id;
    // Handlers of this signal still find the former invoice in the getters; the new one is there
    // once changed is emitted.
    emit invoiceIdChanged();
    rebuild();
}

QString InvoiceDetailViewModel::title() const
{
    return m_invoice ? qs(m_invoice->invoiceNumber) : QStringLiteral("Invoice");
}

QString InvoiceDetailViewModel::statusLabel() const
{
    if (!m_invoice)
        return {};
    // A partly paid invoice past its due date keeps its own label, so the payment stays visible in
    // the text; statusTone() and statusIcon() still mark it as overdue.
    if (InvoicesViewModel::isOverdue(*m_invoice, m_now) &&
        m_invoice->status != InvoiceStatus::partiallyPaid)
        return invoiceStatusLabel(InvoiceStatus::overdue);
    return invoiceStatusLabel(m_invoice->status);
}

QString InvoiceDetailViewModel::statusTone() const
{
    if (!m_invoice)
        return QStringLiteral("mutedText");
    if (InvoicesViewModel::isOverdue(*m_invoice, m_now))
        return QStringLiteral("error");
    return invoiceStatusTone(m_invoice->status);
}

QString InvoiceDetailViewModel::statusIcon() const
{
    if (!m_invoice)
        return QStringLiteral("receipt");
    // Paid and cancelled are settled before the overdue test, so neither of them can get the
    // warning icon.
    if (m_invoice->status == InvoiceStatus::paid)
        return QStringLiteral("check_circle");
    if (m_invoice->status == InvoiceStatus::cancelled)
        return QStringLiteral("block");
    return InvoicesViewModel::isOverdue(*m_invoice, m_now) ? QStringLiteral("warning")
                                                           : QStringLiteral("receipt");
}

QString InvoiceDetailViewModel::subtotalText() const
{
    return m_invoice ? centsText(toCents(m_invoice->subtotal)) : QString();
}

QString InvoiceDetailViewModel::taxText() const
{
    return m_invoice ? centsText(toCents(m_invoice->tax)) : QString();
}

QString InvoiceDetailViewModel::totalText() const
{
    return m_invoice ? centsText(toCents(m_invoice->total)) : QString();
}

QString InvoiceDetailViewModel::paidText() const
{
    return m_invoice ? centsText(billing::paidCents(*m_invoice)) : QString();
}

QString InvoiceDetailViewModel::dueText() const
{
    return m_invoice ? centsText(billing::dueCents(*m_invoice)) : QString();
}

bool InvoiceDetailViewModel::hasDue() const
{
    // A cancelled invoice counts as having nothing due, even if its payments don't cover the
    // total.
    return m_invoice && m_invoice->status != InvoiceStatus::cancelled &&
           billing::dueCents(*m_invoice) > 0;
}

QString InvoiceDetailViewModel::notesText() const
{
    return m_invoice && m_invoice->notes ? qs(*m_invoice->notes) : QString();
}

bool InvoiceDetailViewModel::canRecordPayment() const
{
    return hasDue();
}

bool InvoiceDetailViewModel::canMarkSent() const
{
    // Paid and already sent invoices pass too; only a cancelled or absent one is refused.
    return m_invoice && m_invoice->status != InvoiceStatus::cancelled;
}

bool InvoiceDetailViewModel::canCancel() const
{
    return m_invoice && m_invoice->status != InvoiceStatus::cancelled &&
           m_invoice->status != InvoiceStatus::paid;
}

QString InvoiceDetailViewModel::deleteMessage() const
{
    if (!m_invoice)
        return {};
    return QStringLiteral("Are you sure you want to delete invoice #") +
           qs(m_invoice->invoiceNumber) + QStringLiteral("? This cannot be undone.");
}

void InvoiceDetailViewModel::rebuild()
{
    // A null result covers both no id and an id that is no longer in the list, for instance after
    // remove(). The getters test for it and fall back to neutral values.
    m_invoice = m_invoiceId.isEmpty()
                    ? nullptr
                    : findById(m_container.invoiceList().list(), m_invoiceId.toStdString());
    // Taken once per rebuild and before changed is emitted, so label, tone and icon all judge the
    // due date against the same moment.
    m_now = Stamp::nowLocal(m_container.clock());
    QList<QVariantList> details, lines, payments;
    m_jobId.clear();
    m_jobText.clear();
    if (m_invoice) {
        const Invoice &inv = *m_invoice;
        const Ref<Client> client = findById(m_container.clientList().list(), inv.clientId);
        details.append({QStringLiteral("Number"), qs(inv.invoiceNumber)});
        details.append({QStringLiteral("Client"),
                        client ? qs(client->fullName()) : QStringLiteral("Unknown (deleted)")});
        details.append({QStringLiteral("Created"), shortDate(inv.createdAt)});
        details.append({QStringLiteral("Due"), shortDate(inv.dueDate)});
        if (inv.sentAt)
            details.append({QStringLiteral("Sent"), shortDate(*inv.sentAt)});
        // Both conditions count: a paidAt left on an invoice whose status is no longer paid is not
        // shown.
        if (inv.paidAt && inv.status == InvoiceStatus::paid)
            details.append({QStringLiteral("Paid"), shortDate(*inv.paidAt)});
        if (inv.jobId) {
            m_jobId = qs(*inv.jobId);
            const Ref<Job> job = findById(m_container.jobList().list(), *inv.jobId);
            m_jobText = job ? qs(job->jobNumber) + QStringLiteral(" · ") + jobWhenLine(*job)
                            : QStringLiteral("Unknown (deleted)");
            // The text still says that the job is gone, but the empty id leaves the page nothing
            // to open.
            if (!job)
                m_jobId.clear();
        }
        // Quantity and price share one column: 3 units at 45.50 read "3 × $45.50", with the line's
        // stored total beside it rather than a product worked out here.
        for (const InvoiceItem *item : byOrder(inv.lineItems))
            lines.append({qs(item->description),
                          QString::number(item->quantity) + QStringLiteral(" × ") +
                              centsText(toCents(item->unitPrice)),
                          centsText(toCents(item->total))});
        for (const Payment &p : inv.payments) {
            QString line = paymentMethodLabel(p.paymentMethod) + QStringLiteral(" · ") +
                           shortDate(p.receivedAt);
            // The number is optional and may also be present but empty; either way the line ends
            // after the date, without a bare "#".
            if (p.transactionId && !p.transactionId->empty())
                line += QStringLiteral(" · #") + qs(*p.transactionId);
            payments.append({qs(p.id), centsText(toCents(p.amount)), line,
                             p.notes ? qs(*p.notes) : QString(), qs(p.createdBy)});
        }
    }
    // Also runs when no invoice was found, so that the rows of the former one disappear.
    m_detailRows->setRows(std::move(details));
    m_lineItems->setRows(std::move(lines));
    m_payments->setRows(std::move(payments));
    emit changed();
}

// The common frame of the actions. Without an invoice it returns false and shows nothing; a
// std::exception from work becomes a snack bar message and false. Anything else thrown passes
// through to the caller.
bool InvoiceDetailViewModel::write(const QString &what, const std::function<void()> &work)
{
    if (!m_invoice)
        return false;
    try {
        work();
    } catch (const std::exception &e) {
        AppContext::instance()->snackBar()->show(QStringLiteral("Could not ") + what +
                                                 QStringLiteral(": ") + QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

bool InvoiceDetailViewModel::markSent()
{
    const std::string id = m_invoiceId.toStdString(); // the reload replaces m_invoice
    return write(QStringLiteral("mark the invoice as sent"),
                 [&] { m_container.invoiceList().markSent(id); });
}

bool InvoiceDetailViewModel::cancel()
{
    const std::string id = m_invoiceId.toStdString();
    return write(QStringLiteral("cancel the invoice"),
                 [&] { m_container.invoiceList().cancel(id); });
}

bool InvoiceDetailViewModel::remove()
{
    const std::string id = m_invoiceId.toStdString();
    return write(QStringLiteral("delete the invoice"),
                 [&] { m_container.invoiceList().remove(id); });
}

bool InvoiceDetailViewModel::removePayment(const QString &paymentId)
{
    const std::string id = m_invoiceId.toStdString();
    return write(QStringLiteral("remove the payment"), [&] {
        m_container.invoiceList().removePayment(id, paymentId.toStdString());
    });
}

} // namespace scrubline

namespace scrubline {

QUrl InvoiceDetailViewModel::suggestedPdfUrl() const
{
    return documentsFileUrl(
        (m_invoice ? screens::qs(m_invoice->invoiceNumber) : QStringLiteral("invoice")) +
        QStringLiteral(".pdf"));
}

// Needs a non-null m_invoice, which savePdf() and print() check first. The invoice is copied, so
// the drawing keeps its data even if a rebuild replaces m_invoice meanwhile, such as on a minute
// tick while a dialog is open.
InvoiceDocument InvoiceDetailViewModel::document() const
{
    InvoiceDocument doc;
    doc.invoice = *m_invoice;
    const Ref<Client> client = findById(m_container.clientList().list(), m_invoice->clientId);
    // A deleted client still gives a printable name. For an existing one, the full name steps in
    // when the display name is empty.
    doc.clientName = client ? client->displayName() : std::string("Unknown client");
    if (doc.clientName.empty() && client)
        doc.clientName = client->fullName();
    // The client's first property gives the billing address.
    const Property *first = nullptr;
    // Finds the client's property with the earliest createdAt, whatever the list order. The
    // comparison is strict, so of two equal times the one met first stays.
    for (const auto &p : m_container.propertyList().list())
        if (p->clientId == m_invoice->clientId && (!first || p->createdAt < first->createdAt))
            first = p.get();
    // Without a property billingAddress stays empty, and the document leaves out the address under
    // the client's name.
    if (first) {
        doc.billingAddress.push_back(first->address);
        doc.billingAddress.push_back(first->city + ", " + first->state + " " + first->zipCode);
    }
    doc.business = readBusinessProfile(m_container.storage());
    return doc;
}

bool InvoiceDetailViewModel::savePdf(const QUrl &file)
{
    if (!m_invoice)
        return false;
    const InvoiceDocument doc = document();
    return savePdfReported(file, [&](const QString &path, QString *error) {
        return writeInvoicePdf(path, doc, defaultPageSize(), error);
    });
}

void InvoiceDetailViewModel::print()
{
    if (!m_invoice)
        return;
    const InvoiceDocument doc = document();
    printReported(QStringLiteral("Invoice ") + screens::qs(doc.invoice.invoiceNumber),
                  [&](QPagedPaintDevice &printer) { return paintInvoiceDocument(printer, doc); },
                  QStringLiteral("The invoice could not be printed."));
}

} // namespace scrubline
