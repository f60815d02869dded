// Invoices in the "invoices" collection. See client_service.h for
// what all record services share.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/storage/storage_service.h"
#include "core/time/clock.h"
#include "models/models.h"
#include "services/record_cache.h"

namespace scrubline {

// What a new invoice is made from (the rest is set by create).
struct InvoiceDraft
{
    std::string clientId;
    std::optional<std::string> jobId;
    std::vector<InvoiceItem> lineItems;
    double subtotal = 0.0;
    double tax = 0.0;
    double total = 0.0;
    Stamp dueDate;
    std::optional<std::string> notes;
};

// A payment as the office records it (the id is set by recordPayment).
struct PaymentDraft
{
    std::int64_t amountCents = 0;
    PaymentMethod method = PaymentMethod::cash;
    Stamp receivedAt;
    std::optional<std::string> reference;
    std::optional<std::string> notes;
    std::string createdBy;
};

class InvoiceService
{
public:
    explicit InvoiceService(StorageService &storage, const Clock &clock = systemClock());

    // Newest createdAt first.
    RecordList<Invoice> getAll() const;
    std::shared_ptr<const RecordList<Invoice>> getAllShared() const;
    // The sorted list of a box opened in the background, made on the thread that opened it
    // (StorageService::Background::prepare); getAll takes it over.
    static std::shared_ptr<const void> prepareList(const storage::Box &box);
    // What the list getAllShared() returns last changed (see ListChange).
    const ListChange<Invoice> &listChange() const { return m_cache.lastChange(); }

    // A new draft with a new id and invoice number; amounts stored as given.
    Invoice create(InvoiceDraft draft);
    void remove(std::string_view id);

    // Each stores the invoice with a fresh updatedAt (after the stored one) and returns it; a
    // NotFoundError when there is no such invoice. The status follows the payments
    // (billing::settleStatus).
    Invoice update(const Invoice &invoice);
    Invoice recordPayment(std::string_view invoiceId, PaymentDraft draft);
    // Leaves a marker so that the payment stays removed when another computer's older copy of
    // the invoice still holds it.
    Invoice removePayment(std::string_view invoiceId, std::string_view paymentId);
    Invoice markSent(std::string_view invoiceId);
    Invoice cancel(std::string_view invoiceId);

private:
    Invoice stored(std::string_view id) const;

    // "INV-" + local year + "-" + six digits of the clock's milliseconds,
    // stepped on to the next number no stored invoice has.
    std::string generateInvoiceNumber() const;

    StorageService &m_storage;
    const Clock &m_clock;
    detail::RecordCache<Invoice> m_cache;
};

} // namespace scrubline
