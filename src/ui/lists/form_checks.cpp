/*
 * Turns typed form text into the message for its field, where an empty string means the input
 * passes. The two number checks share one helper and differ only in the parser and the wording
 * they hand to it.
 */
#include "ui/lists/form_checks.h"

#include "ui/lists/screen_texts.h"

namespace scrubline::screens {

namespace {

template <typename Parse>
QString numberError(const QString &input, Parse parse, const char *notANumber)
{
    if (input.trimmed().isEmpty())
        return {};
    // Text that fails to parse gets the caller's wording; a parsed value below zero gets the range
    // message, and 0 itself passes.
    const auto value = parse(input);
    if (!value)
        return QString::fromLatin1(notANumber);
    if (*value < 0)
        return QStringLiteral("Must be 0 or more");
    return {};
}

} // namespace

QString requiredError(const QString &input)
{
    return input.trimmed().isEmpty() ? QStringLiteral("Required") : QString();
}

QString cleanerNameError(const QString &firstName, const QString &lastName)
{
    return firstName.trimmed().isEmpty() && lastName.trimmed().isEmpty()
               ? QStringLiteral("Enter a first or last name")
               : QString();
}

QString wholeNumberError(const QString &input)
{
    return numberError(input, parseWhole, "Must be a whole number");
}

QString decimalError(const QString &input)
{
    return numberError(input, parseDecimal, "Must be a number");
}

} // namespace scrubline::screens
