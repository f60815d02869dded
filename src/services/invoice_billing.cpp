/*
 * Derives amounts and status from an invoice's payment list, working in whole cents so that sums
 * and comparisons are exact. settleStatus decides by dueCents, and mergePayments ends with
 * settleStatus, so the status of a merged invoice fits its joined list.
 */
#include "services/invoice_billing.h"

#include <algorithm>
#include <set>

#include "models/money.h"

namespace scrubline::billing {

std::int64_t paidCents(const Invoice &invoice)
{
    std::int64_t paid = 0;
    for (const Payment &p : invoice.payments)
        paid += toCents(p.amount);
    return paid;
}

std::int64_t dueCents(const Invoice &invoice)
{
    return toCents(invoice.total) - paidCents(invoice);
}

void settleStatus(Invoice &invoice, const Stamp &at)
{
    if (invoice.status == InvoiceStatus::cancelled)
        return;
    // A total of 100.00 with payments of 60.00 and 50.00 leaves -1000 cents due and counts as
    // paid. Without a payment, even a zero total does not.
    if (!invoice.payments.empty() && dueCents(invoice) <= 0) {
        invoice.status = InvoiceStatus::paid;
        if (!invoice.paidAt)
            invoice.paidAt = at;
        return;
    }
    // Clearing the date lets a later full payment set a new one.
    invoice.paidAt.reset();
    if (!invoice.payments.empty())
        invoice.status = InvoiceStatus::partiallyPaid;
    else if (invoice.status == InvoiceStatus::paid ||
             invoice.status == InvoiceStatus::partiallyPaid)
        invoice.status = invoice.sentAt ? InvoiceStatus::sent : InvoiceStatus::draft;
}

Invoice mergePayments(const Invoice &newer, const Invoice &older,
                      const std::function<bool(std::string_view)> &removed, const Stamp &at)
{
    Invoice merged = newer;
    merged.payments.clear();
    std::set<std::string_view> taken;
    // The newer side goes first and insert reports false for an id already taken, so the newer
    // copy of a shared payment wins.
    for (const Invoice *side : {&newer, &older})
        for (const Payment &p : side->payments)
            if (!removed(p.id) && taken.insert(p.id).second)
                merged.payments.push_back(p);
    // The same order on every computer, whichever version was the newer.
    std::stable_sort(merged.payments.begin(), merged.payments.end(),
                     [](const Payment &a, const Payment &b) {
                         if (a.receivedAt.micros() != b.receivedAt.micros())
                             return a.receivedAt.micros() < b.receivedAt.micros();
                         // The id breaks ties between payments received at the same instant.
                         return a.id < b.id;
                     });
    settleStatus(merged, at);
    return merged;
}

// Compares ids only; a changed amount or note goes unnoticed.
bool samePayments(const Invoice &a, const Invoice &b)
{
    std::set<std::string_view> ids;
    for (const Payment &p : a.payments)
        ids.insert(p.id);
    if (ids.size() != b.payments.size())
        return false;
    return std::all_of(b.payments.begin(), b.payments.end(),
                       [&](const Payment &p) { return ids.count(p.id) == 1; });
}

} // namespace scrubline::billing
