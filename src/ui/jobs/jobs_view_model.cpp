/*
 * Feeds the jobs screen by cutting the shared job list, sorted earliest first, down to the rows
 * that pass a date range, a status filter and a search. A new filter or range first saves the view
 * being left with keepRows, then changes the member, emits its signal and calls rebuild, which
 * works out the range's instants and either adopts kept rows or picks new ones. A change of the
 * list itself can take a shorter way through onJobsChanged, which patches the rows in place.
 * m_rowsVersion ties these paths together: it names the list version the rows stand for, and rows
 * of another version are neither patched nor kept.
 */
#include "jobs_view_model.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <optional>
#include <unordered_map>

#include "providers/providers.h"
#include "providers/list_holders.h"
#include "ui/app_context.h"
#include "ui/jobs/job_actions.h"
#include "ui/lists/kept_views.h"
#include "ui/lists/minute_ticker.h"
#include "ui/lists/owned_records.h"
#include "ui/lists/screen_texts.h"

namespace scrubline {

using namespace screens;

namespace {

// A view's rows: the filter's status (or any) in the range's instants [first, end).
bool inView(const Job &j, const std::optional<JobStatus> &filter, std::int64_t first,
            std::int64_t end)
{
    const std::int64_t at = j.scheduledDate.micros();
    return (!filter || j.status == *filter) && at >= first && at < end;
}

// A function static outlasts each view model, so rows kept by one that is being destroyed can be
// taken by the next one.
KeptViews<Job, JobsViewModel::KeptKey, JobListNotifier> &keptViews()
{
    static KeptViews<Job, JobsViewModel::KeptKey, JobListNotifier> kept(jobListOrder);
    return kept;
}

} // namespace

JobsViewModel::JobsViewModel(QObject *parent) : JobsViewModel(AppContext::container(), parent) {}

JobsViewModel::JobsViewModel(AppContainer &container, QObject *parent)
    : QObject(parent), m_container(container)
{
    // The names must stand in the order of enum Role: rowData turns a role back into that enum by
    // subtracting Qt::UserRole + 1.
    m_model = new RecordListModel<Job>(
        {"jobId", "iconName", "iconTone", "title", "addressLine", "dateLine", "canAssign",
         "statusIndex"},
        [this](const Job &j, int role) { return rowData(j, role); }, this);
    connect(&container.jobList(), &ListHolderBase::changed, this, &JobsViewModel::onJobsChanged);
    connect(&container.clientList(), &ListHolderBase::changed, this,
            &JobsViewModel::onLookupsChanged);
    connect(&container.propertyList(), &ListHolderBase::changed, this,
            &JobsViewModel::onLookupsChanged);
    connect(&container.cleanerList(), &ListHolderBase::changed, this,
            &JobsViewModel::onCleanersChanged);
    // The ranges and the row the list opens at follow the clock across midnight.
    connect(MinuteTicker::instance(), &MinuteTicker::minutePassed, this, [this] {
        if (localDayOf(Stamp::nowLocal(m_container.clock())) != m_today)
            rebuild();
    });
    // Comes before the first rebuild so that CanAssign already knows the active cleaners when the
    // rows are first read.
    onCleanersChanged();
    rebuild();
}

JobsViewModel::~JobsViewModel()
{
    keepRows(); // opening the jobs again takes them as they are
}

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
    // Entry 0 and entries out of range both leave this empty, so a bad index shows every status
    // instead of being ignored. Entry 3 gives the status with value 2, the reverse of filterIndex.
    std::optional<JobStatus> next;
    if (entry >= 1 && entry <= static_cast<int>(enumValues<JobStatus>().size()))
        next = static_cast<JobStatus>(entry - 1);
    if (next == m_filter)
        return;
    // One status to another: no row can stay, so there is nothing to look for.
    const bool disjoint = next && m_filter;
    // Must run before m_filter changes: the key and the predicate saved with the rows are read
    // from the current members.
    keepRows();
    m_filter = next;
    emit filterChanged();
    rebuild(disjoint ? Rows::replace : Rows::diff);
}

QStringList JobsViewModel::rangeEntries() const
{
    return {QStringLiteral("Today"), QStringLiteral("This week"), QStringLiteral("Upcoming"),
            QStringLiteral("Past"), QStringLiteral("All")};
}

void JobsViewModel::chooseRange(int index)
{
    if (index < 0 || index > static_cast<int>(Range::all) || index == rangeIndex())
        return;
    const Range next = static_cast<Range>(index);
    // The past ends where today and the upcoming begin: between them no row can stay.
    const auto fromToday = [](Range r) { return r == Range::today || r == Range::upcoming; };
    // This week is not in the test because it can share rows with the past: on a Wednesday, the
    // jobs of Monday and Tuesday are in both, so that change goes through the diff.
    const bool disjoint = (m_range == Range::past && fromToday(next)) ||
                          (next == Range::past && fromToday(m_range));
    keepRows();
    m_range = next;
    emit filterChanged();
    rebuild(disjoint ? Rows::replace : Rows::diff);
}

