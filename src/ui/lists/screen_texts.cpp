/*
 * Turns model values into the text, icon names and tone names that screens show, and reads typed
 * text and picked choices back into values. The functions are stateless and can be called in any
 * order; results depend on the arguments alone, apart from the local time zone used for dates.
 * Bigger texts are built from smaller helpers here, so a change to a label or number format also
 * reaches the lines composed from it. Enum switches end in a return after the switch, which serves
 * the cases that break and values outside the enum.
 */
#include "screen_texts.h"

#include <QVariantMap>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "core/time/date_format.h"
#include "models/service_type_label.h"
#include "providers/list_holders.h"

namespace scrubline::screens {

QString money(double amount)
{
    // Fixed notation with two decimals and no thousands separators: 1234.5 gives "$1234.50". The
    // sign follows the dollar sign, so -5 gives "$-5.00".
    return QStringLiteral("$") + QString::number(amount, 'f', 2);
}

QString wholeMoney(double amount)
{
    // std::round takes halves away from zero, so 2.5 shows "$3" and -2.5 shows "$-3". The cast
    // below needs a result that fits in long long.
    const double rounded = std::round(amount);
    // -0.4 rounds to -0: show "$0", not "$-0".
    const auto whole = static_cast<long long>(rounded == 0.0 ? 0.0 : rounded);
    return QStringLiteral("$") + QString::number(whole);
}

QString shortDate(const Stamp &stamp)
{
    return qs(formatDate(stamp, "yMMMd"));
}

std::optional<QString> recentText(const Stamp &when, std::int64_t nowMicros)
{
    // Integer division drops the unfinished minute: 119 seconds count as 1. A stamp later than
    // nowMicros gives zero or less and so reads "Just now".
    const std::int64_t minutes = (nowMicros - when.micros()) / (60LL * 1000000);
    if (minutes < 1)
        return QStringLiteral("Just now");
    if (minutes < 60)
        return QString::number(minutes) + QStringLiteral("m ago");
    const std::int64_t hours = minutes / 60;
    if (hours < 24)
        return QString::number(hours) + QStringLiteral("h ago");
    // From 24 hours on there is no relative text, and the caller has to pick another form, such as
    // a date.
    return std::nullopt;
}

QString dayAndMinute(const Stamp &stamp)
{
    // The conversion to local time must come before the split into fields, or the day and hour
    // would be those of the stamp's own zone. Zero padding keeps the width fixed, as in
    // "2024-03-05 07:09".
    const CivilTime t = stamp.toLocal().fields();
    return QString::asprintf("%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
}

QString clientStatusTone(ClientStatus status)
{
    // No default label, so a compiler that checks enum switches can point out a new status not
    // handled here. The three cases that break share the accent tone.
    switch (status) {
    case ClientStatus::active:
        return QStringLiteral("success");
    case ClientStatus::inactive:
        return QStringLiteral("mutedText");
    case ClientStatus::blocked:
        return QStringLiteral("error");
    case ClientStatus::lead:
    case ClientStatus::contacted:
    case ClientStatus::quoted:
        break;
    }
    return QStringLiteral("accent");
}

QString cleanerStatusLabel(CleanerStatus status)
{
    switch (status) {
    case CleanerStatus::inactive:
        return QStringLiteral("Inactive");
    case CleanerStatus::onLeave:
        return QStringLiteral("On Leave");
    case CleanerStatus::active:
        break;
    }
    return QStringLiteral("Active");
}

QString cleanerStatusTone(CleanerStatus status)
{
    switch (status) {
    case CleanerStatus::inactive:
        return QStringLiteral("mutedText");
    case CleanerStatus::onLeave:
        return QStringLiteral("warning");
    case CleanerStatus::active:
        break;
    }
    return QStringLiteral("success");
}

QString cleanerStatusIcon(CleanerStatus status)
{
    switch (status) {
    case CleanerStatus::inactive:
        return QStringLiteral("pause_circle_outline");
    case CleanerStatus::onLeave:
        return QStringLiteral("beach_access");
    case CleanerStatus::active:
        break;
    }
    return QStringLiteral("check_circle_outline");
}

QString jobStatusIcon(JobStatus status)
{
    switch (status) {
    case JobStatus::scheduled:
        return QStringLiteral("schedule");
    case JobStatus::assigned:
        return QStringLiteral("assignment_ind");
    case JobStatus::inProgress:
        return QStringLiteral("play_circle_filled");
    case JobStatus::completed:
        return QStringLiteral("check_circle");
    case JobStatus::cancelled:
        return QStringLiteral("cancel");
    case JobStatus::noShow:
        return QStringLiteral("error");
    case JobStatus::requiresFollowup:
        return QStringLiteral("flag");
    }
    // Reached only by a value outside the listed statuses, which then looks like a scheduled job;
    // the label and tone functions fall back the same way.
    return QStringLiteral("schedule");
}

QString jobStatusTone(JobStatus status)
{
    switch (status) {
    case JobStatus::scheduled:
    case JobStatus::assigned:
        return QStringLiteral("accent");
    case JobStatus::inProgress:
    case JobStatus::requiresFollowup:
        return QStringLiteral("warning");
    case JobStatus::completed:
        return QStringLiteral("success");
    case JobStatus::cancelled:
    case JobStatus::noShow:
        return QStringLiteral("error");
    }
    return QStringLiteral("accent");
}

QString jobStatusLabel(JobStatus status)
{
    switch (status) {
    case JobStatus::scheduled:
        return QStringLiteral("Scheduled");
    case JobStatus::assigned:
        return QStringLiteral("Assigned");
    case JobStatus::inProgress:
        return QStringLiteral("In Progress");
    case JobStatus::completed:
        return QStringLiteral("Completed");
    case JobStatus::cancelled:
        return QStringLiteral("Cancelled");
    case JobStatus::noShow:
        return QStringLiteral("No Show");
    case JobStatus::requiresFollowup:
        return QStringLiteral("Follow Up");
    }
    return QStringLiteral("Scheduled");
}

QString jobStatusBannerLabel(JobStatus status)
{
    // The banner differs from the short label for this one status; the other texts come from
    // jobStatusLabel, so they are edited there.
    if (status == JobStatus::requiresFollowup)
        return QStringLiteral("Requires Follow-Up");
    return jobStatusLabel(status);
}

QString serviceTypeLabel(ServiceType type)
{
    return qs(serviceTypeDisplayName(type));
}

QString decimalText(double value)
{
    char buffer[32];
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // at most 24 characters, so the buffer is large enough. It picks exponent form when that is
    // shorter: 2.0 gives "2" and ends as "2.0", while 100000.0 gives "1e+05" and is left so.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc())
        return QString::number(value);
    std::string text(buffer, end);
    // "nan", "inf" and exponent forms stay as they are; a whole number gets its ".0".
    if (text.find_first_of(".eEna") == std::string::npos)
        text += ".0";
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString hoursText(double hours)
{
    // Whole hours keep their decimal: 2 gives "2.0h", and 1.5 gives "1.5h".
    return decimalText(hours) + QLatin1Char('h');
}

QString propertyIcon(PropertyType type)
{
    switch (type) {
    case PropertyType::house:
        return QStringLiteral("house");
    case PropertyType::apartment:
        return QStringLiteral("apartment");
    case PropertyType::condo:
        return QStringLiteral("domain");
    case PropertyType::townhouse:
        return QStringLiteral("holiday_village");
    case PropertyType::office:
        return QStringLiteral("business");
    case PropertyType::retail:
        return QStringLiteral("store");
    case PropertyType::warehouse:
        return QStringLiteral("warehouse");
    case PropertyType::restaurant:
        return QStringLiteral("restaurant");
    case PropertyType::medicalFacility:
        return QStringLiteral("local_hospital");
    case PropertyType::airbnb:
    case PropertyType::vrbo:
        return QStringLiteral("villa");
    }
    return {};
}

QString firstLetter(std::string_view text)
{
    if (text.empty())
        return {};
    // The cut may split a later character, which does no harm because only the first one is
    // returned.
    const QString all = qs(text.substr(0, 4)); // a code point takes at most four bytes
    if (all.isEmpty())
        return {};
    // A character beyond the 16-bit range takes two QString units, a surrogate pair; taking one of
    // them alone would leave half a character.
    return all.at(0).isHighSurrogate() && all.size() > 1 ? all.left(2) : all.left(1);
}

QString cleanerInitials(const Cleaner &cleaner)
{
    // The question mark stands in only when the full name is empty. With just one of the two names
    // filled in, the other adds nothing and the result is a single letter. Letter case is kept as
    // stored.
    if (cleaner.fullName().empty())
        return QStringLiteral("?");
    return firstLetter(cleaner.firstName) + firstLetter(cleaner.lastName);
}

QString lookupNotice(const ListHolderBase &holder, const QString &what)
{
    // Empty text means there is no error to report. The error is dereferenced only after the test
    // has found one.
    return holder.error() ? what + QStringLiteral(" could not be loaded: ") + qs(*holder.error())
                          : QString();
}

QString weekdayName(std::int64_t dayOfWeek)
{
    static const char *const names[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                        "Friday", "Saturday", "Sunday"};
    // Days run from 1 for Monday to 7 for Sunday, hence the minus one in the lookup; this check
    // keeps the index within the seven names.
    if (dayOfWeek < 1 || dayOfWeek > 7)
        return QStringLiteral("?");
    return QString::fromLatin1(names[dayOfWeek - 1]);
}

QString weekdayShort(std::int64_t dayOfWeek)
{
    // Three letters tell the days apart, as in "Thu" for 4. The "?" for a day out of range is
    // shorter than three and passes through unchanged.
    return weekdayName(dayOfWeek).left(3);
}

std::optional<std::int64_t> parseWhole(const QString &input)
{
    // from_chars skips no whitespace and takes a minus but no plus, so the trimming and the
    // removal of one leading plus happen first: " +5 " reads as 5.
    std::string text = input.trimmed().toStdString();
    if (!text.empty() && text.front() == '+')
        text.erase(0, 1);
    if (text.empty() || text.front() == '+')
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The parse must use up the whole text, so "12a" and "3.5" are refused instead of being read
    // as 12 and 3. A number too big for 64 bits sets ec and is refused too.
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<double> parseDecimal(const QString &input)
{
    std::string text = input.trimmed().toStdString();
    if (!text.empty() && text.front() == '+')
        text.erase(0, 1);
    if (text.empty() || text.front() == '+')
        return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also accepts words such as "inf" and "nan", which the isfinite test turns away.
    // Exponents are allowed, so "1e3" gives 1000; the decimal mark is a point whatever the locale,
    // so "1,5" fails on the leftover text.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<std::string> trimmedOrNone(const QString &input)
{
    const QString trimmed = input.trimmed();
    // Input of nothing but whitespace counts as not given. Spaces inside the text are kept.
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed.toStdString();
}

QString invoiceStatusLabel(InvoiceStatus status)
{
    switch (status) {
    case InvoiceStatus::draft:
        return QStringLiteral("Draft");
    case InvoiceStatus::sent:
        return QStringLiteral("Sent");
    case InvoiceStatus::viewed:
        return QStringLiteral("Viewed");
    case InvoiceStatus::paid:
        return QStringLiteral("Paid");
    case InvoiceStatus::partiallyPaid:
        return QStringLiteral("Partial");
    case InvoiceStatus::overdue:
        return QStringLiteral("Overdue");
    case InvoiceStatus::cancelled:
        return QStringLiteral("Cancelled");
    }
    // A value outside the enum gets no label, while invoiceStatusTone still gives it the muted
    // tone.
    return {};
}

QString invoiceStatusTone(InvoiceStatus status)
{
    switch (status) {
    case InvoiceStatus::sent:
    case InvoiceStatus::viewed:
        return QStringLiteral("accent");
    case InvoiceStatus::paid:
        return QStringLiteral("success");
    case InvoiceStatus::partiallyPaid:
        return QStringLiteral("warning");
    case InvoiceStatus::overdue:
        return QStringLiteral("error");
    case InvoiceStatus::draft:
    case InvoiceStatus::cancelled:
        return QStringLiteral("mutedText");
    }
    return QStringLiteral("mutedText");
}

QString paymentMethodLabel(PaymentMethod method)
{
    switch (method) {
    case PaymentMethod::cash:
        return QStringLiteral("Cash");
    case PaymentMethod::check:
        return QStringLiteral("Check");
    case PaymentMethod::creditCard:
        return QStringLiteral("Credit Card");
    case PaymentMethod::debitCard:
        return QStringLiteral("Debit Card");
    case PaymentMethod::bankTransfer:
        return QStringLiteral("Bank Transfer");
    case PaymentMethod::venmo:
        return QStringLiteral("Venmo");
    case PaymentMethod::paypal:
        return QStringLiteral("PayPal");
    case PaymentMethod::zelle:
        return QStringLiteral("Zelle");
    case PaymentMethod::other:
        return QStringLiteral("Other");
    }
    return QStringLiteral("Other");
}

QString jobWhenLine(const Job &job)
{
    // Only the date is formatted here; the time is stored as text and shown as it stands.
    return shortDate(job.scheduledDate) + QStringLiteral(" at ") + qs(job.scheduledTime);
}

namespace {

// "2 open jobs (A, B)" / "1 unpaid invoice (C)" / "5 open jobs (A, B, C and 2 more)".
QString counted(const QStringList &numbers, const char *one, const char *many)
{
    QString out = QString::number(numbers.size()) + QLatin1Char(' ') +
                  QLatin1String(numbers.size() == 1 ? one : many) + QStringLiteral(" (");
    // mid stops at the end of a shorter list, so one or two numbers need no special case. Three
    // are named in full, and the tail below starts with the fourth: five numbers name three and
    // add "and 2 more".
    out += QStringList(numbers.mid(0, 3)).join(QStringLiteral(", "));
    if (numbers.size() > 3)
        out += QStringLiteral(" and %1 more").arg(numbers.size() - 3);
    return out + QLatin1Char(')');
}

} // namespace

QString clientLeftBehind(const Client &client, const RecordList<Job> &jobs,
                         const RecordList<Invoice> &invoices)
{
    // Numbers are gathered in list order, which decides the three that counted names. An invoice
    // counts as unpaid unless it is paid or cancelled, so drafts are included.
    QStringList open, unpaid;
    for (const auto &j : jobs)
        if (j->clientId == client.id && isOpenJob(j->status))
            open << qs(j->jobNumber);
    for (const auto &i : invoices)
        if (i->clientId == client.id && i->status != InvoiceStatus::paid &&
            i->status != InvoiceStatus::cancelled)
            unpaid << qs(i->invoiceNumber);
    // Empty text tells the caller that nothing open or unpaid refers to this client.
    if (open.isEmpty() && unpaid.isEmpty())
        return {};
    // One or two parts, so a single " and " reads well: "2 open jobs (A, B) and 1 unpaid invoice
    // (C)".
    QStringList parts;
    if (!open.isEmpty())
        parts << counted(open, "open job", "open jobs");
    if (!unpaid.isEmpty())
        parts << counted(unpaid, "unpaid invoice", "unpaid invoices");
    return qs(client.fullName()) + QStringLiteral(" has ") + parts.join(QStringLiteral(" and ")) +
           QStringLiteral(". They stay, without their client.");
}

QString cleanerLeftBehind(const Cleaner &cleaner, const RecordList<Job> &jobs)
{
    QStringList open;
    for (const auto &j : jobs) {
        const auto &ids = j->assignedCleanerIds;
        // One match among the assigned ids is enough, so a job shared with other cleaners is
        // listed as well.
        if (isOpenJob(j->status) && std::find(ids.begin(), ids.end(), cleaner.id) != ids.end())
            open << qs(j->jobNumber);
    }
    if (open.isEmpty())
        return {};
    const std::string name = cleaner.fullName();
    return (name.empty() ? QStringLiteral("This cleaner") : qs(name)) +
           QStringLiteral(" is assigned to ") + counted(open, "open job", "open jobs") +
           QStringLiteral(". The jobs stay and will need another cleaner.");
}

QVariantList clientChoices(const RecordList<Client> &clients)
{
    QVariantList out;
    out.reserve(static_cast<qsizetype>(clients.size()));
    // Choices keep the order of the clients. The "text" and "value" keys must match what
    // choiceIndexOf and choiceValue look up.
    for (const auto &c : clients)
        out.append(QVariantMap{{QStringLiteral("text"), qs(c->fullName())},
                               {QStringLiteral("value"), qs(c->id)}});
    return out;
}

int choiceIndexOf(const QVariantList &choices, const QString &value)
{
    // An entry without a "value" key reads back as an empty string, so searching for an empty
    // value could match it; the early return rules that out.
    if (value.isEmpty())
        return -1;
    for (qsizetype i = 0; i < choices.size(); ++i)
        if (choices[i].toMap().value(QStringLiteral("value")).toString() == value)
            return static_cast<int>(i);
    return -1;
}

QString choiceValue(const QVariantList &choices, int index)
{
    // The reverse of choiceIndexOf: its -1 for no match comes back as an empty string, as does an
    // index past the end.
    return index >= 0 && index < choices.size()
               ? choices[index].toMap().value(QStringLiteral("value")).toString()
               : QString();
}

} // namespace scrubline::screens
