/*
 * Turns the job, client and invoice lists into the dashboard's figures, its rows of upcoming jobs
 * and one load error. recompute() does all of it in one pass: at the end of construction, on a
 * change of any of the three lists and on each minute tick, emitting changed once the members are
 * set. The text getters only format those members, or give the placeholder while their list is
 * loading. m_clients serves the row names, the active count and the client choices, so it is
 * renewed before the rows.
 */
#include "dashboard_view_model.h"

#include <algorithm>
#include <utility>

#include "providers/providers.h"
#include "providers/list_holders.h"
#include "services/invoice_billing.h"
#include "ui/app_context.h"
#include "ui/lists/minute_ticker.h"
#include "ui/invoices/invoices_view_model.h"
#include "ui/lists/money.h"
#include "ui/lists/screen_texts.h"

namespace scrubline {

using namespace screens;

namespace {

constexpr std::int64_t kSecond = 1'000'000;

// The jobs list is in ascending scheduledDate order: the first job later than `moment`.
RecordList<Job>::const_iterator firstAfter(const RecordList<Job> &jobs, const Stamp &moment)
{
    return std::upper_bound(jobs.begin(), jobs.end(), moment,
                            [](const Stamp &m, const Ref<Job> &j) { return m < j->scheduledDate; });
}

RecordList<Job>::const_iterator firstFrom(const RecordList<Job> &jobs, const Stamp &moment)
{
    // A job at exactly `moment` is found here, while firstAfter() passes over it. Both are binary
    // searches, right only while the list is sorted by date.
    return std::lower_bound(jobs.begin(), jobs.end(), moment,
                            [](const Ref<Job> &j, const Stamp &m) { return j->scheduledDate < m; });
}

} // namespace

DashboardViewModel::DashboardViewModel(QObject *parent)
    : DashboardViewModel(AppContext::container(), parent)
{
}

DashboardViewModel::DashboardViewModel(AppContainer &container, QObject *parent)
    : QObject(parent), m_container(container)
{
    // The names must stay in the order of the Role enum, because rowData() turns a role number
    // back into that enum. The model has to exist before recompute(), which fills it.
    m_upcoming = new RecordListModel<Job>(
        {"jobId", "iconName", "tone", "clientName", "whenLine", "statusLabel", "repeats"},
        [this](const Job &j, int role) { return rowData(j, role); }, this);
    for (ListHolderBase *h : std::initializer_list<ListHolderBase *>{
             &container.jobList(), &container.clientList(), &container.invoiceList()})
        connect(h, &ListHolderBase::changed, this, &DashboardViewModel::recompute);
    // "Now" moves on while the screen stays open.
    connect(MinuteTicker::instance(), &MinuteTicker::minutePassed, this, &DashboardViewModel::recompute);
    recompute();
}

DashboardViewModel::~DashboardViewModel() = default;

QString DashboardViewModel::todaysJobs() const
{
    return m_jobsLoading ? kLoadingFigure : QString::number(m_todaysJobs);
}

QString DashboardViewModel::activeClients() const
{
    return m_clientsLoading ? kLoadingFigure : QString::number(m_activeClients);
}

QString DashboardViewModel::outstanding() const
{
    return m_invoicesLoading ? kLoadingFigure : centsText(m_outstandingCents);
}

QString DashboardViewModel::overdue() const
{
    return m_invoicesLoading ? kLoadingFigure : QString::number(m_overdue);
}

void DashboardViewModel::recompute()
{
    const Stamp now = Stamp::nowLocal(m_container.clock());
    const CivilTime day = now.fields();
    const Stamp today = Stamp::fromLocal(day.year, day.month, day.day);
    // The next local midnight: a day across a clock change is 23 or 25 hours long.
    const Stamp tomorrow = Stamp::fromLocal(day.year, day.month, day.day + 1);

    m_jobsLoading = m_container.jobList().isLoading();
    m_clientsLoading = m_container.clientList().isLoading();
    m_invoicesLoading = m_container.invoiceList().isLoading();
    m_clients = RecordIndex<Client>::of(m_container.clientList().state());
    m_activeClients = static_cast<int>(
        std::count_if(m_clients->list().begin(), m_clients->list().end(),
                      [](const Ref<Client> &c) { return c->status == ClientStatus::active; }));

    m_todaysJobs = 0;
    std::vector<Ref<Job>> upcoming;
    if (const auto jobs = m_container.jobList().state()) {
        // A job at exactly the next midnight belongs to tomorrow, so it ends the range and is not
        // counted.
        const auto end = firstFrom(*jobs, tomorrow);
        for (auto it = firstAfter(*jobs, today.plusMicros(-kSecond)); it < end; ++it)
            m_todaysJobs += (*it)->status != JobStatus::cancelled;
        // Starts from now, not from the start of the day: at noon, a job of 08:00 today is in
        // m_todaysJobs but not upcoming. Jobs that are not open are skipped without using up one
        // of the kUpcomingLimit rows.
        for (auto it = firstAfter(*jobs, now);
             it != jobs->end() && static_cast<int>(upcoming.size()) < kUpcomingLimit; ++it)
            if (isOpenJob((*it)->status))
                upcoming.push_back(*it);
    }
    m_upcoming->setRows(std::move(upcoming));
    m_upcoming->refreshAll(); // client names may have changed without the jobs

    m_outstandingCents = 0;
    m_overdue = 0;
    if (const auto invoices = m_container.invoiceList().state())
        for (const auto &i : *invoices) {
            // Invoices of every other status count as money still owed, and only those are tested
            // for being overdue.
            if (i->status == InvoiceStatus::paid || i->status == InvoiceStatus::cancelled)
                continue;
            m_outstandingCents += billing::dueCents(*i);
            m_overdue += InvoicesViewModel::isOverdue(*i, now);
        }

    m_errorTitle.clear();
    m_errorText.clear();
    const std::pair<ListHolderBase *, const char *> lists[] = {
        {&m_container.clientList(), "Clients"},
        {&m_container.jobList(), "Jobs"},
        {&m_container.invoiceList(), "Invoices"}};
    // The order of the table decides which failure is shown: once a list has filled m_errorText,
    // the later ones are passed over.
    for (const auto &[holder, name] : lists)
        if (holder->error() && m_errorText.isEmpty()) {
            m_errorTitle = QLatin1String(name) + QStringLiteral(" could not be loaded");
            m_errorText = qs(*holder->error());
        }
    emit changed();
}

bool DashboardViewModel::requestClientForm() const
{
    // A client of any status will do here, unlike in m_activeClients. The constructor's
    // recompute() has already set m_clients.
    return AppContext::requireClient(!m_clients->list().empty());
}

QVariantList DashboardViewModel::clientChoices() const
{
    return screens::clientChoices(m_clients->list());
}

QVariant DashboardViewModel::rowData(const Job &job, int role) const
{
    // Roles start at Qt::UserRole + 1, which gives 0 here, JobId; a role outside the enum falls
    // through to an empty QVariant.
    switch (role - Qt::UserRole - 1) {
    case JobId:
        return qs(job.id);
    case IconName:
        return jobStatusIcon(job.status);
    case Tone:
        return jobStatusTone(job.status);
    case ClientName: {
        const Client *client = m_clients->byId(job.clientId);
        return client ? qs(client->fullName()) : QStringLiteral("Unknown Client");
    }
    case WhenLine:
        return jobWhenLine(job);
    case StatusLabel:
        return jobStatusLabel(job.status);
    case Repeats:
        return job.recurringJobId.has_value();
    }
    return {};
}

} // namespace scrubline
