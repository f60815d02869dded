/*
 * Wraps the job writes so that a thrown exception becomes a snack-bar failure and a false result.
 * Each write goes through run(), which does the catching. The calls that need the job to exist
 * look it up in the store first, since a write that is silently ignored would otherwise count as
 * success. Series changes go to the recurring-job service, not the job holder, so they refresh the
 * holder's list themselves once the service returns. clashLines stands apart: it only turns
 * clashes into text.
 */
#include "job_actions.h"

#include <algorithm>
#include <exception>
#include <string>

#include "providers/providers.h"
#include "providers/list_holders.h"
#include "services/recurring_job_service.h"
#include "ui/app_context.h"
#include "ui/lists/record_index.h"
#include "ui/lists/screen_texts.h"

namespace scrubline::jobActions {

using screens::qs;

namespace {

// Forms the reason part of a failure message; the callers' `what` supplies the heading.
QString jobNotFound(std::string_view jobId)
{
    return QStringLiteral("Job not found: ") + qs(jobId);
}

// True means only that `op` returned without throwing, so an operation that quietly does nothing
// also counts as success. Only std::exception is caught; anything else passes through to the
// caller.
template <class Op>
bool run(const QString &what, Op op)
{
    try {
        op();
        return true;
    } catch (const std::exception &e) {
        AppContext::reportFailure(what, QString::fromUtf8(e.what()));
    }
    return false;
}

// Whether the store still holds the job (the holder's list may be older than the store).
bool stored(AppContainer &container, std::string_view jobId, const QString &what)
{
    // Two separate flags keep the messages apart: a failed read has already been reported by
    // run(), so "Job not found" is added only when the read worked and came back empty. Either way
    // the user gets one message.
    bool found = false;
    const bool read = run(what, [&] {
        found = container.jobService().getById(jobId).has_value();
    });
    if (read && !found)
        AppContext::reportFailure(what, jobNotFound(jobId));
    return read && found;
}

} // namespace

// Goes straight to the holder without the store lookup the calls below make, so false here means
// that the holder threw.
bool updateStatus(AppContainer &container, std::string_view jobId, JobStatus status)
{
    return run(QStringLiteral("Could not change the status"),
               [&] { container.jobList().updateStatus(jobId, status); });
}

bool assignCleaner(AppContainer &container, std::string_view jobId, std::string_view cleanerId)
{
    const QString what = QStringLiteral("Could not assign the cleaner");
    // The && keeps the order: the write is not tried, and no second message appears, once stored()
    // has failed and reported.
    return stored(container, jobId, what) &&
           run(what, [&] { container.jobList().assignCleaner(jobId, cleanerId); });
}

bool unassignCleaner(AppContainer &container, std::string_view jobId, std::string_view cleanerId)
{
    const QString what = QStringLiteral("Could not remove the cleaner");
    return stored(container, jobId, what) &&
           run(what, [&] { container.jobList().unassignCleaner(jobId, cleanerId); });
}

bool removeJob(AppContainer &container, std::string_view jobId)
{
    const QString what = QStringLiteral("Could not delete the job");
    return stored(container, jobId, what) && run(what, [&] { container.jobList().remove(jobId); });
}

namespace {

// The stored job, or none after reporting why.
std::optional<Job> storedJob(AppContainer &container, std::string_view jobId, const QString &what)
{
    // Returns a copy of the record, which stays usable while the service and the refresh replace
    // the lists.
    std::optional<Job> job;
    if (!run(what, [&] { job = container.jobService().getById(jobId); }))
        return std::nullopt;
    if (!job)
        AppContext::reportFailure(what, jobNotFound(jobId));
    return job;
}

} // namespace

bool repeatJob(AppContainer &container, std::string_view jobId, const RepeatDraft &repeat)
{
    const QString what = QStringLiteral("Could not repeat the job");
    const std::optional<Job> job = storedJob(container, jobId, what);
    // The refresh comes after the service call and inside the same run(), so the list is reloaded
    // only when the service did not throw, and a failing reload is reported under the same
    // heading.
    return job && run(what, [&] {
               container.recurringJobService().repeatJob(*job, repeat);
               container.jobList().refresh();
           });
}

bool skipVisit(AppContainer &container, std::string_view jobId)
{
    const QString what = QStringLiteral("Could not skip the visit");
    const std::optional<Job> job = storedJob(container, jobId, what);
    return job && run(what, [&] {
               container.recurringJobService().skip(*job);
               container.jobList().refresh();
           });
}

bool endSeries(AppContainer &container, std::string_view jobId)
{
    const QString what = QStringLiteral("Could not end the series");
    const std::optional<Job> job = storedJob(container, jobId, what);
    // A job without a series id has nothing to end, and the dereference further down relies on
    // this check. A missing job skips this branch, because storedJob() has already reported it,
    // and falls through to the false result.
    if (job && !job->recurringJobId) {
        AppContext::reportFailure(what, QStringLiteral("the job does not repeat"));
        return false;
    }
    // The series ends on the visit's local calendar day, not at its time of day.
    return job && run(what, [&] {
               container.recurringJobService().end(*job->recurringJobId,
                                                   localDayOf(job->scheduledDate));
               container.jobList().refresh();
           });
}

bool changeFollowing(AppContainer &container, const Job &before, const Job &edited)
{
    return run(QStringLiteral("Could not change the following visits"), [&] {
        container.recurringJobService().changeFollowing(before, edited);
        container.jobList().refresh();
    });
}

// Gives one line per clash in the order received, joined by newlines without a trailing one, so no
// clashes give an empty string. A cleaner who is not in the list becomes "A cleaner".
QString clashLines(const std::vector<ScheduleClash> &clashes, const Job &job,
                   const RecordList<Cleaner> &cleaners)
{
    QStringList lines;
    for (const ScheduleClash &c : clashes) {
        const auto cleaner = findById(cleaners, c.cleanerId);
        const QString name = cleaner ? qs(cleaner->fullName()) : QStringLiteral("A cleaner");
        if (c.kind == ScheduleClash::Kind::unavailable) {
            // The weekday is taken from the local time of the job being planned, as a visit near
            // midnight can fall on another day in UTC. The clamp keeps the value inside the 1 to 7
            // handed to weekdayName().
            const int day = job.scheduledDate.toLocal().fields().weekday;
            lines << name + QStringLiteral(" does not work on ") +
                         screens::weekdayName(std::clamp(day, 1, 7)) + QLatin1Char('s');
            continue;
        }
        // The other job may be absent from the clash, which then reads "another job"; the
        // bracketed time is left out when that job has none.
        const Job *other = c.otherJob.get();
        QString what = other ? qs(other->jobNumber) : QStringLiteral("another job");
        if (other && !other->scheduledTime.empty())
            what += QStringLiteral(" (") + qs(other->scheduledTime) + QLatin1Char(')');
        lines << name + QStringLiteral(" already has ") + what + QStringLiteral(" then");
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace scrubline::jobActions
