/*
 * Converts between whole cents and the text of an amount, using integers throughout so that no
 * rounding takes place.
 */
#include "money.h"

#include <QRegularExpression>

namespace scrubline::screens {

QString centsText(std::int64_t cents)
{
    const std::int64_t whole = (cents < 0 ? -cents : cents) / 100;
    const std::int64_t part = (cents < 0 ? -cents : cents) % 100;
    // For -310 the parts are 3 and 10, giving "$-3.10"; the padding turns a part of 5 into "05".
    return QStringLiteral("$") + (cents < 0 ? QStringLiteral("-") : QString()) +
           QString::number(whole) + QLatin1Char('.') +
           QString::number(part).rightJustified(2, QLatin1Char('0'));
}

std::optional<std::int64_t> parseCents(const QString &input)
{
    static const QRegularExpression plain(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d{0,2}))?$"));
    const QString text = input.trimmed();
    const auto m = plain.match(text);
    // Both digit groups may be empty in the pattern, so "", "-" and "." match it and are turned
    // away here.
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return std::nullopt;
    if (m.captured(2).size() > 13) // beyond what a double keeps to the cent
        return std::nullopt;
    const std::int64_t whole = m.captured(2).isEmpty() ? 0 : m.captured(2).toLongLong();
    // Padding on the right makes ".5" 50 cents rather than 5, and a missing fraction "00".
    const std::int64_t part = m.captured(3).leftJustified(2, QLatin1Char('0')).toLongLong();
    const std::int64_t cents = whole * 100 + part;
    return m.captured(1) == QLatin1String("-") ? -cents : cents;
}

} // namespace scrubline::screens
