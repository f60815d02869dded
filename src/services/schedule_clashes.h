// Whether a job's cleaners can do it when it is planned: another job of theirs at an overlapping
// time, or a weekday their weekly availability marks as not working.
#pragma once

#include <string>
#include <vector>

#include "models/models.h"
#include "models/record.h"

namespace scrubline {

struct ScheduleClash
{
    enum class Kind { busy, unavailable };
    Kind kind = Kind::busy;
    std::string cleanerId;
    // The other job that holds the cleaner then (busy only).
    Ref<Job> otherJob;
};

// The time a job takes: from its scheduled moment for its estimated hours.
struct JobWindow
{
    std::int64_t start = 0;
    std::int64_t end = 0;
};
JobWindow jobWindow(const Job &job);
// How long a job takes in microseconds: its estimated hours, 0 when not a positive number, at
// most a year.
std::int64_t jobLength(const Job &job);

// For each of `cleanerIds` (a job's cleaners, or one about to be assigned) at the time of `job`:
// every other job in `jobs` (not this one, not cancelled) with that cleaner whose window
// overlaps; and the cleaner, when their weekly availability has no available entry for the job's
// weekday (a week that lists Monday to Friday is free at weekends). A cleaner without any
// availability entries is taken as free every day. Unknown cleaner ids are skipped.
//
// `jobs` is in scheduledDate order (as the job list is) and `longest` is at least the jobLength
// of every job in it (JobService::longestJob()): only the jobs that start near enough are read,
// not the whole list.
std::vector<ScheduleClash> scheduleClashes(const Job &job, const std::vector<Id> &cleanerIds,
                                           const RecordList<Job> &jobs,
                                           const RecordList<Cleaner> &cleaners,
                                           std::int64_t longest);

} // namespace scrubline
