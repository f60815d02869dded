/*
 * Takes the five texts of a new cleaner, checks them and stores the record through the container's
 * cleaner list. Inputs are kept exactly as typed; trimming and parsing happen in add(), which goes
 * from the checks to the store test to the write and stops at the first of these that fails.
 * saved() goes out once the write has returned without throwing.
 */
#include "add_cleaner_form.h"

#include "providers/providers.h"
#include "providers/list_holders.h"
#include "ui/app_context.h"
#include "ui/lists/form_checks.h"
#include "ui/lists/screen_texts.h"

namespace scrubline {

using namespace screens;

AddCleanerForm::AddCleanerForm(QObject *parent)
    : AddCleanerForm(AppContext::hasContainer() ? &AppContext::container() : nullptr, parent)
{}

AddCleanerForm::AddCleanerForm(AppContainer *container, QObject *parent)
    : QObject(parent), m_container(container)
{}

void AddCleanerForm::setInputs(const QString &firstName, const QString &lastName,
                               const QString &phone, const QString &email,
                               const QString &hourlyRate)
{
    m_firstName = firstName;
    m_lastName = lastName;
    m_phone = phone;
    m_email = email;
    m_hourlyRate = hourlyRate;
    emit inputsChanged();
}

bool AddCleanerForm::add()
{
    m_nameError = cleanerNameError(m_firstName, m_lastName);
    m_rateError = decimalError(m_hourlyRate);
    // Sent before the early return, so a passing run also clears the messages left by an earlier
    // failed one.
    emit errorsChanged();
    if (!m_nameError.isEmpty() || !m_rateError.isEmpty())
        return false;
    const QString first = m_firstName.trimmed(), last = m_lastName.trimmed();
    const auto textOrNull = [](const QString &input) {
        const QString t = input.trimmed();
        return t.isEmpty() ? QVariant() : QVariant(t);
    };
    // decimalError() has already passed the text, so no value here means a blank rate, not a
    // mistyped one.
    const auto rate = parseDecimal(m_hourlyRate);
    const QString failed = QStringLiteral("Could not save the cleaner");
    if (!AppContext::requireStore(m_container, failed))
        return false;
    try {
        m_container->cleanerList().add({.firstName = first.toStdString(),
                                        .lastName = last.toStdString(),
                                        .email = trimmedOrNone(m_email),
                                        .phone = trimmedOrNone(m_phone),
                                        .hourlyRate = rate});
    } catch (const std::exception &e) {
        AppContext::reportFailure(failed, QString::fromUtf8(e.what()));
        return false;
    }
    // The arguments run e-mail, first name, rate, last name, phone, unlike setInputs(); handlers
    // that take them by position depend on this order.
    emit saved(textOrNull(m_email), first, rate ? QVariant(*rate) : QVariant(), last,
               textOrNull(m_phone));
    return true;
}

} // namespace scrubline
