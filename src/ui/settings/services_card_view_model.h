// The "SERVICES" card of Settings: the catalog in its order, each entry's price, hours and
// whether it can be booked. Follows the catalog holder.
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "ui/lists/map_list_model.h"

namespace scrubline {

class AppContainer;
class ServiceCatalogNotifier;

class ServicesCardViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // Rows: serviceId, name, detail ("$120.00 · 2.0h", "· not bookable" when inactive).
    Q_PROPERTY(MapListModel *services READ services CONSTANT)

public:
    explicit ServicesCardViewModel(QObject *parent = nullptr);
    explicit ServicesCardViewModel(AppContainer &container, QObject *parent = nullptr);

    MapListModel *services() { return m_rows; }

private:
    void rebuild();

    ServiceCatalogNotifier *m_holder;
    MapListModel *m_rows;
};

} // namespace scrubline
