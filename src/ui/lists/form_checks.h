// Field checks shared by the forms. Each returns the message shown under the field, or an empty
// text when the input passes. Inputs are judged with surrounding blanks removed, so a text of
// blanks is empty.
#pragma once

#include <QString>

namespace scrubline::screens {

// "Required" when nothing but blanks was typed.
QString requiredError(const QString &input);

// A cleaner needs a first or a last name; one of them may stay empty.
QString cleanerNameError(const QString &firstName, const QString &lastName);

// Optional numbers (square feet, bedrooms, bathrooms, rates): empty passes (the value is none);
// anything else must be a number of the kind, and not below zero.
QString wholeNumberError(const QString &input);
QString decimalError(const QString &input);

} // namespace scrubline::screens
