#include "jobs_view_model.h"

#include "providers/providers.h"
#include "providers/list_holders.h"
#include "ui/app_context.h"
#include "ui/jobs/job_actions.h"
#include "ui/lists/screen_texts.h"

namespace scrubline {

using namespace screens;

JobsViewModel::JobsViewModel(QObject *parent) : JobsViewModel(AppContext::container(), parent) {}

JobsViewModel::JobsViewModel(AppContainer &container, QObject *parent)
    : QObject(parent), m_container(container)
{
    m_model = new RecordListModel<Job>(
        {"jobId", "iconName", "iconTone", "title", "addressLine", "dateLine", "canAssign",
         "statusIndex"},
        [this](const Job &j, int role) { return rowData(j, role); }, this);
    m_clientIndex = RecordIndex<Client>::of(container.clientList().state());
    m_propertyIndex = RecordIndex<Property>::of(container.propertyList().state());
    connect(&container.jobList(), &ListHolderBase::changed, this, &JobsViewModel::onJobsChanged);
    connect(&container.clientList(), &ListHolderBase::changed, this,
            &JobsViewModel::onLookupsChanged);
    connect(&container.propertyList(), &ListHolderBase::changed, this,
            &JobsViewModel::onLookupsChanged);
    connect(&container.cleanerList(), &ListHolderBase::changed, this,
            &JobsViewModel::onCleanersChanged);
    onCleanersChanged();
    rebuild();
}

JobsViewModel::~JobsViewModel() = default;

QStringList JobsViewModel::filterEntries() const
{
    return QStringList{QStringLiteral("All")} + statusEntries();
}

QStringList JobsViewModel::statusEntries() const
{
    QStringList out;
    for (JobStatus s : enumValues<JobStatus>())
        out << nameOf(s);
    return out;
}

void JobsViewModel::chooseFilterEntry(int entry)
{
    std::optional<JobStatus> next;
    if (entry >= 1 && entry <= static_cast<int>(enumValues<JobStatus>().size()))
        next = static_cast<JobStatus>(entry - 1);
    if (next == m_filter)
        return;
    m_filter = next;
    emit filterChanged();
    rebuild();
}

void JobsViewModel::onJobsChanged()
{
    rebuild();
}

void JobsViewModel::onLookupsChanged()
{
    m_clientIndex = RecordIndex<Client>::of(m_container.clientList().state());
    m_propertyIndex = RecordIndex<Property>::of(m_container.propertyList().state());
    m_model->refreshAll(); // names and addresses look into these lists
}

void JobsViewModel::onCleanersChanged()
{
    const bool hadActive = !m_activeCleanerIds.empty();
    m_activeCleanerIds.clear();
    m_assignEntries.clear();
    for (const auto &c : m_container.cleanerList().list()) {
        if (c->status != CleanerStatus::active)
            continue;
        m_activeCleanerIds.push_back(c->id);
        const std::string name = c->fullName();
        m_assignEntries << (name.empty() ? QStringLiteral("Unnamed") : qs(name));
    }
    if (hadActive != !m_activeCleanerIds.empty())
        m_model->refreshAll(); // the assign buttons come or go
    emit cleanersChanged();
}

void JobsViewModel::rebuild()
{
    const auto &holder = m_container.jobList();
    const auto list = holder.state();
    std::vector<Ref<Job>> rows;
    if (!m_filter) {
        rows.assign(list->begin(), list->end());
    } else {
        for (const auto &j : *list)
            if (j->status == *m_filter)
                rows.push_back(j);
    }
    m_model->setRows(std::move(rows));
    m_errorText = holder.error() ? qs(*holder.error()) : QString();
    emit resultsChanged();
}

QVariant JobsViewModel::rowData(const Job &j, int role) const
{
    switch (role - Qt::UserRole - 1) {
    case JobId:
        return qs(j.id);
    case IconName:
        return jobStatusIcon(j.status);
    case IconTone:
        return jobStatusTone(j.status);
    case Title: {
        const Client *c = m_clientIndex->byId(j.clientId);
        return (c ? qs(c->fullName()) : QStringLiteral("Unknown")) + QStringLiteral(" - ") +
               serviceTypeLabel(j.serviceType);
    }
    case AddressLine: {
        const Property *p = m_propertyIndex->byId(j.propertyId);
        return p ? qs(p->fullAddress()) : QStringLiteral("No address");
    }
    case DateLine:
        return jobWhenLine(j);
    case CanAssign:
        return j.assignedCleanerIds.empty() && j.status == JobStatus::scheduled &&
               !m_activeCleanerIds.empty();
    case StatusIndex:
        return static_cast<int>(j.status);
    }
    return {};
}

bool JobsViewModel::setStatus(const QString &jobId, int entry)
{
    const auto statuses = enumValues<JobStatus>();
    if (entry < 0 || entry >= static_cast<int>(statuses.size()))
        return false;
    return jobActions::updateStatus(m_container, jobId.toStdString(),
                                    statuses[static_cast<std::size_t>(entry)]);
}

bool JobsViewModel::assignCleaner(const QString &jobId, int entry)
{
    if (entry < 0 || entry >= static_cast<int>(m_activeCleanerIds.size()))
        return false;
    const std::string cleanerId = m_activeCleanerIds[static_cast<std::size_t>(entry)];
    return jobActions::assignCleaner(m_container, jobId.toStdString(), cleanerId);
}

bool JobsViewModel::requestAdd()
{
    return AppContext::requireClient(!m_container.clientList().list().empty());
}

} // namespace scrubline
