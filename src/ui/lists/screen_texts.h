// Texts, colour roles and icons the screens share (clients, properties, cleaners, jobs, and the
// booking form, calendar and dashboard that show jobs), and the number reading of their forms. Colour roles are the names of Theme's role colours
// ("accent", "success", ...), so QML binds Theme[tone] and follows theme blends.
#pragma once

#include <QString>
#include <QVariantList>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/time/stamp.h"
#include "models/models.h"
#include "models/record.h"

namespace scrubline {
class ListHolderBase;
}

namespace scrubline::screens {

inline QString qs(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

template <class E>
QString nameOf(E value)
{
    return qs(enumName(value));
}

// "$" and two decimals: 1234.5 -> "$1234.50".
QString money(double amount);
// "$" and the amount rounded to a whole number (half away from zero): 158.5 -> "$159".
QString wholeMoney(double amount);
// Skeleton "yMMMd" in en_US: "Mar 5, 2025".
QString shortDate(const Stamp &stamp);
// Time since `when` in whole minutes, cut toward zero: "Just now" (also for a time ahead),
// "5m ago", "3h ago"; none from 24 hours on.
std::optional<QString> recentText(const Stamp &when, std::int64_t nowMicros);
// "2025-03-05 14:07": local date and 24-hour time.
QString dayAndMinute(const Stamp &stamp);

QString clientStatusTone(ClientStatus status);

QString cleanerStatusLabel(CleanerStatus status);
QString cleanerStatusTone(CleanerStatus status);
QString cleanerStatusIcon(CleanerStatus status);

QString jobStatusIcon(JobStatus status);
QString jobStatusTone(JobStatus status);
// A job's day and time window: "Mar 16, 2025 at 09:00-11:00".
QString jobWhenLine(const Job &job);
// Menus and chips: "Follow Up"; the job page's banner: "Requires Follow-Up".
QString jobStatusLabel(JobStatus status);
QString jobStatusBannerLabel(JobStatus status);
// "Standard Clean", "Move In/Out", ...
QString serviceTypeLabel(ServiceType type);
// The shortest decimal that reads back as the same number, with at least one digit after the
// point: 2 -> "2.0", 7.5 -> "7.5", 0.1 -> "0.1", 1e21 -> "1e+21" (left as it is).
QString decimalText(double value);
// Estimated hours: decimalText + "h" ("2.0h").
QString hoursText(double hours);
// Open jobs count on the cleaners list and the cleaner page.
inline bool isOpenJob(JobStatus status)
{
    return status != JobStatus::completed && status != JobStatus::cancelled;
}

QString propertyIcon(PropertyType type);

// Invoice status chips: "Draft", "Sent", ... "Partial", ...; their colour roles.
QString invoiceStatusLabel(InvoiceStatus status);
QString invoiceStatusTone(InvoiceStatus status);
// "Cash", "Check", "Credit Card", … "Other".
QString paymentMethodLabel(PaymentMethod method);

// What deleting a client or a cleaner leaves behind, added to the delete question: "Ann Lee has
// 2 open jobs (JOB-…, JOB-…) and 1 unpaid invoice (INV-…). They stay, without their client."
// Empty when there is nothing open. At most three numbers are named, then "and N more".
QString clientLeftBehind(const Client &client, const RecordList<Job> &jobs,
                         const RecordList<Invoice> &invoices);
QString cleanerLeftBehind(const Cleaner &cleaner, const RecordList<Job> &jobs);

// The client choices of a form: {text: fullName, value: id} in the list's order.
QVariantList clientChoices(const RecordList<Client> &clients);
// The entry of such choices whose value is `value`, or -1; and the value of an entry ("" for
// none), so a form that follows a new list keeps what was chosen.
int choiceIndexOf(const QVariantList &choices, const QString &value);
QString choiceValue(const QVariantList &choices, int index);

// The first character (code point) of a text, or nothing.
QString firstLetter(std::string_view text);
// Cleaner avatars: "?" when the full name is empty, else the first letters of both names.
QString cleanerInitials(const Cleaner &cleaner);
// "<what> could not be loaded: <reason>" when that list failed to load, else "".
QString lookupNotice(const ListHolderBase &holder, const QString &what);

// "Monday" ... "Sunday" for 1 ... 7, "?" for any other day.
QString weekdayName(std::int64_t dayOfWeek);
// "Mon" ... "Sun" for 1 ... 7, "?" for any other day.
QString weekdayShort(std::int64_t dayOfWeek);

// Form numbers, read from the text with surrounding blanks ignored. Whole numbers take an
// optional sign and decimal digits only ("1,800" and "1800.5" are not whole numbers); decimals
// take the usual forms (".5", "2.5", "1e3") but never NaN or infinity, which JSON cannot hold.
std::optional<std::int64_t> parseWhole(const QString &input);
std::optional<double> parseDecimal(const QString &input);

// A trimmed text, or none when nothing is left.
std::optional<std::string> trimmedOrNone(const QString &input);

} // namespace scrubline::screens
