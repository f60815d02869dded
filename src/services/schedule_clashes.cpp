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
    std::vector<const Cleaner *> known;
    for (const Id &id : cleanerIds) {
        const auto c = std::find_if(cleaners.begin(), cleaners.end(),
                                    [&](const auto &r) { return r->id == id; });
        known.push_back(c == cleaners.end() ? nullptr : c->get());
    }
    // One pass over the jobs, the cheap time test first: a page asks this for every cleaner.
    const JobWindow window = jobWindow(job);
    std::vector<std::vector<std::string>> busy(cleanerIds.size());
    for (const auto &other : jobs) {
        if (other->assignedCleanerIds.empty() || other->id == job.id ||
            other->status == JobStatus::cancelled)
            continue;
        const JobWindow w = jobWindow(*other);
        // Two jobs at the same moment clash even when one has no length.
        if (!(window.start == w.start || (window.start < w.end && w.start < window.end)))
            continue;
        for (std::size_t i = 0; i < cleanerIds.size(); ++i) {
            const auto &ids = other->assignedCleanerIds;
            if (known[i] && std::find(ids.begin(), ids.end(), cleanerIds[i]) != ids.end())
                busy[i].push_back(other->id);
        }
    }
    const int weekday = job.scheduledDate.toLocal().fields().weekday;
    for (std::size_t i = 0; i < cleanerIds.size(); ++i) {
        if (!known[i])
            continue;
        for (std::string &otherId : busy[i])
            out.push_back({ScheduleClash::Kind::busy, cleanerIds[i].str(), std::move(otherId)});
        const auto &week = known[i]->availability;
        const bool free = week.empty() || std::any_of(week.begin(), week.end(), [&](const auto &a) {
                              return a.dayOfWeek == weekday && a.available;
                          });
        if (!free)
            out.push_back({ScheduleClash::Kind::unavailable, cleanerIds[i].str(), {}});
    }
    return out;
}

} // namespace scrubline
