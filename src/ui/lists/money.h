// Money in whole cents. Amounts are stored as JSON numbers (dollars with at most two decimals);
// sums and tax are worked out in cents, so an invoice adds up to the cent it shows.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace scrubline::screens {

// A stored dollar amount to the nearest cent (half away from zero).
std::int64_t toCents(double dollars);
// Cents back to the stored form: 10445 -> 104.45.
double fromCents(std::int64_t cents);
// "$104.45", "$-3.10".
QString centsText(std::int64_t cents);

// A typed amount: a plain decimal with at most two decimals, an optional sign and blanks around
// it ("150", "99.9", " 99.99 ", "-5", ".5"). None for anything else ("1,250.00", "$150", "1e3",
// "nan", "inf", "1.234").
std::optional<std::int64_t> parseCents(const QString &input);

// rate in thousandths (55 = 5.5 %) of an amount, rounded half away from zero to the cent.
std::int64_t taxCents(std::int64_t amountCents, std::int64_t rateThousandths);

} // namespace scrubline::screens
