// The job changes the jobs list, the job page and the schedule-job dialog make through the job
// holder. Each reports a failure as a snack-bar message naming the reason and returns false; the
// screen then shows what the holder holds, unchanged.
#pragma once

#include <QString>

#include <string_view>

#include "models/models.h"
#include "models/record.h"
#include "services/schedule_clashes.h"

namespace scrubline {

class AppContainer;
struct RepeatDraft;

namespace jobActions {

bool updateStatus(AppContainer &container, std::string_view jobId, JobStatus status);
// The holder ignores a job that is gone; here that is reported as "Job not found: <id>".
bool assignCleaner(AppContainer &container, std::string_view jobId, std::string_view cleanerId);
bool unassignCleaner(AppContainer &container, std::string_view jobId, std::string_view cleanerId);
bool removeJob(AppContainer &container, std::string_view jobId);

// Series of repeat cleanings; each reloads the job list when it wrote.
// The job becomes the first visit of a new series.
bool repeatJob(AppContainer &container, std::string_view jobId, const RepeatDraft &repeat);
// The visit is removed everywhere and never made again.
bool skipVisit(AppContainer &container, std::string_view jobId);
// The visit's series ends with this visit's day; the later visits not started go.
bool endSeries(AppContainer &container, std::string_view jobId);
// "This and following": see RecurringJobService::changeFollowing.
bool changeFollowing(AppContainer &container, const Job &before, const Job &edited);

// The clashes of `job` as lines for the person planning it: "Kim Park already has JOB-2025-000123
// (09:00-11:00) then" and "Kim Park does not work on Saturdays".
QString clashLines(const std::vector<ScheduleClash> &clashes, const Job &job,
                   const RecordList<Cleaner> &cleaners);

} // namespace jobActions
} // namespace scrubline
