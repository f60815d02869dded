// Jobs in the "jobs" collection. See client_service.h for what all
// record services share.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/storage/storage_service.h"
#include "core/time/clock.h"
#include "models/models.h"
#include "services/record_cache.h"

namespace scrubline {

// What a new job is made from (the rest is set by create).
struct JobDraft
{
    std::string clientId;
    std::string propertyId;
    ServiceType serviceType = ServiceType::standardClean;
    Stamp scheduledDate;
    std::string scheduledTime;
    double estimatedHours = 0.0;
    std::optional<std::string> clientNotes;
};

class JobService
{
public:
    explicit JobService(StorageService &storage, const Clock &clock = systemClock());

    // Earliest scheduledDate first.
    RecordList<Job> getAll() const;
    std::shared_ptr<const RecordList<Job>> getAllShared() const;
    // The sorted list of a box opened in the background, made on the thread that opened it
    // (StorageService::Background::prepare); getAll takes it over.
    static std::shared_ptr<const void> prepareList(const storage::Box &box);
    // The job stored under id, or none. Throws FormatError when it cannot be read.
    std::optional<Job> getById(std::string_view id) const;
    // The stored record with that id, the same object as in the list (no copy), or null.
    // Throws FormatError when it cannot be read.
    Ref<Job> find(std::string_view id) const { return m_cache.find(id); }
    // At least the length (jobLength) of every job in any list getAllShared() returned: the
    // reach of a clash search (scheduleClashes).
    std::int64_t longestJob() const { return m_cache.largestMeasure(); }
    // What the list getAllShared() returns last changed (see ListChange).
    const ListChange<Job> &listChange() const { return m_cache.lastChange(); }

    // A new scheduled job with a new id and job number, no cleaners, no checklist.
    Job create(JobDraft draft);
    // Stores the job as given (no new stamp: callers pass a copyWith result).
    Job update(const Job &job);
    // copyWith(status) — and completedAt = now when the status is completed —
    // stored and returned. StateError "Job not found: " + id for an unknown id.
    Job updateStatus(std::string_view id, JobStatus status);
    // Removes the job and leaves a dated deletion marker, so the removal reaches other computers.
    void remove(std::string_view id);

private:
    // "JOB-" + local year + "-" + six digits of the clock's milliseconds,
    // stepped on to the next number no stored job has.
    std::string generateJobNumber() const;

    StorageService &m_storage;
    const Clock &m_clock;
    detail::RecordCache<Job> m_cache;
};

} // namespace scrubline
