/*
 * Wires the application together: services and holders are made on demand through lazy(), each
 * getting what it depends on first, and stay in their slots. Data that does not come from a
 * holder's own edit enters at two places: refreshAll(), also run when the sync service reports
 * changes, and collectionLoaded(), for a box opened in the background. Both reach the holders
 * already made and create none, and both can top up the recurring jobs.
 */
#include "providers/providers.h"

#include <cstdio>
#include <stdexcept>

#include "providers/automatic_backups.h"
#include "providers/calendar_event_sync.h"
#include "providers/list_holders.h"
#include "services/backup_service.h"
#include "services/calendar_service.h"
#include "services/demo_data_service.h"
#include "services/ics_calendar.h"
#include "services/recurring_job_service.h"
#include "services/sync/sync_service.h"

namespace scrubline {

// ---- AppContainer ----

AppContainer::AppContainer(StorageService &storage, SyncService &sync, const Clock &clock)
    : m_storage(storage), m_sync(sync), m_clock(clock),
      m_syncDataChanged(
          QObject::connect(&sync, &SyncService::dataChanged, [this] { refreshAll(); }))
{}

AppContainer::~AppContainer()
{
    // The connection has no receiver object that would end it, and its lambda holds this. The
    // destructor body runs before the members go, so a later signal cannot reach destroyed
    // holders.
    QObject::disconnect(m_syncDataChanged);
}

namespace {
// Returns the slot's object, making it on the first call. The arguments are evaluated on every
// call, even when the slot is filled. If a constructor throws, the slot stays empty and the next
// call tries again.
template<class T, class... Args> T &lazy(std::unique_ptr<T> &slot, Args &&...args)
{
    if (!slot)
        slot = std::make_unique<T>(std::forward<Args>(args)...);
    return *slot;
}
} // namespace

ClientService &AppContainer::clientService()
{
    return lazy(m_clientService, m_storage, m_clock);
}
PropertyService &AppContainer::propertyService()
{
    return lazy(m_propertyService, m_storage, m_clock);
}
ServiceCatalogService &AppContainer::serviceCatalogService()
{
    return lazy(m_serviceCatalogService, m_storage, m_clock);
}
JobService &AppContainer::jobService()
{
    return lazy(m_jobService, m_storage, m_clock);
}
InvoiceService &AppContainer::invoiceService()
{
    return lazy(m_invoiceService, m_storage, m_clock);
}
CleanerService &AppContainer::cleanerService()
{
    return lazy(m_cleanerService, m_storage, m_clock);
}
RecurringJobService &AppContainer::recurringJobService()
{
    // Shares the JobService that jobList() reads, so visits made here show at that holder's next
    // refresh.
    return lazy(m_recurringJobService, m_storage, jobService(), m_clock);
}
BackupService &AppContainer::backupService()
{
    return lazy(m_backupService, m_storage, m_clock);
}
DemoDataService &AppContainer::demoDataService()
{
    return lazy(m_demoDataService, m_storage, m_clock);
}
AutomaticBackups &AppContainer::automaticBackups()
{
    return lazy(m_automaticBackups, *this);
}

ClientListNotifier &AppContainer::clientList()
{
    return lazy(m_clientList, clientService(), m_storage);
}
PropertyListNotifier &AppContainer::propertyList()
{
    return lazy(m_propertyList, propertyService(), m_storage);
}
JobListNotifier &AppContainer::jobList()
{
    return lazy(m_jobList, jobService(), m_storage, m_clock);
}
InvoiceListNotifier &AppContainer::invoiceList()
{
    return lazy(m_invoiceList, invoiceService(), m_storage);
}
CleanerListNotifier &AppContainer::cleanerList()
{
    return lazy(m_cleanerList, cleanerService(), m_storage);
}
ServiceCatalogNotifier &AppContainer::serviceCatalog()
{
    return lazy(m_serviceCatalog, serviceCatalogService(), m_storage);
}

void AppContainer::setCalendarFolder(std::filesystem::path folder)
{
    // The platform takes its folder when it is built, so a later change would not reach it. An
    // empty path is accepted and stands for the default folder.
    if (m_calendarPlatform)
        throw std::logic_error("The calendar folder is set before the calendar is first used");
    m_calendarFolder = std::move(folder);
}

IcsCalendarPlatform &AppContainer::calendarPlatform()
{
    return lazy(m_calendarPlatform,
                m_calendarFolder.empty() ? IcsCalendarPlatform::defaultFolder() : m_calendarFolder);
}

CalendarService &AppContainer::calendarService()
{
    return lazy(m_calendarService, calendarPlatform());
}

CalendarSettings &AppContainer::calendarSettings()
{
    return lazy(m_calendarSettings, m_storage);
}

CalendarEventSync &AppContainer::calendarEventSync()
{
    return lazy(m_calendarEventSync, *this);
}

StorageService::Background
AppContainer::backgroundLoading(std::function<void(std::string_view collection)> opened)
{
    StorageService::Background background;
    // The dashboard's figures need clients, jobs and invoices; the properties come next.
    background.collections = {"clients", "jobs", "invoices", "properties"};
    // Runs on the worker thread, so it captures nothing and works from the box alone.
    background.prepare = [](std::string_view collection,
                            const storage::Box &box) -> std::shared_ptr<const void> {
        if (collection == "clients")
            return ClientService::prepareList(box);
        if (collection == "jobs")
            return JobService::prepareList(box);
        if (collection == "invoices")
            return InvoiceService::prepareList(box);
        if (collection == "properties")
            return PropertyService::prepareList(box);
        return nullptr;
    };
    background.opened = std::move(opened);
    return background;
}

void AppContainer::collectionLoaded(std::string_view collection)
{
    // Plain pointers instead of the accessors, which would create the missing holders. A holder
    // made after its box opened has read its list already, is not loading, and is passed over.
    ListHolderBase *holders[] = {m_clientList.get(),  m_propertyList.get(), m_jobList.get(),
                                 m_invoiceList.get(), m_cleanerList.get(),  m_serviceCatalog.get()};
    for (ListHolderBase *h : holders)
        if (h && h->collection() == collection && h->isLoading())
            h->refresh();
    // The visits of the coming weeks, once the jobs are there (the list above first).
    if (collection == "jobs")
        tryTopUpRecurringJobs();
}

std::size_t AppContainer::topUpRecurringJobs()
{
    if (!m_storage.isLoaded("jobs"))
        return 0;
    const std::size_t made = recurringJobService().topUp();
    // With no job holder yet there is nothing to reload: one made later reads the new visits in
    // its constructor.
    if (made > 0 && m_jobList)
        m_jobList->refresh();
    return made;
}

// True means no failure, not that visits were made: it is also the answer while the jobs are still
// loading.
bool AppContainer::tryTopUpRecurringJobs() noexcept
{
    try {
        topUpRecurringJobs();
        return true;
    } catch (const std::exception &e) {
        // The lists still show what the store holds; the next change or day tries again.
        std::fprintf(stderr, "Repeat visits could not be made: %s\n", e.what());
        return false;
    }
}

void AppContainer::refreshAll()
{
    // Before the reloads, so the job holder reads the new visits too. The holders then refresh one
    // after another: a slot on the clients' changed() still finds the old invoice list.
    tryTopUpRecurringJobs();
    ListHolderBase *holders[] = {m_clientList.get(),  m_propertyList.get(), m_jobList.get(),
                                 m_invoiceList.get(), m_cleanerList.get(),  m_serviceCatalog.get()};
    for (ListHolderBase *h : holders)
        if (h)
            h->refresh();
}

} // namespace scrubline
