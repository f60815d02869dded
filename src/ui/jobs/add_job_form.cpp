#include "add_job_form.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/time/time_window.h"
#include "providers/providers.h"
#include "providers/list_holders.h"
#include "ui/app_context.h"
#include "ui/jobs/job_actions.h"
#include "ui/lists/screen_texts.h"

namespace scrubline {

using namespace screens;

AddJobForm::AddJobForm(QObject *parent) : AddJobForm(AppContext::container(), parent) {}

AddJobForm::AddJobForm(AppContainer &container, QObject *parent)
    : QObject(parent), m_container(container), m_clientList(container.clientList().state()),
      m_propertyList(container.propertyList().state()),
      m_propertyChoices(new MapListModel({"text", "value"}, this))
{
    m_clientChoices = clientChoices(*m_clientList);
    // Calendar days in local time: "tomorrow" is the next date, whatever a clock change does
    // to the length of the day.
    const CivilTime now = Stamp::nowLocal(container.clock()).fields();
    m_today = QDate(now.year, now.month, now.day);
    m_date = m_today.addDays(1);
    m_lastDate = m_today.addDays(365);
}

void AddJobForm::setClientIndex(int index)
{
    if (index < -1 || index >= static_cast<int>(m_clientList->size()))
        index = -1;
    const bool propertyWasSet = m_propertyIndex >= 0;
    // Choosing a client (even the same one) empties the property.
    m_clientIndex = index;
    m_propertyIndex = -1;
    m_propertyIds.clear();
    QList<QVariantList> rows;
    if (index >= 0) {
        const std::string &clientId = (*m_clientList)[static_cast<std::size_t>(index)]->id;
        for (const auto &p : *m_propertyList) {
            if (p->clientId != clientId)
                continue;
            rows.append({qs(p->name), qs(p->id)});
            m_propertyIds.push_back(p->id);
        }
    }
    m_propertyChoices->setRows(std::move(rows));
    emit clientChanged();
    if (propertyWasSet)
        emit propertyChanged();
}

void AddJobForm::setPropertyIndex(int index)
{
    if (index < -1 || index >= static_cast<int>(m_propertyIds.size()))
        index = -1;
    if (index == m_propertyIndex)
        return;
    m_propertyIndex = index;
    emit propertyChanged();
}

QStringList AddJobForm::serviceTypeOptions() const
{
    QStringList out;
    for (ServiceType t : enumValues<ServiceType>())
        out << nameOf(t);
    return out;
}

void AddJobForm::setServiceType(int index)
{
    const auto types = enumValues<ServiceType>();
    if (index < 0 || index >= static_cast<int>(types.size()))
        return;
    const ServiceType next = types[static_cast<std::size_t>(index)];
    if (next == m_serviceType)
        return;
    m_serviceType = next;
    emit serviceTypeChanged();
}

QString AddJobForm::dateText() const
{
    return QStringLiteral("Date: ") + dateIso();
}

void AddJobForm::setDateIso(const QString &iso)
{
    const QDate date = QDate::fromString(iso, Qt::ISODate);
    if (!date.isValid() || date == m_date)
        return;
    m_date = date;
    emit dateChanged();
}

void AddJobForm::setTimeSlot(const QString &text)
{
    if (text == m_timeSlot)
        return;
    m_timeSlot = text;
    emit timeSlotChanged();
}

void AddJobForm::setHours(double hours)
{
    if (!std::isfinite(hours))
        return;
    // A whole number of steps: the stored hours are exact halves, never 2.4999999.
    const double steps = std::clamp(std::round((hours - kMinHours) / kHoursStep), 0.0,
                                    (kMaxHours - kMinHours) / kHoursStep);
    const double next = kMinHours + steps * kHoursStep;
    if (next == m_hours)
        return;
    m_hours = next;
    emit hoursChanged();
}

QString AddJobForm::hoursText() const
{
    return screens::hoursText(m_hours);
}

std::optional<std::pair<int, int>> AddJobForm::slotStart(const QString &slot)
{
    return timeWindowStart(slot.trimmed().toStdString());
}

Stamp AddJobForm::scheduledDate() const
{
    const auto start = slotStart(m_timeSlot).value_or(std::pair{0, 0});
    return Stamp::fromLocal(m_date.year(), m_date.month(), m_date.day(), start.first, start.second);
}

bool AddJobForm::save()
{
    if (!canSchedule())
        return false;
    const std::string clientId = (*m_clientList)[static_cast<std::size_t>(m_clientIndex)]->id;
    const std::string &propertyId = m_propertyIds[static_cast<std::size_t>(m_propertyIndex)];
    const Stamp when = scheduledDate();
    try {
        m_container.jobList().add({.clientId = clientId,
                                   .propertyId = propertyId,
                                   .serviceType = m_serviceType,
                                   .scheduledDate = when,
                                   .scheduledTime = m_timeSlot.toStdString(),
                                   .estimatedHours = m_hours});
    } catch (const std::exception &e) {
        AppContext::reportFailure(QStringLiteral("Could not schedule the job"),
                                  QString::fromUtf8(e.what()));
        return false;
    }
    emit saved(qs(clientId), qs(propertyId), static_cast<int>(m_serviceType), qs(when.toIso()),
               m_timeSlot, m_hours);
    return true;
}

} // namespace scrubline
