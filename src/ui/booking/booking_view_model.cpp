/*
 * Holds the state of a booking form and turns it into a job or a repeating series. Changes in the
 * client, property and catalog lists run the rebuild methods, which make the entries anew and look
 * up the current choices by id, dropping a choice that has gone. The select methods go the other
 * way, from an index in those entries to an id or a copied service. Most getters derive their text
 * from this state when read, so formChanged() has to follow each change to it. submit() checks
 * canSubmit(), writes through the container's services and reports success through booked().
 */
#include "booking_view_model.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/time/date_format.h"
#include "providers/providers.h"
#include "providers/list_holders.h"
#include "services/recurring_job_service.h"
#include "ui/app_context.h"
#include "ui/lists/screen_texts.h"

namespace scrubline {

using namespace screens;

namespace {

// The stamp is made local before its fields are read, so the day is the one on the user's
// calendar. For example, 04:30 UTC on March 15 is 23:30 on March 14 in a zone five hours behind,
// and the result is March 14.
QDate localDate(const Stamp &stamp)
{
    const CivilTime f = stamp.toLocal().fields();
    return QDate(f.year, f.month, f.day);
}

// selectClient() and selectProperty() read the id back from the "value" key, so renaming it here
// breaks both.
QVariantMap entry(const QString &text, const std::string &value)
{
    return {{QStringLiteral("text"), text}, {QStringLiteral("value"), qs(value)}};
}

} // namespace

BookingViewModel::BookingViewModel(QObject *parent)
    : BookingViewModel(AppContext::container(), systemClock(), parent)
{}

BookingViewModel::BookingViewModel(AppContainer &container, const Clock &clock, QObject *parent)
    : QObject(parent), m_clientHolder(&container.clientList()),
      m_propertyHolder(&container.propertyList()), m_catalogHolder(&container.serviceCatalog()),
      m_container(container), m_clock(clock)
{
    // rebuildServices() appends its values in this order.
    m_services = new MapListModel(
        {"serviceId", "name", "description", "priceText", "hoursText", "selected"}, this);
    // Tomorrow as a calendar day: across a clock change that is not 24 hours away.
    m_date = today().addDays(1);
    m_repeat = new RepeatForm(this);
    m_repeat->setFirstDay(m_date);
    // canSubmit() also depends on the repeat form being valid, so a change there must reach the
    // bindings of this form.
    connect(m_repeat, &RepeatForm::changed, this, &BookingViewModel::formChanged);

    connect(m_clientHolder, &ListHolderBase::changed, this, [this] {
        rebuildClients();
        emit formChanged();
    });
    connect(m_propertyHolder, &ListHolderBase::changed, this, [this] {
        rebuildProperties();
        emit formChanged();
    });
    connect(m_catalogHolder, &ListHolderBase::changed, this, [this] {
        rebuildServices();
        emit formChanged();
    });
    // rebuildClients() ends by calling rebuildProperties(), so the properties need no call of
    // their own here.
    rebuildClients();
    rebuildServices();
}

BookingViewModel::~BookingViewModel() = default;

QDate BookingViewModel::today() const
{
    return localDate(Stamp::nowLocal(m_clock));
}

// The choice follows the client's id, not its position: if a reload moves the chosen client from
// entry 2 to entry 0, m_clientIndex becomes 0 and the client stays chosen.
void BookingViewModel::rebuildClients()
{
    QVariantList clients;
    const auto &list = m_clientHolder->list();
    clients.reserve(static_cast<qsizetype>(list.size()));
    int index = -1;
    for (const auto &c : list) {
        if (c->id == m_clientId)
            index = static_cast<int>(clients.size());
        clients.append(entry(qs(c->fullName()), c->id));
    }
    m_clients = std::move(clients);
    // A chosen client that is gone takes its property with it.
    if (index < 0 && !m_clientId.empty()) {
        m_clientId.clear();
        m_propertyId.clear();
    }
    m_clientIndex = index;
    emit clientsChanged();
    // The property entries depend on m_clientId, which may just have been cleared; this call
    // empties them in that case.
    rebuildProperties();
}

// Lists the chosen client's properties, or none without a client. The signal here covers only the
// entries; a changed m_propertyIndex is announced by the formChanged() that callers emit
// afterwards.
void BookingViewModel::rebuildProperties()
{
    QVariantList properties;
    int index = -1;
    if (!m_clientId.empty()) {
        for (const auto &p : m_propertyHolder->list()) {
            if (p->clientId != m_clientId)
                continue;
            if (p->id == m_propertyId)
                index = static_cast<int>(properties.size());
            properties.append(
                entry(qs(p->name) + QStringLiteral(" \u2014 ") + qs(p->address), p->id));
        }
    }
    // No match means that nothing was chosen, the property has gone, or it now belongs to another
    // client. Clearing the id keeps it in step with the index of -1.
    if (index < 0)
        m_propertyId.clear();
    m_propertyIndex = index;
    if (properties != m_properties) {
        m_properties = std::move(properties);
        emit propertiesChanged();
    }
}

void BookingViewModel::rebuildServices()
{
    // This vector and the model rows are filled in the same order, which lets selectService() use
    // a row index directly in the vector.
    m_activeServices.clear();
    for (const auto &s : m_catalogHolder->list())
        if (s->active)
            m_activeServices.push_back(s);
    // A chosen service that is no longer offered cannot be booked.
    if (m_service && std::none_of(m_activeServices.begin(), m_activeServices.end(),
                                  [&](const auto &s) { return s->id == m_service->id; }))
        m_service.reset();

    // hasServices() counts the model's rows, so the old answer must be taken before setRows()
    // replaces them.
    const bool hadServices = hasServices();
    QList<QVariantList> rows;
    rows.reserve(static_cast<qsizetype>(m_activeServices.size()));
    for (const auto &s : m_activeServices)
        rows.append({qs(s->id), qs(s->name), qs(s->description), wholeMoney(s->basePrice),
                     hoursText(s->estimatedHours), m_service && m_service->id == s->id});
    m_services->setRows(std::move(rows));
    if (hadServices != hasServices())
        emit servicesChanged();
}

QString BookingViewModel::dateText() const
{
    return qs(formatDate(scheduledDate(), "yMMMEd"));
}

QString BookingViewModel::startTimeText() const
{
    return qs(formatTimeOfDay(m_hour, m_minute));
}

void BookingViewModel::setNotes(const QString &notes)
{
    if (notes == m_notes)
        return;
    m_notes = notes;
    emit notesChanged();
}

QString BookingViewModel::summaryService() const
{
    return m_service ? qs(m_service->name) : QString();
}

// Without a service the slot assumes two hours, so a 9:00 start gives "09:00-11:00".
QString BookingViewModel::summaryTime() const
{
    return timeSlot(m_hour, m_minute, m_service ? m_service->estimatedHours : 2.0);
}

QString BookingViewModel::summaryDuration() const
{
    return m_service ? hoursText(m_service->estimatedHours) : QString();
}

QString BookingViewModel::summaryPrice() const
{
    return m_service ? money(m_service->basePrice) : QString();
}

// The indexes are tested rather than the ids, since the rebuild methods set them to -1 as soon as
// a choice is no longer listed. m_submitting keeps a second submit from starting during the first.
bool BookingViewModel::canSubmit() const
{
    return m_clientIndex >= 0 && m_propertyIndex >= 0 && m_service && !m_submitting &&
           m_repeat->valid();
}

Stamp BookingViewModel::scheduledDate() const
{
    return Stamp::fromLocal(m_date.year(), m_date.month(), m_date.day(), m_hour, m_minute);
}

// An index outside the entries, including -1, is ignored, so this method cannot be used to clear
// the choice.
void BookingViewModel::selectClient(int index)
{
    if (index < 0 || index >= m_clients.size())
        return;
    m_clientId = m_clients[index].toMap().value(QStringLiteral("value")).toString().toStdString();
    m_clientIndex = index;
    m_propertyId.clear(); // also when the same client is chosen again
    rebuildProperties();
    emit formChanged();
}

void BookingViewModel::selectProperty(int index)
{
    if (index < 0 || index >= m_properties.size())
        return;
    m_propertyId =
        m_properties[index].toMap().value(QStringLiteral("value")).toString().toStdString();
    m_propertyIndex = index;
    emit formChanged();
}

void BookingViewModel::selectService(int index)
{
    if (index < 0 || index >= static_cast<int>(m_activeServices.size()))
        return;
    // The optional holds its own copy, which does not depend on m_activeServices; the next line
    // clears and refills that vector.
    m_service = *m_activeServices[static_cast<std::size_t>(index)];
    // The "selected" flag is stored in the rows, so they have to be built again to move the mark.
    rebuildServices();
    emit formChanged();
}

void BookingViewModel::setDateIso(const QString &iso)
{
    const QDate date = QDate::fromString(iso, Qt::ISODate);
    if (!date.isValid() || date == m_date)
        return;
    m_date = date;
    // The repeat form is given its first day separately, so code that sets m_date must also pass
    // the day on here.
    m_repeat->setFirstDay(date);
    emit formChanged();
}

void BookingViewModel::setStartTime(int hour, int minute)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return;
    m_hour = hour;
    m_minute = minute;
    emit formChanged();
}

