/*
 * Turns the cleaner list and the job list into the filtered rows of the list page. A change in
 * either holder, or a new filter, ends in rebuild(), which takes the holders' current lists,
 * recounts open jobs if a list was replaced, and passes the matching cleaners to the row model.
 * The model then calls back into rowData(), which reads the cleaner itself and the counts kept in
 * m_openJobs. Deleting goes to the holder, and the rows follow through its change signal.
 */
#include "cleaners_view_model.h"

#include <algorithm>

#include "providers/providers.h"
#include "providers/list_holders.h"
#include "ui/lists/record_index.h"
#include "ui/lists/screen_texts.h"
#include "ui/app_context.h"

namespace scrubline {

using namespace screens;


CleanersViewModel::CleanersViewModel(QObject *parent)
    : CleanersViewModel(AppContext::container(), parent)
{
}

CleanersViewModel::CleanersViewModel(AppContainer &container, QObject *parent)
    : QObject(parent), m_cleanerHolder(&container.cleanerList()), m_jobHolder(&container.jobList())
{
    // These names must keep the order of the Role enum, because rowData() finds the enumerator
    // from the role's position.
    m_model = new RecordListModel<Cleaner>(
        {"cleanerId", "title", "initials", "statusLabel", "statusTone", "hasPhone", "phone",
         "hasEmail", "email", "jobsText", "deleteMessage"},
        [this](const Cleaner &c, int role) { return rowData(c, role); }, this);
    connect(m_cleanerHolder, &ListHolderBase::changed, this, &CleanersViewModel::rebuild);
    connect(m_jobHolder, &ListHolderBase::changed, this, &CleanersViewModel::rebuild);
    // Fills m_cleanerList and m_jobList, which emptyTitle() and emptyHint() dereference without a
    // check.
    rebuild();
}

CleanersViewModel::~CleanersViewModel() = default;

QString CleanersViewModel::activeJobsText(int count)
{
    if (count <= 0)
        return {};
    return QString::number(count) + QStringLiteral(" active job") +
           (count == 1 ? QString() : QStringLiteral("s"));
}

QStringList CleanersViewModel::filterEntries() const
{
    // "All" takes index 0, so each status sits one above its enum value; filterIndex() and
    // chooseFilter() both rely on that shift.
    QStringList out{QStringLiteral("All")};
    for (CleanerStatus s : enumValues<CleanerStatus>())
        out << cleanerStatusLabel(s);
    return out;
}

QString CleanersViewModel::emptyTitle() const
{
    // Asks the unfiltered list, so a filter that hides everyone is told apart from having no
    // cleaners.
    return m_cleanerList->empty() ? QStringLiteral("No cleaners yet")
                                  : QStringLiteral("No cleaners match filter");
}

QString CleanersViewModel::emptyHint() const
{
    return m_cleanerList->empty() ? QStringLiteral("Tap + to add your first cleaner") : QString();
}

void CleanersViewModel::chooseFilter(int entry)
{
    std::optional<CleanerStatus> next;
    // Any entry outside the statuses acts as "All": with three statuses, 3 selects the last one,
    // while -1 and 4 clear the filter.
    if (entry >= 1 && entry <= static_cast<int>(enumValues<CleanerStatus>().size()))
        next = static_cast<CleanerStatus>(entry - 1);
    if (next == m_filter)
        return;
    m_filter = next;
    rebuild();
}

void CleanersViewModel::recount()
{
    // One pass over the jobs, counting into the cleaners' slots.
    m_openJobs.clear();
    m_openJobs.reserve(m_cleanerList->size());
    // Every cleaner starts at 0, and the job pass only raises existing slots, so an id that is no
    // longer in the list is ignored.
    for (const auto &c : *m_cleanerList)
        m_openJobs.emplace(c->id, 0);
    for (const auto &j : *m_jobList) {
        if (!isOpenJob(j->status))
            continue;
        const auto &ids = j->assignedCleanerIds;
        for (auto id = ids.begin(); id != ids.end(); ++id) {
            // Searches only the ids before this one: in [a, b, a] the third entry finds the first
            // and is skipped.
            if (std::find(ids.begin(), id, *id) != id)
                continue; // listed twice on one job: counted once
            if (const auto slot = m_openJobs.find(*id); slot != m_openJobs.end())
                ++slot->second;
        }
    }
}

void CleanersViewModel::rebuild()
{
    const auto jobs = m_jobHolder->state();
    // Must be compared before the members are overwritten below. When only the filter changed, the
    // counts are kept.
    const bool countsChanged = jobs != m_jobList || m_cleanerList != m_cleanerHolder->state();
    m_jobList = jobs;
    m_cleanerList = m_cleanerHolder->state();
    if (countsChanged)
        recount();

    std::vector<Ref<Cleaner>> rows;
    for (const auto &c : *m_cleanerList)
        if (!m_filter || c->status == *m_filter)
            rows.push_back(c);
    m_model->setRows(std::move(rows));
    // The job count is not part of the Cleaner record, so rows with an unchanged cleaner must be
    // read again too.
    if (countsChanged)
        m_model->refreshAll();

    m_errorText = m_cleanerHolder->error() ? qs(*m_cleanerHolder->error()) : QString();
    m_noticeText = lookupNotice(*m_jobHolder, QStringLiteral("Job counts"));
    emit changed();
}

QVariant CleanersViewModel::rowData(const Cleaner &c, int role) const
{
    switch (role - Qt::UserRole - 1) {
    case CleanerId:
        return qs(c.id);
    case Title: {
        const std::string name = c.fullName();
        return name.empty() ? QStringLiteral("Unnamed Cleaner") : qs(name);
    }
    case Initials:
        return cleanerInitials(c);
    case StatusLabel:
        return cleanerStatusLabel(c.status);
    case StatusTone:
        return cleanerStatusTone(c.status);
    case HasPhone:
        return c.phone.has_value();
    case Phone:
        return c.phone ? qs(*c.phone) : QString();
    case HasEmail:
        return c.email.has_value();
    case Email:
        return c.email ? qs(*c.email) : QString();
    case JobsText: {
        const auto it = m_openJobs.find(c.id);
        return activeJobsText(it == m_openJobs.end() ? 0 : it->second);
    }
    case DeleteMessage: {
        const std::string name = c.fullName();
        return QStringLiteral("Remove ") +
               (name.empty() ? QStringLiteral("this cleaner") : qs(name)) +
               QStringLiteral("? This cannot be undone.");
    }
    }
    return {};
}


QString CleanersViewModel::leftBehind(const QString &id) const
{
    // Reads the holders directly, not the lists kept by the last rebuild(). An unknown id gives an
    // empty text.
    const auto cleaner = findById(*m_cleanerHolder->state(), id.toStdString());
    return cleaner ? cleanerLeftBehind(*cleaner, *m_jobHolder->state()) : QString();
}

void CleanersViewModel::removeCleaner(const QString &id)
{
    try {
        // No row is dropped here; that is left to rebuild(), and a failure is reported instead of
        // being thrown into QML.
        m_cleanerHolder->remove(id.toStdString());
    } catch (const std::exception &e) {
        AppContext::reportFailure(QStringLiteral("Could not delete the cleaner"),
                                  QString::fromUtf8(e.what()));
    }
}

} // namespace scrubline
