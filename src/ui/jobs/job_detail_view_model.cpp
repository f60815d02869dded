#include "job_detail_view_model.h"

#include <algorithm>

#include "core/time/date_format.h"
#include "providers/providers.h"
#include "ui/app_context.h"
#include "ui/jobs/job_actions.h"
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

bool presentText(const std::optional<std::string> &text)
{
    return text && !text->empty();
}

QVariantList cleanerRow(const Cleaner &c)
{
    const std::string name = c.fullName();
    return {qs(c.id), name.empty() ? QStringLiteral("?") : firstLetter(name).toUpper(),
            name.empty() ? QStringLiteral("Unnamed Cleaner") : qs(name)};
}

} // namespace

JobDetailViewModel::JobDetailViewModel(QObject *parent)
    : JobDetailViewModel(AppContext::container(), parent)
{
}

JobDetailViewModel::JobDetailViewModel(AppContainer &container, QObject *parent)
    : QObject(parent), m_container(container)
{
    m_detailRows = new MapListModel({"label", "value"}, this);
    m_clientRows = new MapListModel({"label", "value"}, this);
    m_propertyRows = new MapListModel({"label", "value"}, this);
    m_assigned = new MapListModel({"cleanerId", "initial", "name"}, this);
    m_available = new MapListModel({"cleanerId", "initial", "name"}, this);
    m_notes = new MapListModel({"caption", "text"}, this);
    m_checklist = new MapListModel({"task", "completed"}, this);
    for (ListHolderBase *h : std::initializer_list<ListHolderBase *>{
             &container.jobList(), &container.clientList(), &container.propertyList(),
             &container.cleanerList()})
        connect(h, &ListHolderBase::changed, this, &JobDetailViewModel::rebuild);
    rebuild();
}

JobDetailViewModel::~JobDetailViewModel() = default;

void JobDetailViewModel::setJobId(const QString &id)
{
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

QStringList JobDetailViewModel::statusEntries() const
{
    QStringList out;
    for (JobStatus s : enumValues<JobStatus>())
        out << jobStatusLabel(s);
    return out;
}

QString JobDetailViewModel::bannerLabel() const
{
    return m_job ? jobStatusBannerLabel(m_job->status) : QString();
}

QString JobDetailViewModel::statusTone() const
{
    return jobStatusTone(m_job ? m_job->status : JobStatus::scheduled);
}

QString JobDetailViewModel::statusIcon() const
{
    return jobStatusIcon(m_job ? m_job->status : JobStatus::scheduled);
}

void JobDetailViewModel::rebuild()
{
    m_job = m_jobId.isEmpty() ? nullptr
                              : findById(m_container.jobList().list(), m_jobId.toStdString());

    QList<QVariantList> details, client, property, assigned, available, notes, checklist;
    m_assignHint.clear();
    m_createdText.clear();
    m_updatedText.clear();
    m_recurringText.clear();

    if (m_job) {
        const Job &j = *m_job;
        details.append({QStringLiteral("Job Number"), qs(j.jobNumber)});
        details.append({QStringLiteral("Service Type"), serviceTypeLabel(j.serviceType)});
        details.append({QStringLiteral("Scheduled"), qs(formatDate(j.scheduledDate, "yMMMMd"))});
        details.append({QStringLiteral("Time"), qs(j.scheduledTime)});
        details.append({QStringLiteral("Est. Hours"), hoursText(j.estimatedHours)});
        if (j.actualStartTime)
            details.append({QStringLiteral("Started"), timeOfDay(*j.actualStartTime)});
        if (j.actualEndTime)
            details.append({QStringLiteral("Ended"), timeOfDay(*j.actualEndTime)});
        // A job moved out of completed keeps its stamp; it is not completed any more.
        if (j.completedAt && j.status == JobStatus::completed)
            details.append({QStringLiteral("Completed"), dateAndTime(*j.completedAt)});

        if (const Ref<Client> c = findById(m_container.clientList().list(), j.clientId)) {
            client.append({QStringLiteral("Name"), qs(c->fullName())});
            client.append({QStringLiteral("Email"), qs(c->email)});
            client.append({QStringLiteral("Phone"), qs(c->phone)});
            client.append({QStringLiteral("Type"), nameOf(c->clientType)});
            if (c->businessName)
                client.append({QStringLiteral("Business"), qs(*c->businessName)});
        } else {
            client.append({QStringLiteral("Client"), QStringLiteral("Unknown (deleted)")});
        }

        if (const Ref<Property> p = findById(m_container.propertyList().list(), j.propertyId)) {
            property.append({QStringLiteral("Name"), qs(p->name)});
            property.append({QStringLiteral("Address"), qs(p->fullAddress())});
            property.append({QStringLiteral("Type"), nameOf(p->propertyType)});
            if (p->squareFeet)
                property.append({QStringLiteral("Size"),
                                 QString::number(*p->squareFeet) + QStringLiteral(" sq ft")});
            if (p->bedrooms)
                property.append({QStringLiteral("Bedrooms"), QString::number(*p->bedrooms)});
            if (p->bathrooms)
                property.append({QStringLiteral("Bathrooms"), decimalText(*p->bathrooms)});
            if (presentText(p->accessNotes))
                property.append({QStringLiteral("Access Notes"), qs(*p->accessNotes)});
            if (presentText(p->cleaningNotes))
                property.append({QStringLiteral("Cleaning Notes"), qs(*p->cleaningNotes)});
        } else {
            property.append({QStringLiteral("Property"), QStringLiteral("Unknown (deleted)")});
        }

        const auto &cleaners = m_container.cleanerList().list();
        const auto isAssigned = [&](const std::string &id) {
            return std::find(j.assignedCleanerIds.begin(), j.assignedCleanerIds.end(), id) !=
                   j.assignedCleanerIds.end();
        };
        for (const auto &c : cleaners) {
            if (isAssigned(c->id))
                assigned.append(cleanerRow(*c));
            else if (c->status == CleanerStatus::active)
                available.append(cleanerRow(*c));
        }
        if (cleaners.empty())
            m_assignHint = QStringLiteral("Add cleaners in the Cleaners tab to assign them here.");

        if (presentText(j.clientNotes))
            notes.append({QStringLiteral("Client Notes"), qs(*j.clientNotes)});
        if (presentText(j.internalNotes))
            notes.append({QStringLiteral("Internal Notes"), qs(*j.internalNotes)});

        for (const ChecklistItem &item : j.checklist)
            checklist.append({qs(item.task), item.completed});

        m_createdText = QStringLiteral("Created: ") + dateAndTime(j.createdAt);
        m_updatedText = QStringLiteral("Updated: ") + dateAndTime(j.updatedAt);
        if (j.recurringJobId)
            m_recurringText = QStringLiteral("Recurring: ") + qs(*j.recurringJobId);
    }

    m_detailRows->setRows(std::move(details));
    m_clientRows->setRows(std::move(client));
    m_propertyRows->setRows(std::move(property));
    m_assigned->setRows(std::move(assigned));
    m_available->setRows(std::move(available));
    m_notes->setRows(std::move(notes));
    m_checklist->setRows(std::move(checklist));
    emit changed();
}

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

} // namespace scrubline