QString BookingViewModel::firstPickableIso() const
{
    return today().toString(Qt::ISODate);
}

QString BookingViewModel::lastPickableIso() const
{
    // Counted in days, not as a calendar year: from March 15, 2025 the last day is March 15, 2026,
    // but a range that crosses February 29 ends one date earlier.
    return today().addDays(365).toString(Qt::ISODate);
}

void BookingViewModel::submit()
{
    if (!canSubmit())
        return;
    // Set before the signal, so handlers already read canSubmit() as false and a nested submit()
    // returns at once.
    m_submitting = true;
    emit formChanged();

    // A copy, so the draft and booked() use the same name, price and hours even if a handler
    // changes m_service in between.
    const CatalogService service = *m_service;
    std::optional<std::string> clientNotes;
    if (!m_notes.isEmpty())
        clientNotes = m_notes.toStdString(); // as typed, blanks included
    // The start is stored twice, as a moment and as slot text, both from m_hour and m_minute. A
    // 9:00 start with 2.5 hours gives the text "09:00-11:30".
    const JobDraft draft{
        .clientId = m_clientId,
        .propertyId = m_propertyId,
        .serviceType = mapToServiceType(qs(service.name)),
        .scheduledDate = scheduledDate(),
        .scheduledTime = timeSlot(m_hour, m_minute, service.estimatedHours).toStdString(),
        .estimatedHours = service.estimatedHours,
        .clientNotes = std::move(clientNotes)};
    const std::optional<RepeatDraft> repeat = m_repeat->draft();
    Job job;
    QString repeatText;
    try {
        // An empty draft means a single cleaning, and repeatText then stays empty. A series is
        // represented by its first visit from here on.
        if (repeat) {
            const RecurringJobService::Made made =
                m_container.recurringJobService().create(draft, *repeat);
            job = made.firstVisit;
            repeatText = m_repeat->summary() +
                         (made.visits == 1 ? QStringLiteral(" · 1 visit booked ahead")
                                           : QStringLiteral(" · %1 visits booked ahead")
                                                 .arg(made.visits));
        } else {
            job = m_container.jobService().create(draft);
        }
    } catch (const std::exception &e) {
        // The flag is cleared before the signal so that the form can be submitted again. Returning
        // here skips both the job list refresh and booked().
        m_submitting = false;
        emit formChanged();
        AppContext::instance()->snackBar()->show(QStringLiteral("Booking failed: ") +
                                                 QString::fromUtf8(e.what()));
        return;
    }
    m_container.jobList().refresh();
    m_submitting = false;
    emit formChanged();
    // These keys are the property names of BookingConfirmationViewModel and must match them
    // exactly.
    emit booked({{QStringLiteral("jobJson"), qs(job.toJson().dump())},
                 {QStringLiteral("serviceName"), qs(service.name)},
                 {QStringLiteral("price"), service.basePrice},
                 {QStringLiteral("repeatText"), repeatText}});
}

