// Series of repeat cleanings in the "recurring_jobs" collection, and their visits.
//
// A visit is an ordinary job with recurringJobId set to its series. Visits are made ahead, from
// today to kHorizonDays on, and topped up as days pass. Everything about a made visit follows
// from its series and its planned day: its id (a name-based UUID of the series id and the day),
// its number and its stamps (the series' createdAt). Two computers that top up the same series
// make the same record, byte for byte, and the merge sees one; any edit of a visit is stamped
// later and wins over a freshly made copy.
//
// A visit is made only when no job has its id and no deletion marker names it, and only on
// today or later: a moved, cancelled, skipped or deleted visit is never made again (a marker
// outlives the horizon, so by the time it is dropped the day has passed).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/storage/storage_service.h"
#include "core/time/clock.h"
#include "models/models.h"
#include "services/deletion_markers.h"
#include "services/job_service.h"
#include "services/record_cache.h"

namespace scrubline {

// How a new series repeats and ends.
struct RepeatDraft
{
    RepeatFrequency frequency = RepeatFrequency::weekly;
    // The last day a visit may fall on (local midnight of it is enough); none: no end date.
    std::optional<Stamp> endDate;
    // Visits in all, at least 1; none: no limit.
    std::optional<std::int64_t> maxVisits;
};

class RecurringJobService
{
public:
    static constexpr std::string_view kCollection = "recurring_jobs";
    // Twelve weeks ahead; kept below a deletion marker's lifetime (see above).
    static constexpr std::int64_t kHorizonDays = 84;
    static_assert(kHorizonDays * 24 * 3600 * 1000000 < kDeletionMarkerLifetimeMicros);

    RecurringJobService(StorageService &storage, JobService &jobs,
                        const Clock &clock = systemClock());

    // By startDate, earliest first.
    RecordList<RecurringJob> getAll() const;
    std::optional<RecurringJob> getById(std::string_view id) const;

    struct Made
    {
        RecurringJob series;
        // The first visit, and how many were made in all.
        Job firstVisit;
        std::size_t visits = 0;
    };
    // A new series whose first visit is the draft's job; its visits to the horizon are made at
    // once (two writes). Throws std::invalid_argument for a series with no visit at all.
    Made create(const JobDraft &job, const RepeatDraft &repeat);
    // Repeats an existing job: it becomes the first visit (recurringJobId set, re-stamped) and
    // the later visits are made.
    Made repeatJob(const Job &job, const RepeatDraft &repeat);

    // Makes the missing visits of every series from today to the horizon, in one write.
    // Returns how many it made.
    std::size_t topUp();

    // "This and following": the series ends before `before`'s day, and `edited` (the same visit
    // with its new date, time, service, duration, cleaners or notes) starts a new series with the
    // same frequency and what is left of the end. The old series' later visits that have not
    // started are removed. Returns the new series.
    RecurringJob changeFollowing(const Job &before, const Job &edited);
    // Ends the series with `lastDay` (a local day, daysFromCivil) as its last: later visits that
    // have not started are removed. StateError for an unknown series.
    RecurringJob end(std::string_view seriesId, std::int64_t lastDay);
    // Removes the visit, with a deletion marker, so that it is not made again anywhere.
    void skip(const Job &visit);

    // The id of the visit planned on `day`.
    static std::string visitId(std::string_view seriesId, std::int64_t day);
    // The visit of a series on an occurrence, as topUp makes it.
    static Job makeVisit(const RecurringJob &series, std::int64_t day);
    // The day a visit was planned for (it may have been moved since); none when it is not one of
    // the series' visits up to the horizon.
    std::optional<std::int64_t> plannedDay(const RecurringJob &series, const Job &visit) const;

private:
    std::size_t makeVisits(const RecurringJob &series, std::int64_t fromDay);
    std::vector<std::string> unstartedVisitsFrom(std::string_view seriesId, std::int64_t day,
                                                 std::string_view keep) const;
    std::int64_t today() const;

    StorageService &m_storage;
    JobService &m_jobs;
    const Clock &m_clock;
    detail::RecordCache<RecurringJob> m_cache;
};

} // namespace scrubline
