#include "services/schedule_clashes.h"

#include <algorithm>
#include <cmath>

namespace scrubline {

namespace {
constexpr double kMaxHours = 24.0 * 366;
constexpr std::int64_t kHour = 3600LL * 1000 * 1000;
// Local time is the instant moved by its zone's offset (-12 h to +14 h): two jobs further apart
// than this as instants are further apart than zero as local times too.
constexpr std::int64_t kOffsetSpread = 48 * kHour;
} // namespace

std::int64_t jobLength(const Job &job)
{
    const double hours = std::isfinite(job.estimatedHours)
                             ? std::clamp(job.estimatedHours, 0.0, kMaxHours)
                             : 0;
    return static_cast<std::int64_t>(std::llround(hours * 3600.0 * 1e6));
}

JobWindow jobWindow(const Job &job)
{
    // Compared as wall-clock times: jobs are planned in local time.
    const std::int64_t start = job.scheduledDate.toLocal().micros();
    return {start, start + jobLength(job)};
}

std::vector<ScheduleClash> scheduleClashes(const Job &job, const std::vector<Id> &cleanerIds,
                                           const RecordList<Job> &jobs,
                                           const RecordList<Cleaner> &cleaners,
                                           std::int64_t longest)
{
    std::vector<ScheduleClash> out;
    std::vector<const Cleaner *> known;
    for (const Id &id : cleanerIds) {
        const auto c = std::find_if(cleaners.begin(), cleaners.end(),
                                    [&](const auto &r) { return r->id == id; });
        known.push_back(c == cleaners.end() ? nullptr : c->get());
    }
    // The jobs that can overlap start between `longest` before this one and its end, give or
    // take the zones' spread; the list is in that order, so they are one slice.
    const JobWindow window = jobWindow(job);
    const std::int64_t at = job.scheduledDate.micros();
    const auto startingAt = [&](std::int64_t micros) {
        return std::lower_bound(jobs.begin(), jobs.end(), micros,
                                [](const Ref<Job> &j, std::int64_t m) {
                                    return j->scheduledDate.micros() < m;
                                });
    };
    const auto first = startingAt(at - std::max<std::int64_t>(longest, 0) - kOffsetSpread);
    const auto last = startingAt(at + jobLength(job) + kOffsetSpread);
    std::vector<std::vector<Ref<Job>>> busy(cleanerIds.size());
    for (auto it = first; it < last; ++it) {
        const Ref<Job> &other = *it;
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
                busy[i].push_back(other);
        }
    }
    const int weekday = job.scheduledDate.toLocal().fields().weekday;
    for (std::size_t i = 0; i < cleanerIds.size(); ++i) {
        if (!known[i])
            continue;
        for (Ref<Job> &other : busy[i])
            out.push_back({ScheduleClash::Kind::busy, cleanerIds[i].str(), std::move(other)});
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
