#include "create_invoice_form.h"

#include <QVariantMap>

#include "providers/providers.h"
#include "providers/list_holders.h"
#include "ui/app_context.h"
#include "ui/lists/money.h"
#include "ui/lists/screen_texts.h"

namespace scrubline {

using namespace screens;

CreateInvoiceForm::CreateInvoiceForm(QObject *parent)
    : CreateInvoiceForm(AppContext::container(), parent)
{}

CreateInvoiceForm::CreateInvoiceForm(AppContainer &container, QObject *parent)
    : QObject(parent), m_container(container), m_clock(container.clock())
{
    const auto list = container.clientList().state();
    if (list)
        for (const auto &c : *list)
            m_clients.append(QVariantMap{{QStringLiteral("text"), qs(c->fullName())},
                                         {QStringLiteral("value"), qs(c->id)}});
    m_amountCents = parseCents(m_amount);
}

void CreateInvoiceForm::setClientIndex(int index)
{
    m_clientIndex = index >= 0 && index < m_clients.size() ? index : -1;
    emit inputsChanged();
}

void CreateInvoiceForm::setAmount(const QString &amount)
{
    if (amount == m_amount)
        return;
    m_amount = amount;
    m_amountCents = parseCents(amount);
    emit inputsChanged();
}

QString CreateInvoiceForm::amountError() const
{
    return m_amountCents ? QString() : QStringLiteral("Enter an amount such as 150.00");
}

QString CreateInvoiceForm::taxText() const
{
    const std::int64_t tax = m_amountCents ? taxCents(*m_amountCents, kTaxThousandths) : 0;
    return QStringLiteral("Tax (5.5%): ") + centsText(tax);
}

QString CreateInvoiceForm::totalText() const
{
    const std::int64_t amount = m_amountCents.value_or(0);
    return QStringLiteral("Total: ") + centsText(amount + taxCents(amount, kTaxThousandths));
}

bool CreateInvoiceForm::canCreate() const
{
    return m_clientIndex >= 0 && m_amountCents.has_value();
}

bool CreateInvoiceForm::create()
{
    if (!canCreate())
        return false;
    const std::int64_t amount = *m_amountCents;
    const std::int64_t tax = taxCents(amount, kTaxThousandths);
    const Stamp now = Stamp::nowLocal(m_clock);
    InvoiceItem item;
    item.id = std::to_string(now.millis());
    item.description = m_description.toStdString(); // as typed, blanks and all
    item.quantity = 1;
    item.unitPrice = fromCents(amount);
    item.total = fromCents(amount);
    item.order = 0;
    // Thirty calendar days on, at the same local time (not 30 x 24 hours across a clock change).
    const CivilTime t = now.fields();
    const Stamp due =
        Stamp::fromLocal(t.year, t.month, t.day + 30, t.hour, t.minute, t.second, t.microsecond);
    const QString clientId =
        m_clients[m_clientIndex].toMap().value(QStringLiteral("value")).toString();
    try {
        m_container.invoiceList().add({.clientId = clientId.toStdString(),
                                       .lineItems = {item},
                                       .subtotal = fromCents(amount),
                                       .tax = fromCents(tax),
                                       .total = fromCents(amount + tax),
                                       .dueDate = due});
    } catch (const std::exception &e) {
        AppContext::instance()->snackBar()->show(QStringLiteral("Could not create the invoice: ") +
                                                 QString::fromUtf8(e.what()));
        return false;
    }
    emit created();
    return true;
}

} // namespace scrubline
