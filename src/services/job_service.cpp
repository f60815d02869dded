/*
 * Keeps jobs as JSON records under their id and hands them out as a list sorted by scheduled date.
 * Writes go straight to the storage service and do not tell the cache; it notices on the next read
 * that the box's generation has moved, and patches or rebuilds its list then. So a read after a
 * create, update or remove needs no refresh call.
 */
#include "services/job_service.h"

#include "services/deletion_markers.h"

#include <vector>

#include "core/storage/errors.h"
#include "core/time/ids.h"
#include "models/json_read.h"
#include "services/schedule_clashes.h"

namespace scrubline {

namespace {
constexpr std::string_view kCollection = "jobs";
std::int64_t byScheduledDate(const Job &j)
{
    return j.scheduledDate.micros();
}
} // namespace

// Sort key, direction (false is ascending) and measure must stay the same as in prepareList: the
// cache takes over a prepared list only when all three match, and builds its own otherwise.
JobService::JobService(StorageService &storage, const Clock &clock)
    : m_storage(storage), m_clock(clock), m_cache(storage, kCollection, byScheduledDate, false, jobLength)
{}

RecordList<Job> JobService::getAll() const
{
    return *m_cache.all();
}

std::shared_ptr<const RecordList<Job>> JobService::getAllShared() const
{
    return m_cache.all();
}

std::shared_ptr<const void> JobService::prepareList(const storage::Box &box)
{
    return detail::RecordCache<Job>::prepare(box, byScheduledDate, false, jobLength);
}

std::optional<Job> JobService::getById(std::string_view id) const
{
    Ref<Job> job = m_cache.find(id);
    if (!job)
        return std::nullopt;
    // A copy, so the caller can change it without touching the record that the shared lists hold.
    return *job;
}

std::string JobService::generateJobNumber() const
{
    const int year = Stamp::nowLocal(m_clock).fields().year;
    const std::int64_t millis = Stamp::nowLocal(m_clock).millis();
    // Every stored number counts, also that of a job that cannot be read as a whole.
    std::vector<std::string> existing;
    // Walks the box instead of calling getAll, where a single unreadable job would throw and no
    // new job could be numbered.
    detail::forEachEntry(m_cache.box(), [&](const storage::BoxEntry &entry) {
        try {
            existing.push_back(detail::decodeEntry<Job>(entry)->jobNumber);
        } catch (const FormatError &) {
            if (auto number = json_read::peekStringMember(entry.value(), "jobNumber"))
                existing.push_back(std::move(*number));
        }
    });
    return detail::nextFreeNumber("JOB-", year, millis, existing);
}

Job JobService::create(JobDraft draft)
{
    Job job;
    job.id = newRecordId();
    // Looks only at jobs already stored, so the number must be taken before the put below. A
    // second job made in the same millisecond finds the first one's number in use and gets the
    // next.
    job.jobNumber = generateJobNumber();
    job.clientId = std::move(draft.clientId);
    job.propertyId = std::move(draft.propertyId);
    job.serviceType = draft.serviceType;
    job.status = JobStatus::scheduled;
    job.scheduledDate = draft.scheduledDate;
    job.scheduledTime = std::move(draft.scheduledTime);
    job.estimatedHours = draft.estimatedHours;
    job.clientNotes = std::move(draft.clientNotes);
    job.createdAt = Stamp::nowLocal(m_clock);
    job.updatedAt = Stamp::nowLocal(m_clock);
    m_storage.put(kCollection, job.id, job.toJson());
    return job;
}

Job JobService::update(const Job &job)
{
    m_storage.put(kCollection, job.id, job.toJson());
    return job;
}

void JobService::remove(std::string_view id)
{
    removeRecord(m_storage, kCollection, id, m_clock);
}

Job JobService::updateStatus(std::string_view id, JobStatus status)
{
    const std::optional<Job> job = getById(id);
    if (!job)
        throw StateError("Job not found: " + std::string(id));
    std::optional<Stamp> completedAt;
    if (status == JobStatus::completed)
        completedAt = Stamp::nowLocal(m_clock);
    Job copy = job->copyWith(status, std::nullopt, completedAt, m_clock);
    m_storage.put(kCollection, copy.id, copy.toJson());
    return copy;
}

} // namespace scrubline
