// The state container: one AppContainer per run, built over the open store
// and the application's SyncService. It creates each record service and each
// of the six state holders (list_holders.h) on first use and keeps them for
// the whole run (references stay valid as long as the container). Screens
// include the service and holder headers they use; this one names them only.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

#include <QObject>

#include "core/storage/storage_service.h"
#include "core/time/clock.h"

namespace scrubline {

class AutomaticBackups;
class BackupService;
class CalendarEventSync;
class CalendarService;
class CalendarSettings;
class CleanerListNotifier;
class CleanerService;
class ClientListNotifier;
class ClientService;
class DemoDataService;
class IcsCalendarPlatform;
class InvoiceListNotifier;
class InvoiceService;
class JobListNotifier;
class JobService;
class PropertyListNotifier;
class PropertyService;
class RecurringJobService;
class ServiceCatalogNotifier;
class ServiceCatalogService;
class SyncService;

class AppContainer
{
public:
    // The open store and the one SyncService (start-up made both). The clock
    // is for tests; the services and holders stamp records with it.
    AppContainer(StorageService &storage, SyncService &sync, const Clock &clock = systemClock());
    ~AppContainer();
    AppContainer(const AppContainer &) = delete;
    AppContainer &operator=(const AppContainer &) = delete;

    StorageService &storage() const { return m_storage; }
    SyncService &syncService() const { return m_sync; }
    // The clock records are stamped with; screens read "today" from it too.
    const Clock &clock() const { return m_clock; }

    // Record services, created on first use.
    ClientService &clientService();
    PropertyService &propertyService();
    ServiceCatalogService &serviceCatalogService();
    JobService &jobService();
    InvoiceService &invoiceService();
    CleanerService &cleanerService();
    RecurringJobService &recurringJobService();
    // Backups and demo data; after their writes call refreshAll().
    BackupService &backupService();
    DemoDataService &demoDataService();
    // The daily backups and the ones before bulk changes, into this computer's backup folder.
    AutomaticBackups &automaticBackups();

    // List holders, created on first use (they read their list at once).
    ClientListNotifier &clientList();
    PropertyListNotifier &propertyList();
    JobListNotifier &jobList();
    InvoiceListNotifier &invoiceList();
    CleanerListNotifier &cleanerList();
    ServiceCatalogNotifier &serviceCatalog();

    // Refreshes every holder created so far (after an import, clearing data, …), after making
    // the visits of series that the change brought.
    void refreshAll();
    // Makes the missing visits of every series up to the horizon and, when it made any, reloads
    // the job list. Nothing while the jobs are still loading. Throws what the store throws.
    std::size_t topUpRecurringJobs();
    // The same for work nobody waits on (start-up, a new day, a reload): a failure is told on
    // standard error and false.
    bool tryTopUpRecurringJobs() noexcept;

    // Opening a large store: the record collections that open in the background, in the order
    // the first screen needs them, and what is made of each box on the worker thread (its
    // sorted list). `opened` is called on the worker; it must hand the collection to
    // collectionLoaded() on this object's thread.
    static StorageService::Background
    backgroundLoading(std::function<void(std::string_view collection)> opened);
    // A collection finished opening: its holder, if made, reads its list now.
    void collectionLoaded(std::string_view collection);

    // The device calendar link, made on first use: the calendar folder (the default one unless
    // set before that), the service over it, and the writer of the jobs' events.
    void setCalendarFolder(std::filesystem::path folder);
    IcsCalendarPlatform &calendarPlatform();
    CalendarService &calendarService();
    // Which calendar the jobs go to, and whether they do.
    CalendarSettings &calendarSettings();
    CalendarEventSync &calendarEventSync();

private:
    StorageService &m_storage;
    SyncService &m_sync;
    const Clock &m_clock;
    // Imports reload the lists, whatever screen is open: an edit made afterwards must start
    // from the peer's version.
    QMetaObject::Connection m_syncDataChanged;
    std::unique_ptr<ClientService> m_clientService;
    std::unique_ptr<PropertyService> m_propertyService;
    std::unique_ptr<ServiceCatalogService> m_serviceCatalogService;
    std::unique_ptr<JobService> m_jobService;
    std::unique_ptr<InvoiceService> m_invoiceService;
    std::unique_ptr<CleanerService> m_cleanerService;
    std::unique_ptr<RecurringJobService> m_recurringJobService;
    std::unique_ptr<BackupService> m_backupService;
    std::unique_ptr<DemoDataService> m_demoDataService;
    std::unique_ptr<ClientListNotifier> m_clientList;
    std::unique_ptr<PropertyListNotifier> m_propertyList;
    std::unique_ptr<JobListNotifier> m_jobList;
    std::unique_ptr<InvoiceListNotifier> m_invoiceList;
    std::unique_ptr<CleanerListNotifier> m_cleanerList;
    std::unique_ptr<ServiceCatalogNotifier> m_serviceCatalog;
    std::filesystem::path m_calendarFolder;
    std::unique_ptr<IcsCalendarPlatform> m_calendarPlatform;
    std::unique_ptr<AutomaticBackups> m_automaticBackups;
    std::unique_ptr<CalendarService> m_calendarService;
    std::unique_ptr<CalendarSettings> m_calendarSettings;
    // Last: it goes first, before the holders it listens to.
    std::unique_ptr<CalendarEventSync> m_calendarEventSync;
};

} // namespace scrubline