void JobsViewModel::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    if (m_searchText.trimmed().isEmpty())
        keepRows(); // the view without a search comes back when the search is cleared
    m_searchText = text;
    emit searchTextChanged();
    rebuild();
}

void JobsViewModel::forgetSearchTexts()
{
    // m_jobKeys holds indexes into the two text vectors, so it is stale once they are cleared. Its
    // entries stay, but with m_jobKeysFor empty the next search makes them again.
    m_searchTextsReady = false;
    m_jobKeysFor.reset(); // the positions change
    m_clientTexts.clear();
    m_propertyTexts.clear();
}

void JobsViewModel::prepareSearchTexts()
{
    // Made at the first keystroke, not when the list opens: most visits never search.
    if (m_searchTextsReady)
        return;
    // The flag is cleared only where both vectors are cleared, so the appends below start from
    // empty and can't double an entry.
    m_searchTextsReady = true;
    for (const auto &c : m_container.clientList().list())
        m_clientTexts.emplace_back(c->id, qs(c->fullName()).toLower());
    for (const auto &p : m_container.propertyList().list())
        m_propertyTexts.emplace_back(p->id, qs(p->fullAddress()).toLower());
}

// Needs prepareSearchTexts to have run, since it resolves each job's client and property to a
// position in those texts. The list is compared with the one indexed last, so further keystrokes
// on the same list return at once.
void JobsViewModel::indexJobKeys(const ListRef<Job> &list)
{
    if (m_jobKeysFor == list)
        return;
    // The keys are views into the ids held by the text vectors. That works because the maps are
    // local and the vectors don't change while they live.
    std::unordered_map<std::string_view, std::uint32_t> clients, properties;
    clients.reserve(m_clientTexts.size());
    properties.reserve(m_propertyTexts.size());
    for (std::uint32_t i = 0; i < m_clientTexts.size(); ++i)
        clients.emplace(m_clientTexts[i].first, i);
    for (std::uint32_t i = 0; i < m_propertyTexts.size(); ++i)
        properties.emplace(m_propertyTexts[i].first, i);
    auto position = [](const std::unordered_map<std::string_view, std::uint32_t> &in,
                       std::string_view id) {
        const auto it = in.find(id);
        return it == in.end() ? kNoText : it->second;
    };
    m_jobKeys.clear();
    m_jobKeys.reserve(list->size());
    m_jobNumbers.clear();
    m_jobNumbers.reserve(list->size() * 16);
    for (const auto &j : *list) {
        // All numbers share one string, and each job notes where its own begins. "JOB-1" followed
        // by "JOB-22" gives "JOB-1JOB-22", with starts 0 and 5 and sizes 5 and 6.
        const auto at = static_cast<std::uint32_t>(m_jobNumbers.size());
        // The cast matters: toupper is undefined for the negative values a plain char can hold.
        for (char c : j->jobNumber)
            m_jobNumbers += char(std::toupper(static_cast<unsigned char>(c)));
        m_jobKeys.push_back({position(clients, j->clientId.view()),
                             position(properties, j->propertyId.view()), at,
                             static_cast<std::uint32_t>(j->jobNumber.size())});
    }
    m_jobKeysFor = list;
}

void JobsViewModel::onJobsChanged()
{
    // One write (or a few together): the rows change where the write did, without a pass.
    const auto &holder = m_container.jobList();
    const ListChange<Job> *change = holder.lastChange();
    // Patching needs a known change, no search (shows doesn't test one) and rows of exactly the
    // version before it: rows of version 6 can't take the step from 7 to 8. applyChange stands
    // last because it works on the model, so the other tests must have passed by then. If it
    // declines, the full rebuild below takes over.
    if (change && m_searchText.trimmed().isEmpty() && m_rowsVersion != 0 &&
        m_rowsVersion == holder.previousVersion() &&
        m_model->applyChange(*change, [this](const Job &j) { return shows(j); }, jobListOrder)) {
        m_rowsVersion = holder.version();
        updateTodayRow();
        m_errorText.clear();
        emit resultsChanged();
        return;
    }
    rebuild();
}

bool JobsViewModel::shows(const Job &j) const
{
    // Uses the range worked out by the last rebuild; the minute ticker has it worked out again
    // once the local day changes.
    return inView(j, m_filter, m_rangeFirst, m_rangeEnd);
}

