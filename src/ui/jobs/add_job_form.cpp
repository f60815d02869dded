/*
 * Schedules a new job, or edits a stored one once load() has filled the form. Client and property
 * are held as indexes into snapshots of the shared lists; when a list changes, a new snapshot is
 * taken and the same choice is found again by its id. The client decides which properties are
 * offered, so it has to be set before the property. save() turns the inputs into a single job, a
 * repeating job or a change to the stored one, and emits saved() only when that worked.
 */
#include "add_job_form.h"

#include "services/recurring_job_service.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/time/time_window.h"
#include "providers/list_holders.h"
#include "providers/providers.h"
#include "services/schedule_clashes.h"
#include "ui/app_context.h"
#include "ui/jobs/job_actions.h"
#include "ui/lists/screen_texts.h"

namespace scrubline {

using namespace screens;

AddJobForm::AddJobForm(QObject *parent) : AddJobForm(AppContext::container(), parent) {}

AddJobForm::AddJobForm(AppContainer &container, QObject *parent)
    : QObject(parent), m_container(container), m_clientList(container.clientList().state()),
      m_propertyList(container.propertyList().state()),
      m_propertyChoices(new MapListModel({"text", "value"}, this)), m_repeat(new RepeatForm(this))
{
    m_clientChoices = clientChoices(*m_clientList);
    // Calendar days in local time: "tomorrow" is the next date, whatever a clock change does
    // to the length of the day.
    const CivilTime now = Stamp::nowLocal(container.clock()).fields();
    m_today = QDate(now.year, now.month, now.day);
    m_date = m_today.addDays(1);
    m_firstDate = m_today;
    m_lastDate = m_today.addDays(365);
    // Set by hand this once: the connection that passes later date changes on is made only after
    // it.
    m_repeat->setFirstDay(m_date);
    connect(this, &AddJobForm::dateChanged, this, [this] { m_repeat->setFirstDay(m_date); });
    connect(&container.propertyList(), &ListHolderBase::changed, this,
            &AddJobForm::followProperties);
    connect(&container.clientList(), &ListHolderBase::changed, this, &AddJobForm::followClients);
    // The clash text is worked out from the date, the time slot, the hours and the loaded job, so
    // a change to one of them also announces a new clash text.
    for (auto changed : {&AddJobForm::dateChanged, &AddJobForm::timeSlotChanged,
                         &AddJobForm::hoursChanged, &AddJobForm::loaded})
        connect(this, changed, this, &AddJobForm::clashChanged);
}

// Returns false and leaves the form as it was when the job is not in the list. A client or
// property that no longer exists is shown as not chosen (-1), and the rest is still loaded.
bool AddJobForm::load(const QString &jobId)
{
    const auto job = findById(*m_container.jobList().state(), jobId.toStdString());
    if (!job)
        return false;
    int clientIndex = -1;
    for (std::size_t i = 0; i < m_clientList->size(); ++i)
        if ((*m_clientList)[i]->id == job->clientId)
            clientIndex = static_cast<int>(i);
    // Has to come before the property: it empties the property choice and fills m_propertyIds,
    // which the search below goes through.
    setClientIndex(clientIndex);
    const auto property = std::find(m_propertyIds.begin(), m_propertyIds.end(), job->propertyId);
    setPropertyIndex(
        property == m_propertyIds.end() ? -1 : static_cast<int>(property - m_propertyIds.begin()));
    m_editId = job->id.str();
    m_isVisit = job->recurringJobId.has_value();
    m_serviceType = job->serviceType;
    // The stored moment is turned into local time first, since near midnight its day can differ
    // from the day in another zone.
    const CivilTime day = job->scheduledDate.toLocal().fields();
    m_date = QDate(day.year, day.month, day.day);
    // A job in the past may stay on its day.
    m_firstDate = std::min(m_today, m_date);
    // The range only ever widens: a job 400 days ahead moves the last date from day 365 to day
    // 400, so its own day can still be picked.
    m_lastDate = std::max(m_lastDate, m_date);
    m_timeSlot = qs(job->scheduledTime);
    // As stored (a peer may have written a value between the slider's steps).
    m_hours = job->estimatedHours;
    m_clientNotes = qs(job->clientNotes.value_or(std::string()));
    m_internalNotes = qs(job->internalNotes.value_or(std::string()));
    // Sent after the fields above are all set, so that a slot reading several of them sees one job
    // and not a mix of old and new values.
    emit serviceTypeChanged();
    emit dateChanged();
    emit timeSlotChanged();
    emit hoursChanged();
    emit notesChanged();
    emit loaded();
    return true;
}

// Lists the clashes the edited job would have with the date, start and hours now in the form. The
// text is empty for a new job and for one deleted meanwhile.
QString AddJobForm::clashText() const
{
    if (!editing())
        return {};
    const auto jobs = m_container.jobList().state();
    const auto job = findById(*jobs, m_editId);
    if (!job)
        return {};
    // A copy of the stored job takes the form's values, so nothing is written; the cleaners
    // checked are those assigned in the stored job.
    Job planned = *job;
    planned.scheduledDate = scheduledDate();
    planned.estimatedHours = m_hours;
    const auto cleaners = m_container.cleanerList().state();
    return jobActions::clashLines(scheduleClashes(planned, planned.assignedCleanerIds, *jobs,
                                                  *cleaners, m_container.jobList().longestJob()),
                                  planned, *cleaners);
}

void AddJobForm::setClientIndex(int index)
{
    // -1 means no client, and an index out of range is treated the same way.
    if (index < -1 || index >= static_cast<int>(m_clientList->size()))
        index = -1;
    // Noted before the index is reset, so that propertyChanged goes out only when there was a
    // property to lose.
    const bool propertyWasSet = m_propertyIndex >= 0;
    // Choosing a client (even the same one) empties the property.
    m_clientIndex = index;
    m_propertyIndex = -1;
    // Reads m_clientIndex, so it must run after the new client is set and before the signals make
    // others read the choices.
    fillPropertyChoices();
    emit clientChanged();
    if (propertyWasSet)
        emit propertyChanged();
}

// Fills the rows and m_propertyIds side by side: row i and id i are the same property, which is
// why a property index can be used on both. Without a client both end up empty.
void AddJobForm::fillPropertyChoices()
{
    m_propertyIds.clear();
    QList<QVariantList> rows;
    if (m_clientIndex >= 0) {
        const std::string &clientId = (*m_clientList)[static_cast<std::size_t>(m_clientIndex)]->id;
        for (const auto &p : *m_propertyList) {
            if (p->clientId != clientId)
                continue;
            rows.append({qs(p->name), qs(p->id)});
            m_propertyIds.push_back(p->id);
        }
    }
    m_propertyChoices->setRows(std::move(rows));
}

void AddJobForm::followClients()
{
    // Read from the old choices before they are replaced, because the index alone means nothing in
    // the new list.
    const QString chosen = choiceValue(m_clientChoices, m_clientIndex);
    m_clientList = m_container.clientList().state();
    m_clientChoices = clientChoices(*m_clientList);
    const int index = choiceIndexOf(m_clientChoices, chosen);
    emit clientsChanged();
    if (index != m_clientIndex) {
        if (index < 0 && !editing())
            setClientIndex(-1); // the chosen client is gone: so is its property
        else {
            // Either the same client at another position, for example from 3 to 4 after one was
            // added before it, or a client gone during an edit. The property stays as it is in
            // both cases.
            m_clientIndex = index;
            emit clientChanged();
        }
    }
}

void AddJobForm::followProperties()
{
    // Opened while the properties were still being read (or changed since): the chosen
    // client's properties follow; the chosen property stays chosen while it exists.
    const std::string chosen = m_propertyIndex >= 0
                                   ? m_propertyIds[static_cast<std::size_t>(m_propertyIndex)]
                                   : std::string();
    m_propertyList = m_container.propertyList().state();
    // Clears m_propertyIds, which is why the chosen id was copied first.
    fillPropertyChoices();
    const auto kept = std::find(m_propertyIds.begin(), m_propertyIds.end(), chosen);
    // An empty id means that no property was chosen. Otherwise the index moves with the property:
    // from 2 to 1 when one before it is removed.
    const int index = chosen.empty() || kept == m_propertyIds.end()
                          ? -1
                          : static_cast<int>(kept - m_propertyIds.begin());
    if (index != m_propertyIndex) {
        m_propertyIndex = index;
        emit propertyChanged();
    }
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
    // Text that is not an ISO date is ignored and the date stays as it was.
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
    // NaN and infinity are turned away first, because rounding and clamping would not make a NaN a
    // usable number.
    if (!std::isfinite(hours))
        return;
    // A whole number of steps: the stored hours are exact halves, never 2.4999999.
    const double steps = std::clamp(std::round((hours - kMinHours) / kHoursStep), 0.0,
                                    (kMaxHours - kMinHours) / kHoursStep);
    // With half-hour steps, a value 0.7 above the minimum is 1.4 steps, which rounds to 1 and
    // gives the minimum plus 0.5.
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

// Gives hour and minute of the start, or no value when the text has no start that can be read.
// Spaces around the text do not matter.
std::optional<std::pair<int, int>> AddJobForm::slotStart(const QString &slot)
{
    return timeWindowStart(slot.trimmed().toStdString());
}

Stamp AddJobForm::scheduledDate() const
{
    // A slot without a readable start puts the job at 00:00 of the chosen day; the text itself is
    // still saved as typed.
    const auto start = slotStart(m_timeSlot).value_or(std::pair{0, 0});
    return Stamp::fromLocal(m_date.year(), m_date.month(), m_date.day(), start.first, start.second);
}

bool AddJobForm::save(int scope)
{
    // The repeat settings count only for a new job, so they cannot block saving an edit. The
    // client and property indexes are used below without a range check, so this test has to stay
    // ahead of them.
    if (!canSchedule() || (!editing() && !m_repeat->valid()))
        return false;
    const std::string clientId = (*m_clientList)[static_cast<std::size_t>(m_clientIndex)]->id;
    const std::string &propertyId = m_propertyIds[static_cast<std::size_t>(m_propertyIndex)];
    const Stamp when = scheduledDate();
    try {
        if (editing()) {
            // Over the stored job as it is now: its status and cleaners may have changed.
            const auto stored = findById(*m_container.jobList().state(), m_editId);
            // Thrown inside the try, so that a deleted job is reported to the user like any other
            // failure.
            if (!stored)
                throw std::runtime_error("the job was deleted");
            // Starts from the whole stored job, and only the fields set below are replaced. The
            // client and property of the form are not among them.
            Job job = *stored;
            job.serviceType = m_serviceType;
            job.scheduledDate = when;
            job.scheduledTime = m_timeSlot.toStdString();
            job.estimatedHours = m_hours;
            // A note left blank is stored as no note, so emptying the field removes the old one.
            const auto note = [](const QString &text) {
                const QString t = text.trimmed();
                return t.isEmpty() ? std::nullopt : std::optional(t.toStdString());
            };
            job.clientNotes = note(m_clientNotes);
            job.internalNotes = note(m_internalNotes);
            // The wider scope applies only to a job that belongs to a series; for any other job it
            // falls back to changing that one job.
            if (scope == kThisAndFollowing && job.recurringJobId) {
                m_container.recurringJobService().changeFollowing(*stored, job);
                // The write went through the recurring job service and not through this list, so
                // the list is told to refresh.
                m_container.jobList().refresh();
            } else {
                m_container.jobList().updateJob(job);
            }
        } else {
            const JobDraft draft{.clientId = clientId,
                                 .propertyId = propertyId,
                                 .serviceType = m_serviceType,
                                 .scheduledDate = when,
                                 .scheduledTime = m_timeSlot.toStdString(),
                                 .estimatedHours = m_hours};
            // No draft means that the job does not repeat, and a single job is added instead.
            if (const std::optional<RepeatDraft> repeat = m_repeat->draft()) {
                m_container.recurringJobService().create(draft, *repeat);
                m_container.jobList().refresh();
            } else {
                m_container.jobList().add(draft);
            }
        }
    } catch (const std::exception &e) {
        AppContext::reportFailure(editing() ? QStringLiteral("Could not save the job")
                                            : QStringLiteral("Could not schedule the job"),
                                  QString::fromUtf8(e.what()));
        return false;
    }
    // Reached only when nothing was thrown, for new and edited jobs alike.
    emit saved(qs(clientId), qs(propertyId), static_cast<int>(m_serviceType), qs(when.toIso()),
               m_timeSlot, m_hours);
    return true;
}

} // namespace scrubline
