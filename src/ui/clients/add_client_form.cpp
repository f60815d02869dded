#include "add_client_form.h"

#include "models/models.h"
#include "providers/providers.h"
#include "providers/list_holders.h"
#include "ui/app_context.h"
#include "ui/lists/form_checks.h"

namespace scrubline {

using namespace screens;

AddClientForm::AddClientForm(QObject *parent)
    : AddClientForm(AppContext::hasContainer() ? &AppContext::container() : nullptr, parent)
{}

AddClientForm::AddClientForm(AppContainer *container, QObject *parent)
    : QObject(parent), m_container(container)
{}

QStringList AddClientForm::clientTypeOptions() const
{
    QStringList out;
    for (ClientType t : enumValues<ClientType>())
        out << QString::fromUtf8(enumName(t).data(), static_cast<qsizetype>(enumName(t).size()));
    return out;
}

void AddClientForm::setInputs(const QString &firstName, const QString &lastName,
                              const QString &email, const QString &phone,
                              const QString &businessName, int clientType)
{
    m_firstName = firstName;
    m_lastName = lastName;
    m_email = email;
    m_phone = phone;
    m_businessName = businessName;
    m_clientType = clientType;
    emit inputsChanged();
}

bool AddClientForm::save()
{
    // Judged trimmed: a name or phone of blanks is empty.
    const QString email = m_email.trimmed();
    m_errors[0] = requiredError(m_firstName);
    m_errors[1] = requiredError(m_lastName);
    m_errors[2] = email.isEmpty() || !email.contains(QLatin1Char('@'))
                      ? QStringLiteral("Valid email required")
                      : QString();
    m_errors[3] = requiredError(m_phone);
    emit errorsChanged();
    for (const QString &e : m_errors)
        if (!e.isEmpty())
            return false;

    const QString business = m_businessName.trimmed();
    const auto types = enumValues<ClientType>();
    const int type =
        m_clientType >= 0 && m_clientType < static_cast<int>(types.size()) ? m_clientType : 0;
    const QString failed = QStringLiteral("Could not save the client");
    if (!AppContext::requireStore(m_container, failed))
        return false;
    try {
        m_container->clientList().add({.email = email.toStdString(),
                                       .firstName = m_firstName.trimmed().toStdString(),
                                       .lastName = m_lastName.trimmed().toStdString(),
                                       .phone = m_phone.trimmed().toStdString(),
                                       .businessName = business.isEmpty()
                                                           ? std::nullopt
                                                           : std::optional(business.toStdString()),
                                       .clientType = types[static_cast<std::size_t>(type)]});
    } catch (const std::exception &e) {
        AppContext::reportFailure(failed, QString::fromUtf8(e.what()));
        return false;
    }
    emit saved(email, m_firstName.trimmed(), m_lastName.trimmed(), m_phone.trimmed(),
               business.isEmpty() ? QVariant() : QVariant(business), type);
    return true;
}

} // namespace scrubline
