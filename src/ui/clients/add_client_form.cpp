/*
 * Keeps the client dialog's inputs, checks them and writes the result through the container's
 * client list. load() copies a stored client into the inputs and remembers its id, and that id is
 * what makes save() update instead of add. save() runs in a fixed order of checks, store and
 * saved(), and returns false at the first stage that fails, so listeners hear saved() only after a
 * write that did not throw.
 */
#include "add_client_form.h"

#include "models/models.h"
#include "providers/list_holders.h"
#include "providers/providers.h"
#include "ui/app_context.h"
#include "ui/lists/form_checks.h"
#include "ui/lists/record_index.h"
#include "ui/lists/screen_texts.h"

namespace scrubline {

using namespace screens;

// Without an app container the form is still created, with a null pointer that load() and save()
// each check for.
AddClientForm::AddClientForm(QObject *parent)
    : AddClientForm(AppContext::hasContainer() ? &AppContext::container() : nullptr, parent)
{}

AddClientForm::AddClientForm(AppContainer *container, QObject *parent)
    : QObject(parent), m_container(container)
{}

QStringList AddClientForm::clientTypeOptions() const
{
    QStringList out;
    // The length is passed along with the characters, so the enum name needs no terminating null.
    for (ClientType t : enumValues<ClientType>())
        out << QString::fromUtf8(enumName(t).data(), static_cast<qsizetype>(enumName(t).size()));
    return out;
}

QStringList AddClientForm::statusOptions() const
{
    QStringList out;
    for (ClientStatus s : enumValues<ClientStatus>())
        out << nameOf(s);
    return out;
}

bool AddClientForm::load(const QString &clientId)
{
    if (!m_container)
        return false;
    const auto client = findById(*m_container->clientList().state(), clientId.toStdString());
    if (!client)
        return false;
    // The id and the status are set before setInputs(), because the inputsChanged() it emits also
    // announces editing and status.
    m_editId = clientId;
    m_status = static_cast<int>(client->status);
    setInputs(qs(client->firstName), qs(client->lastName), qs(client->email), qs(client->phone),
              qs(client->businessName.value_or(std::string())),
              static_cast<int>(client->clientType));
    return true;
}

void AddClientForm::setInputs(const QString &firstName, const QString &lastName,
                              const QString &email, const QString &phone,
                              const QString &businessName, int clientType)
{
    // All fields are assigned before the single signal, so a binding never sees a half-filled
    // form. The status, the edited id and the error texts are left alone.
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
    // All four checks run before any return, so every failing field shows its message at once and
    // a corrected field loses its old one.
    m_errors[0] = requiredError(m_firstName);
    m_errors[1] = requiredError(m_lastName);
    // Only a non-empty text with an "@" in it is asked for; the form of the address is not
    // examined further.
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
    // An index outside the list, such as -1 for no selection, falls back to the first type.
    const int type =
        m_clientType >= 0 && m_clientType < static_cast<int>(types.size()) ? m_clientType : 0;
    const QString failed = QStringLiteral("Could not save the client");
    // Comes before the try block because both branches dereference m_container.
    if (!AppContext::requireStore(m_container, failed))
        return false;
    try {
        if (editing()) {
            // Edited over the stored client as it is now: a field another computer changed
            // meanwhile and this dialog does not show stays.
            const auto stored =
                findById(*m_container->clientList().state(), m_editId.toStdString());
            // Thrown inside the try block so that it is reported like a failed write and the
            // dialog stays open.
            if (!stored)
                throw std::runtime_error("the client was deleted");
            Client client = *stored;
            // Lower case, as a new client's; the service keeps what it is given on update.
            client.email = email.toLower().toStdString();
            client.firstName = m_firstName.trimmed().toStdString();
            client.lastName = m_lastName.trimmed().toStdString();
            client.phone = m_phone.trimmed().toStdString();
            // A blank field becomes nullopt, so emptying it removes the stored business name.
            client.businessName =
                business.isEmpty() ? std::nullopt : std::optional(business.toStdString());
            client.clientType = types[static_cast<std::size_t>(type)];
            const auto statuses = enumValues<ClientStatus>();
            // Unlike the type, a status index out of range changes nothing: the stored status
            // stays.
            if (m_status >= 0 && m_status < static_cast<int>(statuses.size()))
                client.status = statuses[static_cast<std::size_t>(m_status)];
            m_container->clientList().updateClient(client);
        } else
            m_container->clientList().add(
                {.email = email.toStdString(),
                 .firstName = m_firstName.trimmed().toStdString(),
                 .lastName = m_lastName.trimmed().toStdString(),
                 .phone = m_phone.trimmed().toStdString(),
                 .businessName =
                     business.isEmpty() ? std::nullopt : std::optional(business.toStdString()),
                 .clientType = types[static_cast<std::size_t>(type)]});
    } catch (const std::exception &e) {
        AppContext::reportFailure(failed, QString::fromUtf8(e.what()));
        return false;
    }
    // Sends the checked type index, not the raw m_clientType. The e-mail goes out in the case it
    // was typed, also after an edit that stored it in lower case.
    emit saved(email, m_firstName.trimmed(), m_lastName.trimmed(), m_phone.trimmed(),
               business.isEmpty() ? QVariant() : QVariant(business), type);
    return true;
}

} // namespace scrubline
