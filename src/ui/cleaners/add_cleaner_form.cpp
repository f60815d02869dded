#include "add_cleaner_form.h"

#include "ui/lists/screen_texts.h"

namespace scrubline {

using namespace screens;

AddCleanerForm::AddCleanerForm(QObject *parent) : QObject(parent) {}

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
    const QString first = m_firstName.trimmed(), last = m_lastName.trimmed();
    if (first.isEmpty() && last.isEmpty())
        return false;
    const auto textOrNull = [](const QString &input) {
        const QString t = input.trimmed();
        return t.isEmpty() ? QVariant() : QVariant(t);
    };
    const auto rate = parseDecimal(m_hourlyRate);
    emit saved(textOrNull(m_email), first, rate ? QVariant(*rate) : QVariant(), last,
               textOrNull(m_phone));
    return true;
}

} // namespace scrubline
