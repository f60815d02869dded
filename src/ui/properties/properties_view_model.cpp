/*
 * Joins the property list with the client list into rows for QML. A change in either holder runs
 * rebuild(), which takes both current lists and emits changed(); the row texts come from
 * rowData(), which looks each owner up in the client index. Deleting goes to the property holder,
 * and the rows follow its signal.
 */
#include "properties_view_model.h"

#include <QVariantMap>

#include "providers/providers.h"
#include "providers/list_holders.h"
#include "ui/lists/screen_texts.h"
#include "ui/app_context.h"

namespace scrubline {

using namespace screens;


PropertiesViewModel::PropertiesViewModel(QObject *parent)
    : PropertiesViewModel(AppContext::container(), parent)
{
}

PropertiesViewModel::PropertiesViewModel(AppContainer &container, QObject *parent)
    : QObject(parent), m_clientHolder(&container.clientList()),
      m_propertyHolder(&container.propertyList())
{
    // These names stand in the order of the Role enum, which rowData() relies on; a new role goes
    // at the same place in both.
    m_model = new RecordListModel<Property>(
        {"propertyId", "name", "address", "clientLine", "sizeText", "iconName", "deleteMessage"},
        [this](const Property &p, int role) { return rowData(p, role); }, this);
    connect(m_clientHolder, &ListHolderBase::changed, this, &PropertiesViewModel::rebuild);
    connect(m_propertyHolder, &ListHolderBase::changed, this, &PropertiesViewModel::rebuild);
    rebuild();
}

PropertiesViewModel::~PropertiesViewModel() = default;

void PropertiesViewModel::rebuild()
{
    // The same list object gives the same index, so comparing pointers tells whether the clients
    // changed. The new index is stored before setRows(), as rowData() reads owners from it.
    const auto clients = RecordIndex<Client>::of(m_clientHolder->state());
    const bool ownersChanged = clients != m_clientIndex;
    m_clientIndex = clients;
    m_propertyList = m_propertyHolder->state();
    m_model->setRows(*m_propertyList);
    if (ownersChanged)
        m_model->refreshAll(); // the "Client: " lines look into the clients list
    m_errorText = m_propertyHolder->error() ? qs(*m_propertyHolder->error()) : QString();
    m_noticeText = lookupNotice(*m_clientHolder, QStringLiteral("Client names"));
    emit changed();
}

QVariant PropertiesViewModel::rowData(const Property &p, int role) const
{
    // Roles start one above Qt::UserRole: UserRole + 1 is PropertyId (0), UserRole + 2 is Name
    // (1).
    switch (role - Qt::UserRole - 1) {
    case PropertyId:
        return qs(p.id);
    case Name:
        return qs(p.name);
    case Address:
        return qs(p.fullAddress());
    case ClientLine:
        // An owner that is not in the clients list leaves the line empty.
        if (const Client *c = m_clientIndex->byId(p.clientId))
            return QStringLiteral("Client: ") + qs(c->fullName());
        return QString();
    case SizeText:
        return p.squareFeet ? QString::number(*p.squareFeet) + QStringLiteral(" sqft") : QString();
    case IconName:
        return propertyIcon(p.propertyType);
    case DeleteMessage:
        return QStringLiteral("Are you sure you want to delete \"") + qs(p.name) +
               QStringLiteral("\"? This cannot be undone.");
    }
    return {};
}

QVariantList PropertiesViewModel::clientChoices() const
{
    // Qualified, because the plain name would find this method instead of the shared helper.
    return screens::clientChoices(m_clientIndex->list());
}

bool PropertiesViewModel::requestAdd()
{
    return AppContext::requireClient(!m_clientIndex->list().empty());
}


void PropertiesViewModel::removeProperty(const QString &id)
{
    try {
        m_propertyHolder->remove(id.toStdString());
    } catch (const std::exception &e) {
        AppContext::reportFailure(QStringLiteral("Could not delete the property"),
                                  QString::fromUtf8(e.what()));
    }
}

} // namespace scrubline
