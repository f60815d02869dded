/*
 * Keeps invoices as JSON records, written through m_storage and read through m_cache. Changes to
 * payments, sending and cancelling share one path: stored fetches a copy, the method alters it,
 * and update stamps it, settles its status and writes the whole record. create writes its record
 * directly, since a new draft has no payments to settle.
 */
#include "services/invoice_service.h"

#include <algorithm>

#include "core/storage/errors.h"
#include "core/time/ids.h"
#include "models/json_read.h"
#include "models/money.h"
#include "services/deletion_markers.h"
#include "services/invoice_billing.h"

namespace scrubline {

namespace {
constexpr std::string_view kCollection = "invoices";
std::int64_t byCreatedAt(const Invoice &i)
{
    return i.createdAt.micros();
}
} // namespace

InvoiceService::InvoiceService(StorageService &storage, const Clock &clock)
    : m_storage(storage), m_clock(clock), m_cache(storage, kCollection, byCreatedAt, true)
{}

// Copies the list for the caller, while getAllShared hands out the cache's own list without
// copying.
RecordList<Invoice> InvoiceService::getAll() const
{
    return *m_cache.all();
}

std::shared_ptr<const RecordList<Invoice>> InvoiceService::getAllShared() const
{
    return m_cache.all();
}

// Uses the same sort key and flag as m_cache in the constructor; the two must stay alike for the
// prepared list to fit the cache.
std::shared_ptr<const void> InvoiceService::prepareList(const storage::Box &box)
{
    return detail::RecordCache<Invoice>::prepare(box, byCreatedAt, true);
}

// Walks the raw entries of the box instead of the cached list, so that records which fail to
// decode still have their numbers counted.
std::string InvoiceService::generateInvoiceNumber() const
{
    const int year = Stamp::nowLocal(m_clock).fields().year;
    const std::int64_t millis = Stamp::nowLocal(m_clock).millis();
    std::vector<std::string> existing;
    detail::forEachEntry(m_cache.box(), [&](const storage::BoxEntry &entry) {
        try {
            existing.push_back(detail::decodeEntry<Invoice>(entry)->invoiceNumber);
        } catch (const FormatError &) {
            // Reads just the number from a damaged record; otherwise that number could be given
            // out again.
            if (auto number = json_read::peekStringMember(entry.value(), "invoiceNumber"))
                existing.push_back(std::move(*number));
        }
    });
    return detail::nextFreeNumber("INV-", year, millis, existing);
}

Invoice InvoiceService::create(InvoiceDraft draft)
{
    Invoice inv;
    inv.id = newRecordId();
    inv.invoiceNumber = generateInvoiceNumber();
    inv.clientId = std::move(draft.clientId);
    inv.jobId = std::move(draft.jobId);
    inv.notes = std::move(draft.notes);
    inv.lineItems = std::move(draft.lineItems);
    inv.subtotal = draft.subtotal;
    inv.tax = draft.tax;
    inv.total = draft.total;
    inv.status = InvoiceStatus::draft;
    inv.dueDate = draft.dueDate;
    inv.createdAt = Stamp::nowLocal(m_clock);
    inv.updatedAt = Stamp::nowLocal(m_clock);
    m_storage.put(kCollection, inv.id, inv.toJson());
    return inv;
}

void InvoiceService::remove(std::string_view id)
{
    removeRecord(m_storage, kCollection, id, m_clock);
}

// Returns a copy, so callers can alter it without touching the cached record. Throws StateError
// for an unknown id.
Invoice InvoiceService::stored(std::string_view id) const
{
    const Ref<Invoice> invoice = m_cache.find(id);
    if (!invoice)
        throw StateError("Invoice not found: " + std::string(id));
    return *invoice;
}

Invoice InvoiceService::update(const Invoice &invoice)
{
    Invoice copy = invoice;
    // Must come before settleStatus, which uses this stamp as paidAt when the invoice has just
    // become fully paid.
    copy.updatedAt = Stamp::editedAfter(invoice.updatedAt, m_clock);
    billing::settleStatus(copy, copy.updatedAt);
    m_storage.put(kCollection, copy.id, copy.toJson());
    return copy;
}

Invoice InvoiceService::recordPayment(std::string_view invoiceId, PaymentDraft draft)
{
    Invoice invoice = stored(invoiceId);
    Payment p;
    p.id = newRecordId();
    p.invoiceId = invoice.id;
    p.amount = fromCents(draft.amountCents);
    p.paymentMethod = draft.method;
    p.transactionId = std::move(draft.reference);
    p.notes = std::move(draft.notes);
    p.receivedAt = draft.receivedAt;
    p.createdBy = std::move(draft.createdBy);
    invoice.payments.push_back(std::move(p));
    return update(invoice);
}

Invoice InvoiceService::removePayment(std::string_view invoiceId, std::string_view paymentId)
{
    Invoice invoice = stored(invoiceId);
    const auto it = std::find_if(invoice.payments.begin(), invoice.payments.end(),
                                 [&](const Payment &p) { return p.id == paymentId; });
    if (it == invoice.payments.end())
        throw StateError("Payment not found: " + std::string(paymentId));
    invoice.payments.erase(it);
    // Comes after the lookup, so an unknown payment leaves no marker, and before update, so if the
    // marker cannot be stored the invoice keeps its payment.
    rememberRemovedPayment(m_storage, paymentId, m_clock);
    return update(invoice);
}

Invoice InvoiceService::markSent(std::string_view invoiceId)
{
    Invoice invoice = stored(invoiceId);
    invoice.sentAt = Stamp::nowLocal(m_clock);
    // Only a draft moves on to sent; a paid or cancelled invoice keeps its status, though sentAt
    // is renewed on each call.
    if (invoice.status == InvoiceStatus::draft)
        invoice.status = InvoiceStatus::sent;
    return update(invoice);
}

Invoice InvoiceService::cancel(std::string_view invoiceId)
{
    Invoice invoice = stored(invoiceId);
    // settleStatus returns early for this status, so update leaves it and the payments as they
    // are.
    invoice.status = InvoiceStatus::cancelled;
    return update(invoice);
}

} // namespace scrubline