ServiceType BookingViewModel::mapToServiceType(const QString &name)
{
    // The order of this table decides, not the order of words in the name: "Post-Construction
    // Window Cleaning" becomes windowCleaning because "window" is tried before "post". A name with
    // none of the words falls through to standardClean.
    static const std::pair<const char *, ServiceType> keywords[] = {
        {"deep", ServiceType::deepClean},
        {"move", ServiceType::moveInOut},
        {"window", ServiceType::windowCleaning},
        {"post", ServiceType::postConstruction},
        {"construction", ServiceType::postConstruction},
        {"carpet", ServiceType::carpetCleaning},
        {"turnover", ServiceType::turnoverClean},
    };
    const QString lower = name.toLower();
    for (const auto &[word, type] : keywords)
        if (lower.contains(QLatin1String(word)))
            return type;
    return ServiceType::standardClean;
}

// Two is a minimum width, so an hour of 100 or more is written in full.
QString BookingViewModel::formatTime(int hour, int minute)
{
    const QChar zero = QLatin1Char('0');
    return QStringLiteral("%1:%2").arg(hour, 2, 10, zero).arg(minute, 2, 10, zero);
}

QString BookingViewModel::timeSlot(int hour, int minute, double hours)
{
    // Rounded, not truncated: 4.1 h is 245.99999… minutes, which must end at :06.
    const double minutes = std::clamp(hours * 60.0, -1e9, 1e9);
    // A NaN passes through the clamp, since comparisons with it are false, and counts as 0 here.
    // The clamp keeps the rounding and the later casts to int within range. A 9:30 start with 4.1
    // hours is 570 + 246 = 816 minutes, which ends at 13:36; 22:00 with 3 hours ends at 25:00.
    const long long end = hour * 60LL + minute + std::llround(std::isnan(minutes) ? 0 : minutes);
    return formatTime(hour, minute) + QLatin1Char('-') +
           formatTime(static_cast<int>(end / 60), static_cast<int>(end % 60));
}

} // namespace scrubline
