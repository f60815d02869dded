// The state holders: one per record list (`ClientListNotifier`, …), each over
// its record service.
//
// List holders keep an immutable list, replaced as a whole by refresh(),
// which emits changed() every time (also when the contents are equal).
// Holder operations are synchronous: they write through the service (which
// returns once the write is on disk) and then refresh. When the service
// throws, the exception reaches the caller and the list is left as it was.
// When refresh itself cannot read the collection (a stored record is
// unreadable), the list becomes empty, error() says why, and changed() is
// still emitted; a later successful refresh clears the error. While the
// collection's box is still opening in the background (a large store at
// start-up) the list is empty and isLoading() is true; the container
// refreshes the holder once the box is open.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QObject>

#include "core/storage/storage_service.h"
#include "core/time/clock.h"
#include "models/models.h"
#include "services/cleaner_service.h"
#include "services/client_service.h"
#include "services/invoice_service.h"
#include "services/job_service.h"
#include "services/property_service.h"
#include "services/service_catalog_service.h"

namespace scrubline {

// The Qt side of every holder: the changed() signal, the error state and the
// collection name. Screens connect to changed() and then read the holder.
class ListHolderBase : public QObject
{
    Q_OBJECT
public:
    explicit ListHolderBase(std::string collection, QObject *parent = nullptr);
    ~ListHolderBase() override;

    // The store collection this holder lists ("clients", "jobs", …).
    const std::string &collection() const { return m_collection; }
    // Why the last refresh could not read the collection, or none.
    const std::optional<std::string> &error() const { return m_error; }
    bool hasError() const { return m_error.has_value(); }
    // The collection is still being read in the background: the empty list means "not known
    // yet", not "none".
    bool isLoading() const { return m_loading; }
    // Names the list this holder published last, unique among all holders' lists. What a screen
    // worked out from the list can be keyed on it instead of holding the list: a list nobody else
    // holds is patched in place after a write (one job among 500,000), a held one is copied.
    std::uint64_t version() const { return m_version; }
    // The version published before it (what lastChange() starts from).
    std::uint64_t previousVersion() const { return m_previousVersion; }

