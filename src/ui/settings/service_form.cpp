/*
 * Keeps the dialog's inputs as text and turns them into a catalog entry. load() copies a stored
 * entry into the inputs and remembers its id, and that id is what makes save() update instead of
 * add. save() first fills m_errors in the order name, price, hours, order and stops if one is set;
 * only then does it parse the numbers and write.
 */
#include "service_form.h"

#include <cmath>
#include <exception>

#include "providers/list_holders.h"
#include "providers/providers.h"
#include "ui/app_context.h"
#include "ui/lists/form_checks.h"
#include "ui/lists/record_index.h"
#include "ui/lists/screen_texts.h"

namespace scrubline {

using namespace screens;

ServiceForm::ServiceForm(QObject *parent)
    : ServiceForm(AppContext::hasContainer() ? &AppContext::container() : nullptr, parent)
{}

ServiceForm::ServiceForm(AppContainer *container, QObject *parent)
    : QObject(parent), m_container(container)
{
    // Without a container the order stays empty and load() returns false.
    if (!m_container)
        return;
    std::int64_t last = 0;
    // Starting from 0 gives the first service order 1; stored orders 1, 2 and 7 give 8.
    for (const auto &s : *m_container->serviceCatalog().state())
        last = std::max(last, s->sortOrder);
    m_order = QString::number(last + 1);
}

bool ServiceForm::load(const QString &serviceId)
{
    if (!m_container)
        return false;
    const auto s = findById(*m_container->serviceCatalog().state(), serviceId.toStdString());
    if (!s)
        return false;
    m_editId = s->id;
    m_name = qs(s->name);
    m_description = qs(s->description);
    m_price = QString::number(s->basePrice, 'f', 2);
    m_hours = decimalText(s->estimatedHours);
    m_active = s->active;
    m_order = QString::number(s->sortOrder);
    emit inputsChanged();
    return true;
}

bool ServiceForm::save()
{
    m_errors[0] = requiredError(m_name);
    m_errors[1] = m_price.trimmed().isEmpty() ? QStringLiteral("Required") : decimalError(m_price);
    // Prices are kept to the cent.
    if (m_errors[1].isEmpty()) {
        // Relies on decimalError() letting through only text that parseDecimal() can read.
        const double price = *parseDecimal(m_price);
        // The tolerance absorbs binary rounding, as in 19.99 * 100; 12.345 gives 1234.5, which is
        // 0.5 off a whole cent and is refused.
        if (std::abs(price * 100 - std::round(price * 100)) > 1e-6)
            m_errors[1] = QStringLiteral("At most two decimals");
    }
    m_errors[2] = m_hours.trimmed().isEmpty() ? QStringLiteral("Required") : decimalError(m_hours);
    m_errors[3] = m_order.trimmed().isEmpty() ? QStringLiteral("Required")
                                              : wholeNumberError(m_order);
    // Sent even when all checks pass, so messages from an earlier attempt disappear.
    emit errorsChanged();
    for (const QString &e : m_errors)
        if (!e.isEmpty())
            return false;
    const QString failed = QStringLiteral("Could not save the service");
    if (!AppContext::requireStore(m_container, failed))
        return false;
    const double price = std::round(*parseDecimal(m_price) * 100) / 100;
    const double hours = *parseDecimal(m_hours);
    const std::int64_t order = *parseWhole(m_order);
    try {
        auto &catalog = m_container->serviceCatalog();
        if (editing()) {
            // Looked up again, as the entry may have gone since load(); the throw ends in the
            // catch below.
            const auto stored = findById(*catalog.state(), m_editId);
            if (!stored)
                throw std::runtime_error("the service was deleted");
            // Starts from the stored entry so that fields the form does not edit keep their
            // values.
            CatalogService s = *stored;
            s.name = m_name.trimmed().toStdString();
            s.description = m_description.trimmed().toStdString();
            s.basePrice = price;
            s.estimatedHours = hours;
            s.active = m_active;
            s.sortOrder = order;
            catalog.updateService(s);
        } else {
            catalog.add(m_name.trimmed().toStdString(), m_description.trimmed().toStdString(),
                        price, hours, order);
        }
    } catch (const std::exception &e) {
        AppContext::reportFailure(failed, QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

} // namespace scrubline
