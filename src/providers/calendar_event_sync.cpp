#include "providers/calendar_event_sync.h"

#include "services/background_work.h"

#include <exception>

#include "providers/providers.h"
#include "providers/list_holders.h"
#include "services/calendar_service.h"
#include "services/job_calendar.h"

namespace scrubline {

CalendarEventSync::CalendarEventSync(AppContainer &container, QObject *parent)
    : QObject(parent), m_container(container)
{
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(500);
    connect(&m_debounce, &QTimer::timeout, this, &CalendarEventSync::startWrite);
    // Names and addresses are part of the events too.
    connect(&container.jobList(), &ListHolderBase::changed, this,
            &CalendarEventSync::scheduleWrite);
    connect(&container.clientList(), &ListHolderBase::changed, this,
            &CalendarEventSync::scheduleWrite);
    connect(&container.propertyList(), &ListHolderBase::changed, this,
            &CalendarEventSync::scheduleWrite);
}

// No wait here: a write under way holds its own copies of the lists and finishes on its pool
// (the pools wait for their tasks when the app ends); waiting for the whole pool would hold the
// window on any other file work, a slow shared folder included.
CalendarEventSync::~CalendarEventSync() = default;

void CalendarEventSync::setDebounceInterval(std::chrono::milliseconds interval)
{
    m_debounce.setInterval(static_cast<int>(interval.count()));
}

void CalendarEventSync::scheduleWrite()
{
    if (m_running)
        m_again = true;
    else
        m_debounce.start();
}

void CalendarEventSync::startWrite()
{
    const CalendarSettings &settings = m_container.calendarSettings();
    const std::optional<std::string> id = settings.calendarId();
    if (!settings.syncEnabled() || !id || id->empty()) {
        done(std::nullopt);
        return;
    }
    IcsCalendarPlatform &platform = m_container.calendarPlatform();
    const std::optional<std::filesystem::path> file = platform.writableFile(*id);
    if (!file) {
        done("The calendar " + *id + " cannot be written");
        return;
    }
    // An unreadable list reads as empty: writing it would wipe every event. So does a list
    // still loading; its change when it arrives asks for a write again.
    const ListHolderBase *lists[] = {&m_container.jobList(), &m_container.clientList(),
                                     &m_container.propertyList()};
    for (const ListHolderBase *list : lists) {
        if (list->isLoading()) {
            done(std::nullopt);
            return;
        }
        if (list->hasError()) {
            done(*list->error());
            return;
        }
    }

    m_running = true;
    // Snapshots: the lists are immutable, so the worker reads them while the holders move on.
    runInBackground<std::optional<std::string>>(
        this, WorkPool::files,
        [file = *file, folder = platform.folder(), jobs = m_container.jobList().state(),
         clients = m_container.clientList().state(),
         properties = m_container.propertyList().state()]() -> std::optional<std::string> {
            try {
                jobcalendar::writeEvents(file,
                                         jobcalendar::jobEvents(*jobs, *clients, *properties));
                jobcalendar::removeEventsExcept(IcsCalendarPlatform(folder).calendarFiles(), file);
            } catch (const std::exception &e) {
                return e.what();
            }
            return std::nullopt;
        },
        [this](std::optional<std::string> error) { done(std::move(error)); });
}

void CalendarEventSync::done(std::optional<std::string> error)
{
    m_running = false;
    m_error = std::move(error);
    if (m_again) {
        m_again = false;
        m_debounce.start();
    }
    emit finished();
}

} // namespace scrubline
