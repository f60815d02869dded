/*
 * Holds the inputs for one payment against one invoice and records it through the invoice list.
 * Choosing the invoice looks up what is due and fills that in as the starting amount. The amount
 * text is parsed whenever it changes, so the checks and save() work on whole cents and not on
 * text. Paying more than is due does not block save(); exceedsDue() only lets the dialog ask
 * first.
 */
#include "record_payment_form.h"

#include "providers/list_holders.h"
#include "providers/providers.h"
#include "services/invoice_billing.h"
#include "services/sync/sync_service.h"
#include "ui/app_context.h"
#include "ui/lists/money.h"
#include "ui/lists/record_index.h"
#include "ui/lists/screen_texts.h"

namespace scrubline {

using namespace screens;

RecordPaymentForm::RecordPaymentForm(QObject *parent)
    : RecordPaymentForm(AppContext::container(), parent)
{}

RecordPaymentForm::RecordPaymentForm(AppContainer &container, QObject *parent)
    : QObject(parent), m_container(container)
{
    // The local calendar day, read once: the default date and both ends of the picker's range come
    // from it.
    const CivilTime now = Stamp::nowLocal(container.clock()).fields();
    m_today = QDate(now.year, now.month, now.day);
    m_date = m_today;
}

void RecordPaymentForm::setInvoiceId(const QString &id)
{
    m_invoiceId = id;
    const Ref<Invoice> invoice = findById(m_container.invoiceList().list(), id.toStdString());
    // An id that is not in the list counts as nothing due, which leaves the amount empty.
    m_dueCents = invoice ? billing::dueCents(*invoice) : 0;
    // What is left to pay, as a person would type it.
    m_amount = m_dueCents > 0 ? centsText(m_dueCents).mid(1) : QString();
    // mid(1) above took off the currency sign: 6000 cents give "$60.00", the field shows "60.00",
    // and parsing gives 6000 again.
    m_amountCents = parseCents(m_amount);
    emit inputsChanged();
}

QString RecordPaymentForm::dueText() const
{
    return QStringLiteral("Amount due: ") + centsText(m_dueCents);
}

void RecordPaymentForm::setAmount(const QString &amount)
{
    if (amount == m_amount)
        return;
    m_amount = amount;
    m_amountCents = parseCents(amount);
    emit inputsChanged();
}

QString RecordPaymentForm::amountError() const
{
    // No value means the text could not be read as an amount; a readable zero or negative amount
    // gets the other message.
    if (!m_amountCents)
        return QStringLiteral("Enter an amount such as 150.00");
    if (*m_amountCents <= 0)
        return QStringLiteral("Enter an amount above zero");
    return {};
}

QStringList RecordPaymentForm::methods() const
{
    QStringList out;
    for (PaymentMethod m : enumValues<PaymentMethod>())
        out << paymentMethodLabel(m);
    return out;
}

void RecordPaymentForm::setDateIso(const QString &iso)
{
    const QDate date = QDate::fromString(iso, Qt::ISODate);
    if (!date.isValid() || date == m_date)
        return;
    m_date = date;
    emit inputsChanged();
}

QString RecordPaymentForm::dateText() const
{
    return shortDate(Stamp::fromLocal(m_date.year(), m_date.month(), m_date.day()));
}

bool RecordPaymentForm::canSave() const
{
    // The invoice is looked up afresh, as it may have been deleted while the dialog was open.
    return amountError().isEmpty() &&
           findById(m_container.invoiceList().list(), m_invoiceId.toStdString()) != nullptr;
}

bool RecordPaymentForm::exceedsDue() const
{
    return m_amountCents && *m_amountCents > m_dueCents;
}

QString RecordPaymentForm::exceedsText() const
{
    return centsText(m_amountCents.value_or(0)) + QStringLiteral(" is more than the ") +
           centsText(m_dueCents) + QStringLiteral(" due. Record it anyway?");
}

bool RecordPaymentForm::save()
{
    // Also guarantees that m_amountCents has a value, which is dereferenced below without another
    // check.
    if (!canSave())
        return false;
    // The day chosen, at this moment's time of day: payments of one day keep their order.
    const CivilTime now = Stamp::nowLocal(m_container.clock()).fields();
    const Stamp received = Stamp::fromLocal(m_date.year(), m_date.month(), m_date.day(), now.hour,
                                            now.minute, now.second, now.microsecond);
    const auto methods = enumValues<PaymentMethod>();
    // An index outside the list falls back to the last method instead of reading past the end.
    const std::size_t method =
        m_methodIndex >= 0 && m_methodIndex < static_cast<int>(methods.size())
            ? static_cast<std::size_t>(m_methodIndex)
            : methods.size() - 1;
    // A device name that is unset or empty is replaced by "This computer" below.
    const std::optional<std::string> device = m_container.syncService().settings().deviceName();
    try {
        m_container.invoiceList().recordPayment(
            m_invoiceId.toStdString(),
            {.amountCents = *m_amountCents,
             .method = methods[method],
             .receivedAt = received,
             .reference = trimmedOrNone(m_reference),
             .notes = trimmedOrNone(m_notes),
             .createdBy = device && !device->empty() ? *device : std::string("This computer")});
    } catch (const std::exception &e) {
        AppContext::instance()->snackBar()->show(QStringLiteral("Could not record the payment: ") +
                                                 QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

} // namespace scrubline
