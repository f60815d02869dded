/*
 * Seeds the repeat choices from the day of an existing job and, on save, hands the finished draft
 * to jobActions::repeatJob. The job id has to be set first: it moves the choices to that job's
 * day, and save() passes the same id on.
 */
#include "ui/jobs/repeat_job_form.h"

#include <QDate>

#include "providers/providers.h"
#include "services/job_service.h"
#include "ui/app_context.h"
#include "ui/jobs/job_actions.h"

namespace scrubline {

RepeatJobForm::RepeatJobForm(QObject *parent) : RepeatJobForm(AppContext::container(), parent) {}

RepeatJobForm::RepeatJobForm(AppContainer &container, QObject *parent)
    : QObject(parent), m_container(container), m_repeat(new RepeatForm(this))
{
    m_repeat->setRepeatIndex(1);
}

void RepeatJobForm::setJobId(const QString &id)
{
    if (id == m_jobId)
        return;
    m_jobId = id;
    try {
        if (const auto job = m_container.jobService().getById(id.toStdString())) {
            // The day is taken in local time, since near midnight the same instant can fall on
            // another date in UTC.
            const CivilTime f = job->scheduledDate.toLocal().fields();
            m_repeat->setFirstDay(QDate(f.year, f.month, f.day));
        }
    } catch (const std::exception &) {
        // save() reports an unreadable job.
    }
    emit jobIdChanged();
}

bool RepeatJobForm::save()
{
    const std::optional<RepeatDraft> draft = m_repeat->draft();
    if (!draft)
        return false;
    return jobActions::repeatJob(m_container, m_jobId.toStdString(), *draft);
}

} // namespace scrubline
