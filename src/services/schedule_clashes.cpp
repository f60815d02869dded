#include "services/schedule_clashes.h"

#include <algorithm>
#include <cmath>

namespace scrubline {

JobWindow jobWindow(const Job &job)
{
    // Compared as wall-clock times: jobs are planned in local time.
    const std::int64_t start = job.scheduledDate.toLocal().micros();
    const double hours = std::isfinite(job.estimatedHours) ? std::max(0.0, job.estimatedHours) : 0;
    return {start, start + static_cast<std::int64_t>(std::llround(hours * 3600.0 * 1e6))};
}

std::vector<ScheduleClash> scheduleClashes(const Job &job, const std::vector<Id> &cleanerIds,
                                           const RecordList<Job> &jobs,
                                           const RecordList<Cleaner> &cleaners)
{
    std::vector<ScheduleClash> out;
    const JobWindow window = jobWindow(job);
    const int weekday = job.scheduledDate.fields().weekday;
    for (const Id &cleanerId : cleanerIds) {
        const auto cleaner = std::find_if(cleaners.begin(), cleaners.end(),
                                          [&](const auto &c) { return c->id == cleanerId; });
        if (cleaner == cleaners.end())
            continue;
        for (const auto &other : jobs) {
            if (other->id == job.id || other->status == JobStatus::cancelled)
                continue;
            const auto &ids = other->assignedCleanerIds;
            if (std::find(ids.begin(), ids.end(), cleanerId) == ids.end())
                continue;
            const JobWindow w = jobWindow(*other);
            // Two jobs at the same moment clash even when one has no length.
            const bool overlaps = window.start == w.start ||
                                  (window.start < w.end && w.start < window.end);
            if (overlaps)
                out.push_back({ScheduleClash::Kind::busy, cleanerId.str(), other->id});
        }
        const auto &week = (*cleaner)->availability;
        const bool free = week.empty() || std::any_of(week.begin(), week.end(), [&](const auto &a) {
                              return a.dayOfWeek == weekday && a.available;
                          });
        if (!free)
            out.push_back({ScheduleClash::Kind::unavailable, cleanerId.str(), {}});
    }
    return out;
}

} // namespace scrubline
