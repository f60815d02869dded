/*
 * Turns the catalog into display rows, one per entry in the holder's order. The rows are built on
 * construction and again whenever the holder reports a change, each time replacing the whole list.
 */
#include "services_card_view_model.h"

#include "providers/list_holders.h"
#include "providers/providers.h"
#include "ui/app_context.h"
#include "ui/lists/screen_texts.h"

namespace scrubline {

using namespace screens;

ServicesCardViewModel::ServicesCardViewModel(QObject *parent)
    : ServicesCardViewModel(AppContext::container(), parent)
{}

ServicesCardViewModel::ServicesCardViewModel(AppContainer &container, QObject *parent)
    : QObject(parent), m_holder(&container.serviceCatalog()),
      m_rows(new MapListModel({"serviceId", "name", "detail"}, this))
{
    connect(m_holder, &ListHolderBase::changed, this, &ServicesCardViewModel::rebuild);
    // The signal only tells of later changes, so the first fill is made here.
    rebuild();
}

void ServicesCardViewModel::rebuild()
{
    QList<QVariantList> rows;
    for (const auto &s : *m_holder->state()) {
        QString detail = money(s->basePrice) + QStringLiteral(" · ") + hoursText(s->estimatedHours);
        if (!s->active)
            detail += QStringLiteral(" · not bookable");
        rows.append({qs(s->id), qs(s->name), detail});
    }
    m_rows->setRows(std::move(rows));
}

} // namespace scrubline
