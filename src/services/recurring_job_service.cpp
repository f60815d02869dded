/*
 * Stores repeat series and turns them into job records for the days ahead. Visit ids are derived
 * from the series id and the planned day, so collectMissing can tell which visits exist by looking
 * ids up, without a list of what was made. Creating, repeating and splitting a series write the
 * series first and its visits afterwards, through makeVisits; topUp later does the same for all
 * the series at once. Ending or splitting a series also removes its later visits that have not
 * started.
 */
#include "services/recurring_job_service.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "core/storage/errors.h"
#include "core/time/ids.h"
#include "services/recurrence.h"

namespace scrubline {

namespace {

constexpr std::string_view kJobs = "jobs";

std::int64_t byStartDate(const RecurringJob &s)
{
    return s.startDate.micros();
}

// The text is part of what visitId hashes. Another format would change the id of every visit, and
// topUp would then make visits a second time that are already stored.
std::string dayText(std::int64_t day)
{
    int y, m, d;
    civilFromDays(day, y, m, d);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
    return text;
}

// "JOB-" + the visit's year + "-" + six digits taken from its id, so every computer numbers it
// alike. Numbers are not unique (nor are those of booked jobs across computers).
std::string visitNumber(std::string_view id, std::int64_t day)
{
    int y, m, d;
    civilFromDays(day, y, m, d);
    std::uint64_t value = 0;
    // Reads up to twelve trailing characters as hex digits; 0x20 folds upper case to lower, so 'A'
    // and 'a' both count 10. Twelve digits are 48 bits and fit the 64-bit value. An id ending in
    // 0000000f4241 gives 1000001, which is cut to 000001.
    for (char c : id.substr(id.size() > 12 ? id.size() - 12 : 0))
        value = value * 16 + std::uint64_t(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    char text[32];
    std::snprintf(text, sizeof text, "JOB-%d-%06llu", y,
                  static_cast<unsigned long long>(value % 1000000));
    return text;
}

// A cancelled job counts as started too, so ending or splitting a series leaves its record in
// place.
bool started(JobStatus status)
{
    return status != JobStatus::scheduled && status != JobStatus::assigned;
}

} // namespace

RecurringJobService::RecurringJobService(StorageService &storage, JobService &jobs,
                                         const Clock &clock)
    : m_storage(storage), m_jobs(jobs), m_clock(clock),
      m_cache(storage, kCollection, byStartDate, false)
{}

RecordList<RecurringJob> RecurringJobService::getAll() const
{
    return *m_cache.all();
}

// Hands out a copy, which end and changeFollowing edit freely without touching the cached record.
std::optional<RecurringJob> RecurringJobService::getById(std::string_view id) const
{
    Ref<RecurringJob> series = m_cache.find(id);
    if (!series)
        return std::nullopt;
    return *series;
}

std::string RecurringJobService::visitId(std::string_view seriesId, std::int64_t day)
{
    return nameBasedRecordId(seriesId, "visit/" + dayText(day));
}

Job RecurringJobService::makeVisit(const RecurringJob &series, std::int64_t day)
{
    Job job;
    job.id = visitId(series.id, day);
    job.jobNumber = visitNumber(job.id, day);
    job.clientId = series.clientId;
    job.propertyId = series.propertyId;
    job.serviceType = series.serviceType;
    // A series without cleaners yields visits that still wait for assignment; both statuses count
    // as not started.
    job.status = series.assignedCleanerIds.empty() ? JobStatus::scheduled : JobStatus::assigned;
    job.scheduledDate = recurrence::visitStart(series, day);
    job.scheduledTime = series.scheduledTime;
    job.estimatedHours = series.estimatedHours;
    job.assignedCleanerIds = series.assignedCleanerIds;
    job.clientNotes = series.clientNotes;
    job.internalNotes = series.internalNotes;
    job.recurringJobId = series.id.str();
    job.createdAt = series.createdAt;
    job.updatedAt = series.createdAt;
    return job;
}

std::int64_t RecurringJobService::today() const
{
    return localDayOf(Stamp::nowLocal(m_clock));
}

namespace {

// The visits of one series on fromDay … toDay that no job and no deletion marker has.
void collectMissing(const StorageService &store, const RecurringJob &series, std::int64_t fromDay,
                    std::int64_t toDay, std::vector<std::pair<std::string, std::string>> &out)
{
    const storage::Box &jobs = store.boxFor(kJobs);
    const storage::Box &markers = store.boxFor(kDeletions);
    const recurrence::Rule rule = recurrence::ruleOf(series);
    for (const recurrence::Occurrence &o : recurrence::occurrences(rule, fromDay, toDay)) {
        if (o.index == 0 && series.originJobId)
            continue; // that visit is the job the series was made from
        // The id follows the planned day, not the current date: a visit planned for the 10th and
        // moved to the 12th is still found under the 10th and not made twice.
        std::string id = RecurringJobService::visitId(series.id, o.day);
        if (jobs.find(id) || markers.find(deletionKey(kJobs, id)))
            continue;
        out.emplace_back(std::move(id), RecurringJobService::makeVisit(series, o.day).toJson().dump());
    }
}

} // namespace

// The window ends kHorizonDays after today, not after fromDay. A series that starts 100 days ahead
// gets no visits yet and 0 is returned; topUp makes them once they come within the horizon.
std::size_t RecurringJobService::makeVisits(const RecurringJob &series, std::int64_t fromDay)
{
    std::vector<std::pair<std::string, std::string>> visits;
    collectMissing(m_storage, series, fromDay, today() + kHorizonDays, visits);
    const std::size_t count = visits.size();
    if (count > 0)
        m_storage.putMany(kJobs, std::move(visits));
    return count;
}

std::size_t RecurringJobService::topUp()
{
    // The day is read once, so that every series is filled over the same window even if midnight
    // passes during the loop. A second run on the same day finds the ids stored by the first and
    // adds nothing for them.
    const std::int64_t from = today();
    std::vector<std::pair<std::string, std::string>> visits;
    for (const Ref<RecurringJob> &series : *m_cache.all())
        collectMissing(m_storage, *series, from, from + kHorizonDays, visits);
    const std::size_t count = visits.size();
    if (count > 0)
        m_storage.putMany(kJobs, std::move(visits));
    return count;
}

namespace {

// A new series shaped like its first visit (a draft or a stored job: the same members).
template<class FirstVisit>
RecurringJob seriesLike(const FirstVisit &job, const RepeatDraft &repeat, const Clock &clock)
{
    if (repeat.maxVisits && *repeat.maxVisits < 1)
        throw std::invalid_argument("A series needs at least one visit");
    RecurringJob series;
    series.id = newRecordId();
    series.clientId = job.clientId;
    series.propertyId = job.propertyId;
    series.serviceType = job.serviceType;
    series.frequency = repeat.frequency;
    series.startDate = job.scheduledDate.toLocal();
    series.scheduledTime = job.scheduledTime;
    series.estimatedHours = job.estimatedHours;
    series.endDate = repeat.endDate;
    series.maxVisits = repeat.maxVisits;
    series.clientNotes = job.clientNotes;
    series.createdAt = Stamp::nowLocal(clock);
    series.updatedAt = series.createdAt;
    // Compares days, not moments: an end date at midnight of the first day is accepted although
    // the visit itself starts later that day.
    if (series.endDate && localDayOf(*series.endDate) < localDayOf(series.startDate))
        throw std::invalid_argument("The series ends before its first visit");
    return series;
}

} // namespace

RecurringJobService::Made RecurringJobService::create(const JobDraft &job,
                                                      const RepeatDraft &repeat)
{
    const RecurringJob series = seriesLike(job, repeat, m_clock);
    const std::int64_t first = localDayOf(series.startDate);
    // The series goes in before its visits. If writing the visits fails, topUp still finds the
    // series and makes those due from today on.
    m_storage.put(kCollection, series.id, series.toJson());
    Made made{series, makeVisit(series, first), makeVisits(series, first)};
    return made;
}

RecurringJobService::Made RecurringJobService::repeatJob(const Job &job, const RepeatDraft &repeat)
{
    RecurringJob series = seriesLike(job, repeat, m_clock);
    series.assignedCleanerIds = job.assignedCleanerIds;
    series.internalNotes = job.internalNotes;
    // Makes collectMissing pass over index 0, whose place the existing job takes under its own id.
    // For the same reason the total below adds 1 for that job.
    series.originJobId = job.id.str();
    Job first = job;
    first.recurringJobId = series.id.str();
    first.updatedAt = Stamp::editedAfter(job.updatedAt, m_clock);
    m_storage.put(kCollection, series.id, series.toJson());
    m_jobs.update(first);
    // Visits start tomorrow at the earliest when the job lies in the past.
    const std::int64_t from = std::max(localDayOf(series.startDate), today());
    return Made{series, first, 1 + makeVisits(series, from)};
}

// An id cannot be turned back into a day, so the ids of the series' days are computed again, from
// the first day on, until one matches. The cost grows with the age of the series.
std::optional<std::int64_t> RecurringJobService::plannedDay(const RecurringJob &series,
                                                            const Job &visit) const
{
    // The job a series was made from has an id of its own that no planned day yields, so it is
    // recognised by originJobId.
    if (series.originJobId && *series.originJobId == visit.id.view())
        return localDayOf(series.startDate);
    const recurrence::Rule rule = recurrence::ruleOf(series);
    // Searches beyond the visit's present date as well as today, since it may have been moved
    // either way. A visit planned more than kHorizonDays after the later of the two is not found.
    const std::int64_t last = std::max(today(), localDayOf(visit.scheduledDate)) + kHorizonDays;
    for (const recurrence::Occurrence &o : recurrence::occurrences(rule, rule.firstDay, last))
        if (visitId(series.id, o.day) == visit.id.view())
            return o.day;
    return std::nullopt;
}

// Goes by the date a visit has now: one planned after `day` but moved to before it is not listed.
// The job named by `keep` is left out whatever its date.
std::vector<std::string> RecurringJobService::unstartedVisitsFrom(std::string_view seriesId,
                                                                  std::int64_t day,
                                                                  std::string_view keep) const
{
    std::vector<std::string> ids;
    for (const Ref<Job> &job : *m_jobs.getAllShared())
        if (job->recurringJobId && *job->recurringJobId == seriesId && job->id.view() != keep &&
            !started(job->status) && localDayOf(job->scheduledDate) >= day)
            ids.push_back(job->id.str());
    return ids;
}

RecurringJob RecurringJobService::end(std::string_view seriesId, std::int64_t lastDay)
{
    std::optional<RecurringJob> series = getById(seriesId);
    if (!series)
        throw StateError("Series not found: " + std::string(seriesId));
    int y, m, d;
    civilFromDays(lastDay, y, m, d);
    series->endDate = Stamp::fromLocal(y, m, d);
    series->updatedAt = Stamp::editedAfter(series->updatedAt, m_clock);
    // Storing the end first means that, should the removal fail, topUp at least makes no further
    // visits after lastDay. The removal starts at lastDay + 1, so a visit on the last day stays.
    m_storage.put(kCollection, series->id, series->toJson());
    removeRecords(m_storage, kJobs, unstartedVisitsFrom(seriesId, lastDay + 1, {}), m_clock);
    return *series;
}

void RecurringJobService::skip(const Job &visit)
{
    removeRecord(m_storage, kJobs, visit.id, m_clock);
}

RecurringJob RecurringJobService::changeFollowing(const Job &before, const Job &edited)
{
    if (!before.recurringJobId)
        throw StateError("Job " + before.jobNumber + " is not part of a series");
    std::optional<RecurringJob> old = getById(*before.recurringJobId);
    if (!old)
        throw StateError("Series not found: " + *before.recurringJobId);
    const recurrence::Rule rule = recurrence::ruleOf(*old);
    // The split follows the planned day, so a visit that was moved still divides the series at its
    // original place. The scheduled day stands in when no planned day is found.
    const std::int64_t planned =
        plannedDay(*old, before).value_or(localDayOf(before.scheduledDate));
    const std::optional<recurrence::Occurrence> at = recurrence::occurrenceOn(rule, planned);

    RecurringJob next;
    next.id = newRecordId();
    next.clientId = edited.clientId;
    next.propertyId = edited.propertyId;
    next.serviceType = edited.serviceType;
    next.frequency = old->frequency;
    next.startDate = edited.scheduledDate.toLocal();
    next.scheduledTime = edited.scheduledTime;
    next.estimatedHours = edited.estimatedHours;
    next.endDate = old->endDate;
    // The index equals the number of visits planned before this one: with 10 visits and a split at
    // index 3, the new series gets 7. Without a matching occurrence nothing is taken off.
    if (old->maxVisits)
        next.maxVisits = std::max<std::int64_t>(1, *old->maxVisits - (at ? at->index : 0));
    if (next.endDate && localDayOf(*next.endDate) < localDayOf(next.startDate)) {
        next.endDate.reset(); // moved past the old end: the visit is the new series' only one
        next.maxVisits = 1;
    }
    next.assignedCleanerIds = edited.assignedCleanerIds;
    next.clientNotes = edited.clientNotes;
    next.internalNotes = edited.internalNotes;
    // The edited visit is the new series' index 0, so makeVisits does not create another job for
    // that day.
    next.originJobId = edited.id.str();
    next.createdAt = Stamp::nowLocal(m_clock);
    next.updatedAt = next.createdAt;

    int y, m, d;
    // The old series ends the day before the split. When the split is at its first visit, the end
    // lies before the start and occurrences returns nothing for it.
    civilFromDays(planned - 1, y, m, d);
    old->endDate = Stamp::fromLocal(y, m, d);
    old->updatedAt = Stamp::editedAfter(old->updatedAt, m_clock);

    Job visit = edited;
    visit.recurringJobId = next.id.str();
    visit.updatedAt = Stamp::editedAfter(before.updatedAt, m_clock);

    m_storage.putMany(kCollection, {{old->id.str(), old->toJson().dump()},
                                    {next.id.str(), next.toJson().dump()}});
    // The visit is moved to the new series before the old one is cleared, and is also passed as
    // `keep`, so the removal below cannot take it along.
    m_jobs.update(visit);
    removeRecords(m_storage, kJobs, unstartedVisitsFrom(old->id, planned, visit.id), m_clock);
    // The new visits have ids based on the new series id, so the deletion markers just left for
    // the old visits do not block them, even on the same days.
    makeVisits(next, std::max(localDayOf(next.startDate), today()));
    return next;
}

} // namespace scrubline
