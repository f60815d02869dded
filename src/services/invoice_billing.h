// What follows from an invoice's payments: the amounts in cents, the status they give, and how
// two versions of one invoice, each with payments of its own, become one.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "models/models.h"

namespace scrubline::billing {

std::int64_t paidCents(const Invoice &invoice);
// Total minus payments (negative when overpaid).
std::int64_t dueCents(const Invoice &invoice);

// The status the payments give, written into the invoice: nothing left to pay -> paid (paidAt
// kept, else at); some paid -> partiallyPaid; no payment -> back to sent (sentAt set) or draft
// when it was paid or partly paid. A cancelled invoice stays cancelled.
void settleStatus(Invoice &invoice, const Stamp &at);

// The newer version's members with the payments of both (the newer's copy where both hold one),
// less those removed, in the order they were received; the status settled again at `at`.
Invoice mergePayments(const Invoice &newer, const Invoice &older,
                      const std::function<bool(std::string_view paymentId)> &removed,
                      const Stamp &at);

// Whether the two lists hold the same payment ids.
bool samePayments(const Invoice &a, const Invoice &b);

} // namespace scrubline::billing
