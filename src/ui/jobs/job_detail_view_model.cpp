/*
 * Derives a job page from the job, client, property and cleaner holders. Setting the job id or a
 * change in one of those holders runs rebuild(), which looks the job up again, recomputes the
 * texts and rows, refills the list models and finally emits changed(). The user's actions go
 * through jobActions and do not touch the page's state themselves; the page follows when the
 * holder reports its change. Because that replaces m_job, each action copies what it needs from
 * the job before calling out.
 */
#include "job_detail_view_model.h"

#include <QDate>

#include <algorithm>

#include "core/time/date_format.h"
#include "providers/providers.h"
#include "providers/list_holders.h"
#include "ui/app_context.h"
#include "services/recurring_job_service.h"
#include "services/schedule_clashes.h"
#include "ui/jobs/job_actions.h"
#include "ui/jobs/repeat_form.h"
#include "ui/lists/record_index.h"
#include "ui/lists/screen_texts.h"

namespace scrubline {

using namespace screens;

namespace {

// "Mar 15, 2025 2:30 PM"
QString dateAndTime(const Stamp &stamp)
{
    return shortDate(stamp) + QLatin1Char(' ') + qs(formatDate(stamp, "jm"));
}

QString timeOfDay(const Stamp &stamp)
{
    return qs(formatDate(stamp, "jm"));
}

// Treats a stored empty string like a missing one, so a cleared note leaves no blank row on the
// page.
bool presentText(const std::optional<std::string> &text)
{
    return text && !text->empty();
}

// Values are in the column order cleanerId, initial, name of the two cleaner models. The empty
// name is tested before firstLetter(), so a nameless cleaner shows "?" and "Unnamed Cleaner".
QVariantList cleanerRow(const Cleaner &c)
{
    const std::string name = c.fullName();
    return {qs(c.id), name.empty() ? QStringLiteral("?") : firstLetter(name).toUpper(),
            name.empty() ? QStringLiteral("Unnamed Cleaner") : qs(name)};
}

} // namespace

JobDetailViewModel::JobDetailViewModel(QObject *parent)
    : JobDetailViewModel(AppContext::container(), parent)
{}

JobDetailViewModel::JobDetailViewModel(AppContainer &container, QObject *parent)
    : QObject(parent), m_container(container)
{
    // The models are created once and refilled later, as their properties are CONSTANT and the
    // page keeps the pointers. Rows are plain value lists, so the names given here must stay in
    // the order in which the row functions append their values.
    m_detailRows = new MapListModel({"label", "value"}, this);
    m_clientRows = new MapListModel({"label", "value"}, this);
    m_propertyRows = new MapListModel({"label", "value"}, this);
    m_assigned = new MapListModel({"cleanerId", "initial", "name"}, this);
    m_available = new MapListModel({"cleanerId", "initial", "name", "clash"}, this);
    m_notes = new MapListModel({"caption", "text"}, this);
    m_checklist = new MapListModel({"task", "completed"}, this);
    // Connected only after the models exist, since rebuild() writes to them all. All four holders
    // matter: a renamed client or a deleted cleaner changes this page as much as the job itself
    // does.
    for (ListHolderBase *h : std::initializer_list<ListHolderBase *>{
             &container.jobList(), &container.clientList(), &container.propertyList(),
             &container.cleanerList()})
        connect(h, &ListHolderBase::changed, this, &JobDetailViewModel::rebuild);
    // The id is still empty here, so this first run puts the page in its "no job" state.
    rebuild();
}

JobDetailViewModel::~JobDetailViewModel() = default;

void JobDetailViewModel::setJobId(const QString &id)
{
    // Setting the same id again is ignored; new data for the same job arrives through the holders'
    // changed signal instead.
    if (id == m_jobId)
        return;
    m_jobId = id;
    emit jobIdChanged();
    rebuild();
}

QString JobDetailViewModel::title() const
{
    return m_job ? qs(m_job->jobNumber) : QStringLiteral("Job");
}

// Entries follow enumValues order, the same order setStatus() indexes, so a menu position can be
// passed back unchanged.
QStringList JobDetailViewModel::statusEntries() const
{
    QStringList out;
    for (JobStatus s : enumValues<JobStatus>())
        out << jobStatusLabel(s);
    return out;
}

// Feeds the banner label, tone and icon only. The menu's statusIndex keeps the stored status, so a
// job whose one assigned cleaner was deleted shows a scheduled banner while the menu still marks
// assigned.
JobStatus JobDetailViewModel::shownStatus() const
{
    if (!m_job)
        return JobStatus::scheduled;
    // "Assigned" only to someone who still exists.
    if (m_job->status == JobStatus::assigned && m_knownCleaners == 0)
        return JobStatus::scheduled;
    return m_job->status;
}

QString JobDetailViewModel::bannerLabel() const
{
    // Without a job the label is empty, although tone and icon still get the scheduled values from
    // shownStatus().
    return m_job ? jobStatusBannerLabel(shownStatus()) : QString();
}

QString JobDetailViewModel::statusTone() const
{
    return jobStatusTone(shownStatus());
}

QString JobDetailViewModel::statusIcon() const
{
    return jobStatusIcon(shownStatus());
}

namespace {

using Rows = QList<QVariantList>;

Rows detailRowsOf(const Job &j)
{
    Rows rows;
    rows.append({QStringLiteral("Job Number"), qs(j.jobNumber)});
    rows.append({QStringLiteral("Service Type"), serviceTypeLabel(j.serviceType)});
    rows.append({QStringLiteral("Scheduled"), qs(formatDate(j.scheduledDate, "yMMMMd"))});
    rows.append({QStringLiteral("Time"), qs(j.scheduledTime)});
    rows.append({QStringLiteral("Est. Hours"), hoursText(j.estimatedHours)});
    // Start and end rows appear only once their stamps are set, and show the time without the day.
    if (j.actualStartTime)
        rows.append({QStringLiteral("Started"), timeOfDay(*j.actualStartTime)});
    if (j.actualEndTime)
        rows.append({QStringLiteral("Ended"), timeOfDay(*j.actualEndTime)});
    // A job moved out of completed keeps its stamp; it is not completed any more.
    if (j.completedAt && j.status == JobStatus::completed)
        rows.append({QStringLiteral("Completed"), dateAndTime(*j.completedAt)});
    return rows;
}

Rows clientRowsOf(const Client *c)
{
    // A null client means that the job's client id is no longer in the list; one placeholder row
    // keeps the card from being empty.
    if (!c)
        return {{QStringLiteral("Client"), QStringLiteral("Unknown (deleted)")}};
    Rows rows;
    rows.append({QStringLiteral("Name"), qs(c->fullName())});
    rows.append({QStringLiteral("Email"), qs(c->email)});
    rows.append({QStringLiteral("Phone"), qs(c->phone)});
    rows.append({QStringLiteral("Type"), nameOf(c->clientType)});
    if (c->businessName)
        rows.append({QStringLiteral("Business"), qs(*c->businessName)});
    return rows;
}

Rows propertyRowsOf(const Property *p)
{
    if (!p)
        return {{QStringLiteral("Property"), QStringLiteral("Unknown (deleted)")}};
    Rows rows;
    rows.append({QStringLiteral("Name"), qs(p->name)});
    rows.append({QStringLiteral("Address"), qs(p->fullAddress())});
    rows.append({QStringLiteral("Type"), nameOf(p->propertyType)});
    // Size, bedrooms and bathrooms are optional: an unset value leaves its row out, while a stored
    // 0 is still shown.
    if (p->squareFeet)
        rows.append(
            {QStringLiteral("Size"), QString::number(*p->squareFeet) + QStringLiteral(" sq ft")});
    if (p->bedrooms)
        rows.append({QStringLiteral("Bedrooms"), QString::number(*p->bedrooms)});
    if (p->bathrooms)
        rows.append({QStringLiteral("Bathrooms"), decimalText(*p->bathrooms)});
    if (presentText(p->accessNotes))
        rows.append({QStringLiteral("Access Notes"), qs(*p->accessNotes)});
    if (presentText(p->cleaningNotes))
        rows.append({QStringLiteral("Cleaning Notes"), qs(*p->cleaningNotes)});
    return rows;
}

// The job's cleaners, and the active ones that could be added.
// The assigned cleaners, and the active ones that can be assigned, each with what speaks
// against them at the job's time (another job then, a day off) or "".
void cleanerRowsOf(const Job &j, const RecordList<Cleaner> &cleaners, const RecordList<Job> &jobs,
                   std::int64_t longestJob, Rows &assigned, Rows &available)
{
    const auto isAssigned = [&](const std::string &id) {
        return std::find(j.assignedCleanerIds.begin(), j.assignedCleanerIds.end(), id) !=
               j.assignedCleanerIds.end();
    };
    // An assigned cleaner is listed whatever their status, so someone who became inactive can
    // still be removed. An unassigned inactive cleaner appears in neither list.
    for (const auto &c : cleaners) {
        if (isAssigned(c->id))
            assigned.append(cleanerRow(*c));
        else if (c->status == CleanerStatus::active)
            available.append(cleanerRow(*c));
    }
    // A cleaner deleted since (their id stays on the job): shown, so it can be removed.
    for (auto id = j.assignedCleanerIds.begin(); id != j.assignedCleanerIds.end(); ++id) {
        const bool known = std::any_of(cleaners.begin(), cleaners.end(),
                                       [&](const auto &c) { return c->id == *id; });
        // The search covers only the ids before this one, so a repeated id gives one row. With
        // unknown ids x, y, x the third finds the first x, which is not its own position, and is
        // skipped.
        if (!known && std::find(j.assignedCleanerIds.begin(), id, *id) == id)
            assigned.append({qs(*id), QStringLiteral("?"), QStringLiteral("Unknown (deleted)")});
    }
    // Built from the rows themselves, so ids[i] belongs to available[i]; the loop below depends on
    // that match. Only the cleaners who can still be added are checked for clashes.
    std::vector<Id> ids;
    for (const QVariantList &row : available)
        ids.emplace_back(row[0].toString().toStdString());
    std::vector<ScheduleClash> clashes = scheduleClashes(j, ids, jobs, cleaners, longestJob);
    // Clashes come cleaner by cleaner, in the order of `ids` (the rows' order).
    auto next = clashes.begin();
    // Walks both lists once. For ids a, b, c and clashes a, a, c, the row of a takes two, b none
    // and c one.
    for (std::size_t i = 0; i < ids.size(); ++i) {
        std::vector<ScheduleClash> own;
        for (; next != clashes.end() && next->cleanerId == ids[i].view(); ++next)
            own.push_back(std::move(*next));
        // Appended even when there is no clash, as "", so that each available row has its fourth
        // value, the clash column.
        available[static_cast<int>(i)].append(jobActions::clashLines(own, j, cleaners));
    }
}

Rows noteRowsOf(const Job &j)
{
    Rows rows;
    if (presentText(j.clientNotes))
        rows.append({QStringLiteral("Client Notes"), qs(*j.clientNotes)});
    if (presentText(j.internalNotes))
        rows.append({QStringLiteral("Internal Notes"), qs(*j.internalNotes)});
    return rows;
}

Rows checklistRowsOf(const Job &j)
{
    Rows rows;
    for (const ChecklistItem &item : j.checklist)
        rows.append({qs(item.task), item.completed});
    return rows;
}

} // namespace

// Recomputes the whole page from the holders' current lists. The rows are gathered in locals and
// the texts cleared first, so a job that has gone leaves nothing of the previous one behind.
void JobDetailViewModel::rebuild()
{
    // The lookup is repeated each time because a reload can replace the record; an id that is no
    // longer listed gives null, and found() turns false.
    m_job = m_jobId.isEmpty() ? nullptr : m_container.jobList().find(m_jobId.toStdString());

    Rows details, client, property, assigned, available, notes, checklist;
    m_assignHint.clear();
    m_createdText.clear();
    m_updatedText.clear();
    m_recurringText.clear();
    m_seriesText.clear();
    m_knownCleaners = 0;

    if (m_job) {
        const Job &j = *m_job;
        details = detailRowsOf(j);
        client = clientRowsOf(m_container.clientList().find(j.clientId).get());
        property = propertyRowsOf(m_container.propertyList().find(j.propertyId).get());
        const auto &cleaners = m_container.cleanerList().list();
        cleanerRowsOf(j, cleaners, m_container.jobList().list(),
                      m_container.jobList().longestJob(), assigned, available);
        // Counts assigned cleaners who still exist, active or not; shownStatus() needs it. A job
        // assigned to one existing and one deleted cleaner gives 1, so its banner still reads
        // assigned.
        m_knownCleaners = static_cast<int>(
            std::count_if(cleaners.begin(), cleaners.end(), [&](const auto &c) {
                return std::find(j.assignedCleanerIds.begin(), j.assignedCleanerIds.end(),
                                 c->id) != j.assignedCleanerIds.end();
            }));
        // The hint depends on there being no cleaners at all, not on the available list being
        // empty, which also happens when everyone is assigned or inactive.
        if (cleaners.empty())
            m_assignHint = QStringLiteral("Add cleaners in the Cleaners tab to assign them here.");
        notes = noteRowsOf(j);
        checklist = checklistRowsOf(j);
        m_createdText = QStringLiteral("Created: ") + dateAndTime(j.createdAt);
        m_updatedText = QStringLiteral("Updated: ") + dateAndTime(j.updatedAt);
        if (j.recurringJobId) {
            m_recurringText = QStringLiteral("Recurring: ") + qs(*j.recurringJobId);
            try {
                // The scrubline:: prefix is needed because the member seriesText() hides the free
                // function of that name. The series is worded as of today's local day by the
                // container's clock.
                if (const auto series =
                        m_container.recurringJobService().getById(*j.recurringJobId))
                    m_seriesText = scrubline::seriesText(*series,
                                              localDayOf(Stamp::nowLocal(m_container.clock())));
            } catch (const std::exception &) {
                // An unreadable series: the page still shows the job and the series' id.
            }
            // Covers a series that is not found, one that could not be read and one without a
            // text, so a visit is still recognisable as part of a series.
            if (m_seriesText.isEmpty())
                m_seriesText = QStringLiteral("Part of a series of repeat cleanings");
        }
    }

    // The models are filled before changed() is emitted, so a handler that reads both texts and
    // rows sees them from the same rebuild.
    m_detailRows->setRows(std::move(details));
    m_clientRows->setRows(std::move(client));
    m_propertyRows->setRows(std::move(property));
    m_assigned->setRows(std::move(assigned));
    m_available->setRows(std::move(available));
    m_notes->setRows(std::move(notes));
    m_checklist->setRows(std::move(checklist));
    emit changed();
}

// The bounds check guards the index into the enum values: with seven statuses, 0 to 6 are
// accepted, and -1 or 7 return false without a message.
bool JobDetailViewModel::setStatus(int entry)
{
    const auto statuses = enumValues<JobStatus>();
    if (!m_job || entry < 0 || entry >= static_cast<int>(statuses.size()))
        return false;
    const std::string id = m_job->id; // the reload replaces m_job
    return jobActions::updateStatus(m_container, id, statuses[static_cast<std::size_t>(entry)]);
}

bool JobDetailViewModel::assignCleaner(const QString &cleanerId)
{
    if (!m_job)
        return false;
    // Copied because jobActions takes only a view of the id, and the holder's reload can release
    // the job that owns the text while the call is still running.
    const std::string id = m_job->id;
    return jobActions::assignCleaner(m_container, id, cleanerId.toStdString());
}

bool JobDetailViewModel::removeCleaner(const QString &cleanerId)
{
    if (!m_job)
        return false;
    const std::string id = m_job->id;
    return jobActions::unassignCleaner(m_container, id, cleanerId.toStdString());
}

bool JobDetailViewModel::canRepeat() const
{
    // A visit that already belongs to a series is excluded, so a job cannot be made the start of a
    // second one.
    return m_job && !m_job->recurringJobId && isOpenJob(m_job->status);
}

QString JobDetailViewModel::dayIso() const
{
    if (!m_job)
        return {};
    // Converted to local time before the day is read: 23:30 UTC on March 14 is 00:30 on March 15
    // one hour further east, and the result is then "2025-03-15" for that year.
    const CivilTime f = m_job->scheduledDate.toLocal().fields();
    return QDate(f.year, f.month, f.day).toString(Qt::ISODate);
}

bool JobDetailViewModel::skipVisit()
{
    if (!m_job)
        return false;
    const std::string id = m_job->id;
    return jobActions::skipVisit(m_container, id);
}

bool JobDetailViewModel::endSeries()
{
    if (!m_job)
        return false;
    const std::string id = m_job->id;
    return jobActions::endSeries(m_container, id);
}

bool JobDetailViewModel::cleanersForFollowing()
{
    if (!m_job)
        return false;
    // The whole job is copied, not just its id, since it is passed on by reference and its cleaner
    // list is read again for the message after the reload. It serves as both the before and the
    // edited state because the visit itself does not change; only the later ones take over its
    // cleaners.
    const Job job = *m_job;
    if (!jobActions::changeFollowing(m_container, job, job))
        return false;
    // Shown only after success, as a failure has already put its own message on the snack bar. An
    // empty cleaner list is carried over too, hence the separate wording.
    AppContext::instance()->snackBar()->show(
        job.assignedCleanerIds.empty()
            ? QStringLiteral("The visits after this one have no cleaner now")
            : QStringLiteral("The visits after this one have this visit's cleaners now"));
    return true;
}

bool JobDetailViewModel::remove()
{
    // With no job there is nothing to delete and no message. After a successful removal the page
    // empties through rebuild(), once the holder reports the change and the id is no longer found.
    if (!m_job)
        return false;
    const std::string id = m_job->id;
    return jobActions::removeJob(m_container, id);
}

} // namespace scrubline