void JobsViewModel::updateTodayRow()
{
    // Halving works because the rows keep the list's date order. With two earlier jobs and then
    // one today the result is 2; with none from today on it is the row count.
    const auto &rows = m_model->rows();
    m_todayRow = static_cast<int>(
        std::lower_bound(rows.begin(), rows.end(), m_todayStart,
                         [](const Ref<Job> &j, std::int64_t m) { return j->scheduledDate.micros() < m; }) -
        rows.begin());
}

JobsViewModel::KeptKey JobsViewModel::keptKey() const
{
    // The day is part of the key because the instants of a range such as Today move with it: rows
    // kept on one day are not taken for the same range on the next.
    return {filterIndex(), rangeIndex(), m_today};
}

void JobsViewModel::keepRows()
{
    // When this returns early the model still holds its rows, and the next rebuild compares
    // against them. A view of 2047 rows stays in the model, one of 2048 is moved out.
    const auto &holder = m_container.jobList();
    // Small lists are picked again in no time; a search's rows are not kept.
    if (!m_searchText.trimmed().isEmpty() || m_rowsVersion != holder.version() ||
        holder.error() || m_model->rowCount() < kKeepFrom)
        return;
    // The predicate copies the filter and range instead of capturing this, since it must go on
    // describing the view being left after those members change or this object is gone.
    keptViews().keep(m_container.jobList(),
                     {keptKey(),
                      [filter = m_filter, first = m_rangeFirst, end = m_rangeEnd](const Job &j) {
                          return inView(j, filter, first, end);
                      },
                      m_rowsVersion, m_model->takeRows()});
    // The rows were moved out, so the model no longer stands for a version and onJobsChanged must
    // not patch it.
    m_rowsVersion = 0;
}

void JobsViewModel::onLookupsChanged()
{
    // Comes first, so that a rebuild with a search makes the texts from the new lists instead of
    // matching old names.
    forgetSearchTexts();
    if (!m_searchText.isEmpty())
        rebuild(); // a new name or address may match now
    m_model->refreshAll(); // names and addresses look into these lists
}

