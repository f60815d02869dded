/*
 * Turns the dialog's typed texts into a stored property, new or edited. Inputs stay raw text until
 * save() checks them, reads the numbers, writes through the container's property list and then
 * emits saved(). Whether save() adds or updates hangs on m_editId alone, which load() sets and
 * nothing here clears. A failed check or write leaves the inputs as they were, so the user can
 * correct them and save again.
 */
#include "add_property_form.h"

#include "providers/list_holders.h"
#include "providers/providers.h"
#include "ui/app_context.h"

#include <QVariantMap>

#include "models/models.h"
#include "ui/lists/form_checks.h"
#include "ui/lists/record_index.h"
#include "ui/lists/screen_texts.h"

namespace scrubline {

using namespace screens;

// Without an app container the form can still be made; load() and save() then return false.
AddPropertyForm::AddPropertyForm(QObject *parent)
    : AddPropertyForm(AppContext::hasContainer() ? &AppContext::container() : nullptr, parent)
{}

AddPropertyForm::AddPropertyForm(AppContainer *container, QObject *parent)
    : QObject(parent), m_container(container)
{}

QStringList AddPropertyForm::propertyTypeOptions() const
{
    QStringList out;
    for (PropertyType t : enumValues<PropertyType>())
        out << nameOf(t);
    return out;
}

void AddPropertyForm::setClients(const QVariantList &clients)
{
    m_clients = clients;
    emit clientsChanged();
}

void AddPropertyForm::setClientIndex(int index)
{
    m_clientIndex = index;
    emit inputsChanged();
}

// Leaves the client choice, the notes and the edit id alone, and signals once for the whole set.
void AddPropertyForm::setInputs(const QString &name, const QString &address, const QString &city,
                                const QString &state, const QString &zipCode, int propertyType,
                                const QString &squareFeet, const QString &bedrooms,
                                const QString &bathrooms)
{
    m_name = name;
    m_address = address;
    m_city = city;
    m_state = state;
    m_zipCode = zipCode;
    m_propertyType = propertyType;
    m_squareFeet = squareFeet;
    m_bedrooms = bedrooms;
    m_bathrooms = bathrooms;
    emit inputsChanged();
}

namespace {
// An absent number becomes an empty text, which save() reads back as absent.
QString numberText(const std::optional<std::int64_t> &n)
{
    return n ? QString::number(*n) : QString();
}
QString numberText(const std::optional<double> &n)
{
    return n ? QString::number(*n) : QString();
}
// Notes are stored only when they hold something.
std::optional<std::string> noteOf(const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? std::nullopt : std::optional(t.toStdString());
}
} // namespace

bool AddPropertyForm::load(const QString &propertyId)
{
    if (!m_container)
        return false;
    const auto property = findById(*m_container->propertyList().state(), propertyId.toStdString());
    if (!property)
        return false;
    // Choices the opener already gave are kept, since the index found below must point into the
    // list the dialog shows.
    if (m_clients.isEmpty())
        setClients(clientChoices(*m_container->clientList().state()));
    // Stays -1 when the owner is not among the choices; save() then asks for a client before it
    // writes.
    m_clientIndex = -1;
    for (qsizetype i = 0; i < m_clients.size(); ++i)
        if (m_clients[i].toMap().value(QStringLiteral("value")).toString() ==
            qs(property->clientId))
            m_clientIndex = static_cast<int>(i);
    // The edit id and the notes are set before setInputs(), because its inputsChanged also
    // announces them, the client index and editing. Set afterwards, bindings would keep the old
    // values.
    m_editId = propertyId;
    m_accessNotes = qs(property->accessNotes.value_or(std::string()));
    m_cleaningNotes = qs(property->cleaningNotes.value_or(std::string()));
    setInputs(qs(property->name), qs(property->address), qs(property->city), qs(property->state),
              qs(property->zipCode), static_cast<int>(property->propertyType),
              numberText(property->squareFeet), numberText(property->bedrooms),
              numberText(property->bathrooms));
    return true;
}

bool AddPropertyForm::save()
{
    // The checks all run before the first return, so every wrong field is marked at once. The
    // slots of m_errors are fixed by the getters in the header: 0 is the client, 7 the bathrooms.
    const bool hasClient = m_clientIndex >= 0 && m_clientIndex < m_clients.size();
    m_errors[0] = hasClient ? QString() : QStringLiteral("Required");
    m_errors[1] = requiredError(m_name);
    m_errors[2] = requiredError(m_address);
    m_errors[3] = requiredError(m_city);
    m_errors[4] = requiredError(m_zipCode);
    // A number that cannot be stored as typed is refused, not dropped.
    m_errors[5] = wholeNumberError(m_squareFeet);
    m_errors[6] = wholeNumberError(m_bedrooms);
    m_errors[7] = decimalError(m_bathrooms);
    emit errorsChanged();
    for (const QString &e : m_errors)
        if (!e.isEmpty())
            return false;

    const QString clientId =
        m_clients[m_clientIndex].toMap().value(QStringLiteral("value")).toString();
    // After the checks, no value here means the field was left empty; " 1800 " gives 1800.
    const auto sqft = parseWhole(m_squareFeet);
    const auto beds = parseWhole(m_bedrooms);
    const auto baths = parseDecimal(m_bathrooms);
    const auto types = enumValues<PropertyType>();
    // load() gets this index by casting the enum, while the lookup below goes by position, so the
    // enumerators must count up from 0 in enumValues order. An index out of range falls back to
    // the first type.
    const int type =
        m_propertyType >= 0 && m_propertyType < static_cast<int>(types.size()) ? m_propertyType : 0;
    const QString failed = QStringLiteral("Could not save the property");
    if (!AppContext::requireStore(m_container, failed))
        return false;
    try {
        if (editing()) {
            // Over the stored property as it is now: what this dialog does not show stays.
            const auto stored =
                findById(*m_container->propertyList().state(), m_editId.toStdString());
            // Thrown to reach the catch below: a property deleted while the dialog was open is
            // reported like a failed write, not added anew.
            if (!stored)
                throw std::runtime_error("the property was deleted");
            Property p = *stored;
            p.clientId = clientId.toStdString();
            p.name = m_name.trimmed().toStdString();
            p.address = m_address.trimmed().toStdString();
            p.city = m_city.trimmed().toStdString();
            p.state = m_state.trimmed().toStdString();
            p.zipCode = m_zipCode.trimmed().toStdString();
            p.propertyType = types[static_cast<std::size_t>(type)];
            p.squareFeet = sqft;
            p.bedrooms = beds;
            p.bathrooms = baths;
            p.accessNotes = noteOf(m_accessNotes);
            p.cleaningNotes = noteOf(m_cleaningNotes);
            m_container->propertyList().updateProperty(p);
        } else
            m_container->propertyList().add({.clientId = clientId.toStdString(),
                                             .name = m_name.trimmed().toStdString(),
                                             .address = m_address.trimmed().toStdString(),
                                             .city = m_city.trimmed().toStdString(),
                                             .state = m_state.trimmed().toStdString(),
                                             .zipCode = m_zipCode.trimmed().toStdString(),
                                             .propertyType = types[static_cast<std::size_t>(type)],
                                             .squareFeet = sqft,
                                             .bedrooms = beds,
                                             .bathrooms = baths,
                                             .accessNotes = noteOf(m_accessNotes),
                                             .cleaningNotes = noteOf(m_cleaningNotes)});
    } catch (const std::exception &e) {
        AppContext::reportFailure(failed, QString::fromUtf8(e.what()));
        return false;
    }
    // Reached only after the write went through. The casts are there because std::int64_t may be
    // long, for which QVariant has no constructor; an absent number becomes a null QVariant.
    emit saved(clientId, m_name.trimmed(), m_address.trimmed(), m_city.trimmed(), m_state.trimmed(),
               m_zipCode.trimmed(), type,
               sqft ? QVariant(static_cast<qlonglong>(*sqft)) : QVariant(),
               beds ? QVariant(static_cast<qlonglong>(*beds)) : QVariant(),
               baths ? QVariant(*baths) : QVariant());
    return true;
}

} // namespace scrubline
