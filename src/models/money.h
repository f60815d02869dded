// Money in whole cents. Amounts are stored as JSON numbers (dollars with at most two decimals);
// sums and tax are worked out in cents, so an invoice adds up to the cent it shows.
#pragma once

#include <cmath>
#include <cstdint>

namespace scrubline {

// A stored dollar amount to the nearest cent (half away from zero).
inline std::int64_t toCents(double dollars)
{
    return static_cast<std::int64_t>(std::llround(dollars * 100.0));
}

// Cents back to the stored form: 10445 -> 104.45. Division by 100 gives the double nearest to
// the two-decimal value (written back as such).
inline double fromCents(std::int64_t cents)
{
    return static_cast<double>(cents) / 100.0;
}

// The tax rate unless the business sets its own: 5.5 % in basis points.
inline constexpr std::int64_t kDefaultTaxBasisPoints = 550;

// rate in basis points (550 = 5.5 %, 825 = 8.25 %) of an amount, rounded half away from zero to
// the cent.
inline std::int64_t taxCents(std::int64_t amountCents, std::int64_t rateBasisPoints)
{
    const std::int64_t scaled = amountCents * rateBasisPoints; // ten-thousandths of a cent
    const std::int64_t magnitude = ((scaled < 0 ? -scaled : scaled) + 5000) / 10000;
    return scaled < 0 ? -magnitude : magnitude;
}

} // namespace scrubline