void JobsViewModel::onCleanersChanged()
{
    // The ids and the menu entries are filled in the same loop, so one index serves both, which
    // assignCleaner relies on. Rows depend only on whether there is an active cleaner at all:
    // going from three to two refreshes nothing, going from one to none does.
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


void JobsViewModel::rebuild(Rows how)
{
    const auto &holder = m_container.jobList();
    const auto list = holder.state();
    const CivilTime now = Stamp::nowLocal(m_container.clock()).fields();
    m_today = daysFromCivil(now.year, unsigned(now.month), unsigned(now.day));
    const std::int64_t todayStart = Stamp::fromLocal(now.year, now.month, now.day).micros();
    // The day passed here and below can leave the month (32, or 0 and less), so these lines rely
    // on Stamp::fromLocal to carry it over.
    const std::int64_t tomorrowStart = Stamp::fromLocal(now.year, now.month, now.day + 1).micros();
    // Monday is weekday 1. On Wednesday the 15th the week starts at 15 - 2 = 13 and ends at 15 + 5
    // = 20, the next Monday, which is no longer part of it.
    const std::int64_t weekStart =
        Stamp::fromLocal(now.year, now.month, now.day - (now.weekday - 1)).micros();
    const std::int64_t weekEnd =
        Stamp::fromLocal(now.year, now.month, now.day + (8 - now.weekday)).micros();

    // The list is earliest first: a range is a slice found by halving.
    auto at = [&](std::int64_t micros) {
        return std::lower_bound(list->begin(), list->end(), micros,
                                [](const Ref<Job> &j, std::int64_t m) {
                                    return j->scheduledDate.micros() < m;
                                });
    };
    // kOpen and -kOpen stand for a side without a limit. The slice below then skips the search on
    // that side, while inView can still compare them as plain numbers.
    constexpr std::int64_t kOpen = std::numeric_limits<std::int64_t>::max();
    m_todayStart = todayStart;
    switch (m_range) {
    case Range::today:
        m_rangeFirst = todayStart, m_rangeEnd = tomorrowStart;
        break;
    case Range::thisWeek:
        m_rangeFirst = weekStart, m_rangeEnd = weekEnd;
        break;
    case Range::upcoming:
        m_rangeFirst = todayStart, m_rangeEnd = kOpen;
        break;
    case Range::past:
        m_rangeFirst = -kOpen, m_rangeEnd = todayStart;
        break;
    case Range::all:
        m_rangeFirst = -kOpen, m_rangeEnd = kOpen;
        break;
    }
    const auto first = m_rangeFirst == -kOpen ? list->begin() : at(m_rangeFirst);
    const auto last = m_rangeEnd == kOpen ? list->end() : at(m_rangeEnd);

    // A view shown before (no search) comes back as it was kept, brought up to date.
    if (m_searchText.trimmed().isEmpty() && !holder.error()) {
        // The range members and m_today must be set by now: keptKey and updateTodayRow read them
        // here, and shows reads them at later changes.
        if (auto kept = keptViews().take(holder, keptKey())) {
            m_model->adoptRows(std::move(*kept));
            m_rowsVersion = holder.version();
            updateTodayRow();
            m_errorText.clear();
            emit resultsChanged();
            return;
        }
    }

    // A search marks the clients and properties it matches, then takes their jobs by position.
    const QString query = m_searchText.trimmed().toLower();
    const std::string queryUtf8 = query.toStdString();
    std::vector<char> clientMatch, propertyMatch;
    if (!query.isEmpty()) {
        // Order matters: the job keys are positions in the texts made by the first call.
        prepareSearchTexts();
        indexJobKeys(list);
        clientMatch.resize(m_clientTexts.size() + 1, 0);
        propertyMatch.resize(m_propertyTexts.size() + 1, 0);
        for (std::size_t i = 0; i < m_clientTexts.size(); ++i)
            clientMatch[i] = m_clientTexts[i].second.contains(query);
        for (std::size_t i = 0; i < m_propertyTexts.size(); ++i)
            propertyMatch[i] = m_propertyTexts[i].second.contains(query);
    }
    // A job number holds digits, dashes and "job" only: a query with anything else (a name, a
    // street) skips that test.
    const bool numberQuery =
        std::all_of(queryUtf8.begin(), queryUtf8.end(), [](char c) {
            return (c >= '0' && c <= '9') || c == '-' || c == 'j' || c == 'o' || c == 'b';
        });
    std::string upperQuery = queryUtf8;
    for (char &c : upperQuery)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    // The position counts from the start of the whole list, as m_jobKeys does, not from the start
    // of the range. The view on the number ends at its own size, so a query can't match across two
    // neighbours in the shared string.
    auto matches = [&](std::size_t position) {
        const JobKeys &k = m_jobKeys[position];
        return (k.client != kNoText && clientMatch[k.client]) ||
               (k.property != kNoText && propertyMatch[k.property]) ||
               (numberQuery && std::string_view(m_jobNumbers.data() + k.numberAt, k.numberSize)
                                       .find(upperQuery) != std::string_view::npos);
    };

    // The list's own elements: rows still showing their record cost no reference count.
    std::vector<const Ref<Job> *> rows;
    // -1 means that no row from today on has been met yet. The pointers in rows stay valid because
    // the local list holds its elements until the end.
    m_todayRow = -1;
    if (query.isEmpty() && !m_filter) {
        // Nothing to test: the slice as it is.
        rows.reserve(static_cast<std::size_t>(last - first));
        for (auto it = first; it != last; ++it)
            rows.push_back(&*it);
        // If the slice starts at position 100 and today at 150, the row is 50. In the past range
        // today begins where the slice ends, which gives the row count.
        m_todayRow = static_cast<int>(std::max(first, at(todayStart)) - first);
    } else {
        for (auto it = first; it != last; ++it) {
            if (!query.isEmpty() && !matches(static_cast<std::size_t>(it - list->begin())))
                continue;
            const Job &j = **it;
            if (m_filter && j.status != *m_filter)
                continue;
            if (m_todayRow < 0 && j.scheduledDate.micros() >= todayStart)
                m_todayRow = static_cast<int>(rows.size());
            rows.push_back(&*it);
        }
    }
    if (m_todayRow < 0)
        m_todayRow = static_cast<int>(rows.size());
    // Set for a search's rows too, which is why onJobsChanged and keepRows test the search text
    // themselves.
    m_rowsVersion = holder.version();
    if (how == Rows::replace)
        m_model->resetRowsFrom(rows);
    else
        m_model->setRowsFrom(rows);
    m_errorText = holder.error() ? qs(*holder.error()) : QString();
    // Emitted last because the row count, today's row and the error text are all announced by this
    // one signal.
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
        // By the store's index: the rows on screen need a few names, not an index of 50,000.
        const Ref<Client> c = m_container.clientList().find(j.clientId);
        return (c ? qs(c->fullName()) : QStringLiteral("Unknown")) + QStringLiteral(" - ") +
               serviceTypeLabel(j.serviceType);
    }
    case AddressLine: {
        const Ref<Property> p = m_container.propertyList().find(j.propertyId);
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
    // Entries index the same sequence that statusEntries lists, so the menu's position is enough
    // to find the status.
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
    // A copy, because onCleanersChanged clears this vector: a reference into it would dangle if
    // that ran during the call.
    const std::string cleanerId = m_activeCleanerIds[static_cast<std::size_t>(entry)];
    return jobActions::assignCleaner(m_container, jobId.toStdString(), cleanerId);
}

bool JobsViewModel::requestAdd()
{
    return AppContext::requireClient(!m_container.clientList().list().empty());
}

} // namespace scrubline