    // Replaces the list with the service's getAll() and emits changed().
    virtual void refresh() = 0;
    virtual std::size_t size() const = 0;

signals:
    // The list (and maybe the error) was replaced.
    void changed();

protected:
    void setError(std::optional<std::string> error) { m_error = std::move(error); }
    void setLoading(bool loading) { m_loading = loading; }
    void published();
    // "Could not read <collection>: <reason>".
    std::string describe(const std::exception &e) const;

private:
    std::string m_collection;
    std::optional<std::string> m_error;
    bool m_loading = false;
    std::uint64_t m_version = 0;
    std::uint64_t m_previousVersion = 0;
};

// A holder of the list of T read through Service::getAllShared().
template<class T, class Service> class ListHolder : public ListHolderBase
{
public:
    using List = RecordList<T>;

    // Reads the stored list at once, so the first state is the stored list (or, while the box
    // is still opening, an empty list that is loading).
    ListHolder(Service &service, const StorageService &storage, std::string collection)
        : ListHolderBase(std::move(collection)), m_service(service), m_storage(storage),
          m_state(std::make_shared<const List>())
    {
        load();
    }

    // The current list (never null); keep the pointer to hold a snapshot.
    std::shared_ptr<const List> state() const { return m_state; }
    // What the list published last changed from the one before it (previousVersion()), when
    // that is known: the service tells (jobs, clients, invoices), and it was one change of its
    // list (a write, or a few written together). Null when the list was read again or more went
    // by.
    const ListChange<T> *lastChange() const { return m_change ? &*m_change : nullptr; }
    const List &list() const { return *m_state; }
    std::size_t size() const override { return m_state->size(); }

    // The record with that id, or null, found through the store's index instead of a pass over
    // the list (a page opening among 500,000 jobs). Holders reload in the same turn as every
    // write, so it is the object the list holds. Needs Service::find.
    Ref<T> find(std::string_view id) const
    {
        if (isLoading() || hasError() || m_state->empty())
            return nullptr;
        try {
            return m_service.find(id);
        } catch (const std::exception &) {
            return nullptr; // unreadable now: the list will say so at its next reload
        }
    }

    void refresh() override
    {
        load();
        emit changed();
    }

protected:
    Service &service() const { return m_service; }

private:
    void load()
    {
        // Let go of our snapshot first: a list nobody else holds is patched
        // in place by the service instead of copied.
        m_state.reset();
        try {
            // Never wait for a box still opening: the container refreshes us when it is open.
            setLoading(!m_storage.isLoaded(collection()));
            m_state = isLoading() ? std::make_shared<const List>() : m_service.getAllShared();
            setError(std::nullopt);
            noteChange(isLoading());
        } catch (const std::exception &e) {
            setLoading(false);
            m_state = std::make_shared<const List>();
            setError(describe(e));
            noteChange(true);
        }
        published();
    }

    void noteChange(bool unknown)
    {
        m_change.reset();
        if constexpr (requires(const Service &s) { s.listChange(); }) {
            if (unknown) {
                m_serviceVersion = 0; // the next list is not one step from anything
                return;
            }
            const ListChange<T> &c = m_service.listChange();
            if (m_serviceVersion != 0 && c.version == m_serviceVersion)
                m_change = ListChange<T>{c.version, false, {}, {}}; // the same list again
            else if (m_serviceVersion != 0 && c.version == m_serviceVersion + 1 && !c.whole)
                m_change = c;
            m_serviceVersion = c.version;
        }
    }

    Service &m_service;
    const StorageService &m_storage;
    std::shared_ptr<const List> m_state;
    std::optional<ListChange<T>> m_change;
    std::uint64_t m_serviceVersion = 0; // the service's version of m_state; 0: none known
};

class ClientListNotifier : public ListHolder<Client, ClientService>
{
public:
    ClientListNotifier(ClientService &service, const StorageService &storage);
    void add(ClientDraft draft);
    void updateClient(const Client &client);
    void remove(std::string_view id);
};

class PropertyListNotifier : public ListHolder<Property, PropertyService>
{
public:
    PropertyListNotifier(PropertyService &service, const StorageService &storage);
    void add(PropertyDraft draft);
    void updateProperty(const Property &property);
    void remove(std::string_view id);
};

class JobListNotifier : public ListHolder<Job, JobService>
{
public:
    JobListNotifier(JobService &service, const StorageService &storage,
                    const Clock &clock = systemClock());
    void add(JobDraft draft);
    void updateStatus(std::string_view id, JobStatus status);
    // Stores the edited job with updatedAt = now (or just after the stamp it had).
    void updateJob(const Job &job);
    void remove(std::string_view id);
    // Appends the cleaner unless listed; scheduled -> assigned. Writes (and
    // stamps) even when nothing else changed. Unknown job id: does nothing.
    void assignCleaner(std::string_view jobId, std::string_view cleanerId);
    // Removes the cleaner's first occurrence; assigned with no cleaner left ->
    // scheduled. Writes even when the cleaner was not listed. Unknown job id:
    // does nothing.
    void unassignCleaner(std::string_view jobId, std::string_view cleanerId);
    // At least the length of every job in list(): the reach of scheduleClashes.
    std::int64_t longestJob() const;

private:
    const Clock &m_clock;
};

class InvoiceListNotifier : public ListHolder<Invoice, InvoiceService>
{
public:
    InvoiceListNotifier(InvoiceService &service, const StorageService &storage);
    Invoice add(InvoiceDraft draft);
    void remove(std::string_view id);
    void recordPayment(std::string_view invoiceId, PaymentDraft draft);
    void removePayment(std::string_view invoiceId, std::string_view paymentId);
    void markSent(std::string_view invoiceId);
    void cancel(std::string_view invoiceId);
};

class CleanerListNotifier : public ListHolder<Cleaner, CleanerService>
{
public:
    CleanerListNotifier(CleanerService &service, const StorageService &storage);
    void add(CleanerDraft draft);
    void updateCleaner(const Cleaner &cleaner);
    void remove(std::string_view id);
};

class ServiceCatalogNotifier : public ListHolder<CatalogService, ServiceCatalogService>
{
public:
    ServiceCatalogNotifier(ServiceCatalogService &service, const StorageService &storage);
    // A new active entry (a service of the business's own).
    void add(std::string name, std::string description, double basePrice, double estimatedHours,
             std::int64_t sortOrder);
    void updateService(const CatalogService &service);
};

} // namespace scrubline
