// Money as the screens show and read it; the cents rules are in models/money.h.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "models/money.h"

namespace scrubline::screens {

using scrubline::fromCents;
using scrubline::taxCents;
using scrubline::toCents;

// "$104.45", "$-3.10".
QString centsText(std::int64_t cents);

// A typed amount: a plain decimal with at most two decimals, an optional sign and blanks around
// it ("150", "99.9", " 99.99 ", "-5", ".5"). None for anything else ("1,250.00", "$150", "1e3",
// "nan", "inf", "1.234").
std::optional<std::int64_t> parseCents(const QString &input);

} // namespace scrubline::screens
