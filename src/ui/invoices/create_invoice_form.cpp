/*
 * Holds the inputs of a new invoice as typed text beside the numbers read from it, and creates the
 * invoice once a client is chosen and all lines can be read. The quantity and price setters store
 * the text, let read() refresh the numbers and emit inputsChanged(); the totals and canCreate()
 * are worked out afresh whenever they are asked for. setJobId() can fill in the client and replace
 * the lines from a job. Sums are kept in whole cents, and create() converts them only when it
 * fills in the invoice.
 */
#include "create_invoice_form.h"

#include <QVariantMap>

#include <algorithm>

#include "providers/list_holders.h"
#include "providers/providers.h"
#include "services/business_profile.h"
#include "ui/app_context.h"
#include "ui/booking/booking_view_model.h"
#include "ui/lists/money.h"
#include "ui/lists/record_index.h"
#include "ui/lists/screen_texts.h"

namespace scrubline {

using namespace screens;

CreateInvoiceForm::CreateInvoiceForm(QObject *parent)
    : CreateInvoiceForm(AppContext::container(), parent)
{}

// The tax rate is read once, here, so the totals shown and the invoice created use the same rate
// for as long as the form lives.
CreateInvoiceForm::CreateInvoiceForm(AppContainer &container, QObject *parent)
    : QObject(parent), m_container(container), m_clock(container.clock()),
      m_taxBasisPoints(readBusinessProfile(container.storage()).taxBasisPoints)
{
    // The client list may have no state yet; the choices then stay empty until it signals a
    // change.
    if (const auto list = container.clientList().state())
        m_clients = clientChoices(*list);
    connect(&container.clientList(), &ListHolderBase::changed, this, [this] {
        // m_clientIndex is only a position, so the chosen value is taken before the choices are
        // replaced and looked up again afterwards. Otherwise a client inserted above it would
        // shift the selection to someone else.
        const QString chosen = choiceValue(m_clients, m_clientIndex);
        m_clients = clientChoices(*m_container.clientList().state());
        m_clientIndex = choiceIndexOf(m_clients, chosen);
        emit clientsChanged();
        emit inputsChanged();
    });
    // The form opens with a complete line, so canCreate() waits only for a client.
    Line first{QStringLiteral("Cleaning service"), QStringLiteral("1"), QStringLiteral("150.00")};
    read(first);
    m_lines.push_back(std::move(first));
}

// Derives the numbers and leaves the typed text alone; no value marks text that cannot be used. A
// quantity below 1 or a negative price is dropped even if it parsed, but a price of 0 stays, so a
// line can be free.
void CreateInvoiceForm::read(Line &l)
{
    l.quantityValue = parseWhole(l.quantity);
    if (l.quantityValue && *l.quantityValue < 1)
        l.quantityValue.reset();
    l.unitCents = parseCents(l.unitPrice);
    if (l.unitCents && *l.unitCents < 0)
        l.unitCents.reset();
}

// Gives null for an index out of range, and callers test for it, so asking for a row that has just
// been removed does no harm.
const CreateInvoiceForm::Line *CreateInvoiceForm::line(int index) const
{
    return index >= 0 && index < lineCount() ? &m_lines[static_cast<std::size_t>(index)] : nullptr;
}

CreateInvoiceForm::Line *CreateInvoiceForm::line(int index)
{
    return index >= 0 && index < lineCount() ? &m_lines[static_cast<std::size_t>(index)] : nullptr;
}

void CreateInvoiceForm::setClientIndex(int index)
{
    // An index outside the choices becomes -1, no client, which canCreate() refuses.
    m_clientIndex = index >= 0 && index < m_clients.size() ? index : -1;
    emit inputsChanged();
}

void CreateInvoiceForm::setJobId(const QString &id)
{
    if (id == m_jobId)
        return;
    m_jobId = id;
    // Set again only if the job is found, and create() links the job only if this text is there.
    // An unknown id therefore leaves the client and lines as they were and the invoice without a
    // job.
    m_jobText.clear();
    const Ref<Job> job = findById(m_container.jobList().list(), id.toStdString());
    if (job) {
        m_jobText = QStringLiteral("For ") + qs(job->jobNumber) + QStringLiteral(" · ") +
                    jobWhenLine(*job);
        // A job whose client is not among the choices leaves the current selection in place.
        if (const int i = choiceIndexOf(m_clients, qs(job->clientId)); i >= 0)
            m_clientIndex = i;
        // The catalog's entry for the job's service, else the service's own name.
        Line l{serviceTypeLabel(job->serviceType), QStringLiteral("1"), QString()};
        // The first active entry whose name maps to the job's service type wins; later matches are
        // not looked at.
        for (const auto &entry : m_container.serviceCatalog().list())
            if (entry->active &&
                BookingViewModel::mapToServiceType(qs(entry->name)) == job->serviceType) {
                l.description = qs(entry->name);
                // mid(1) drops the first character of the formatted amount, because the price
                // field holds a bare number such as 150.00.
                l.unitPrice = centsText(toCents(entry->basePrice)).mid(1);
                break;
            }
        // Without a catalog entry the price is still empty, so the line stays unread and
        // canCreate() false until one is typed. The assignment below discards all lines entered
        // before.
        read(l);
        m_lines = {std::move(l)};
        emit linesChanged();
    }
    emit jobChanged();
    emit inputsChanged();
}

QString CreateInvoiceForm::description(int index) const
{
    const Line *l = line(index);
    return l ? l->description : QString();
}

QString CreateInvoiceForm::quantity(int index) const
{
    const Line *l = line(index);
    return l ? l->quantity : QString();
}

QString CreateInvoiceForm::unitPrice(int index) const
{
    const Line *l = line(index);
    return l ? l->unitPrice : QString();
}

// A description is not parsed, and an empty one does not hold up creating. The three text setters
// emit only inputsChanged(); linesChanged() is for rows added, removed or replaced.
void CreateInvoiceForm::setDescription(int index, const QString &text)
{
    if (Line *l = line(index); l && l->description != text) {
        l->description = text;
        emit inputsChanged();
    }
}

void CreateInvoiceForm::setQuantity(int index, const QString &text)
{
    // The comparison is on the text, so going from "2" to "02" is stored as typed although the
    // number is the same.
    if (Line *l = line(index); l && l->quantity != text) {
        l->quantity = text;
        read(*l);
        emit inputsChanged();
    }
}

void CreateInvoiceForm::setUnitPrice(int index, const QString &text)
{
    if (Line *l = line(index); l && l->unitPrice != text) {
        l->unitPrice = text;
        read(*l);
        emit inputsChanged();
    }
}

QString CreateInvoiceForm::quantityError(int index) const
{
    const Line *l = line(index);
    return l && !l->quantityValue ? QStringLiteral("A whole number from 1") : QString();
}

QString CreateInvoiceForm::unitPriceError(int index) const
{
    const Line *l = line(index);
    // A new line's empty price is not an error yet (creating waits for it all the same).
    return l && !l->unitCents && !l->unitPrice.trimmed().isEmpty()
               ? QStringLiteral("Enter a price such as 150.00")
               : QString();
}

QString CreateInvoiceForm::lineTotalText(int index) const
{
    const Line *l = line(index);
    // No total is shown until both numbers can be read. Then 3 at 12.50 is 3 x 1250 = 3750 cents.
    if (!l || !l->quantityValue || !l->unitCents)
        return {};
    return centsText(*l->quantityValue * *l->unitCents);
}

void CreateInvoiceForm::addLine()
{
    Line l{QString(), QStringLiteral("1"), QString()};
    read(l);
    m_lines.push_back(std::move(l));
    emit linesChanged();
    emit inputsChanged();
}

void CreateInvoiceForm::removeLine(int index)
{
    // The last line cannot be removed. This matters for allLinesRead(), which would be true for an
    // empty list and let an invoice without lines through.
    if (lineCount() <= 1 || !line(index))
        return;
    m_lines.erase(m_lines.begin() + index);
    emit linesChanged();
    emit inputsChanged();
}

bool CreateInvoiceForm::allLinesRead() const
{
    return std::all_of(m_lines.begin(), m_lines.end(),
                       [](const Line &l) { return l.quantityValue && l.unitCents; });
}

std::int64_t CreateInvoiceForm::subtotalCents() const
{
    std::int64_t sum = 0;
    // Unreadable lines are skipped, so the totals follow the typing. create() checks canCreate()
    // first, so there the sum covers every line.
    for (const Line &l : m_lines)
        if (l.quantityValue && l.unitCents)
            sum += *l.quantityValue * *l.unitCents;
    return sum;
}

QString CreateInvoiceForm::subtotalText() const
{
    return QStringLiteral("Subtotal: ") + centsText(subtotalCents());
}

QString CreateInvoiceForm::taxText() const
{
    return QStringLiteral("Tax (") + qs(taxRateText(m_taxBasisPoints)) + QStringLiteral("%): ") +
           centsText(taxCents(subtotalCents(), m_taxBasisPoints));
}

QString CreateInvoiceForm::totalText() const
{
    const std::int64_t subtotal = subtotalCents();
    // Tax is taken on the whole subtotal, not line by line, the same way as in create(). At 800
    // basis points, 15000 cents carry 1200 of tax, for a total of 16200.
    return QStringLiteral("Total: ") + centsText(subtotal + taxCents(subtotal, m_taxBasisPoints));
}

bool CreateInvoiceForm::canCreate() const
{
    return m_clientIndex >= 0 && allLinesRead();
}

bool CreateInvoiceForm::create()
{
    if (!canCreate())
        return false;
    const std::int64_t subtotal = subtotalCents();
    const std::int64_t tax = taxCents(subtotal, m_taxBasisPoints);
    // One reading of the clock serves both the item ids and the due date.
    const Stamp now = Stamp::nowLocal(m_clock);
    std::vector<InvoiceItem> items;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const Line &l = m_lines[i];
        InvoiceItem item;
        // Adding the position keeps ids apart within this invoice: at millisecond 5000, three
        // lines get 5000, 5001 and 5002.
        item.id = std::to_string(now.millis() + static_cast<std::int64_t>(i));
        item.description = l.description.toStdString(); // as typed, blanks and all
        item.quantity = *l.quantityValue;
        item.unitPrice = fromCents(*l.unitCents);
        item.total = fromCents(*l.quantityValue * *l.unitCents);
        item.order = static_cast<std::int64_t>(i);
        items.push_back(std::move(item));
    }
    // Thirty calendar days on, at the same local time (not 30 x 24 hours across a clock change).
    const CivilTime t = now.fields();
    // The day may run past the end of the month, and fromLocal() is relied on to carry it: January
    // 20 becomes day 50, which is February 19.
    const Stamp due =
        Stamp::fromLocal(t.year, t.month, t.day + 30, t.hour, t.minute, t.second, t.microsecond);
    const QString clientId = choiceValue(m_clients, m_clientIndex);
    std::optional<std::string> jobId;
    if (!m_jobText.isEmpty())
        jobId = m_jobId.toStdString();
    // If adding throws, the inputs and m_createdId are unchanged, so the person can try again from
    // the same form.
    try {
        const Invoice created = m_container.invoiceList().add({.clientId = clientId.toStdString(),
                                                               .jobId = std::move(jobId),
                                                               .lineItems = std::move(items),
                                                               .subtotal = fromCents(subtotal),
                                                               .tax = fromCents(tax),
                                                               .total = fromCents(subtotal + tax),
                                                               .dueDate = due});
        m_createdId = qs(created.id);
    } catch (const std::exception &e) {
        AppContext::instance()->snackBar()->show(QStringLiteral("Could not create the invoice: ") +
                                                 QString::fromUtf8(e.what()));
        return false;
    }
    // Sent after the try block, where created names the signal again and not the local invoice.
    // m_createdId is already set for handlers that read it.
    emit created();
    return true;
}

} // namespace scrubline
