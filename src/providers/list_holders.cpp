/*
 * Carries out the edits that screens ask for on each record list. A notifier method passes the
 * edit to its record service and then calls refresh(), which reads the list anew through the
 * service, gives it a version in published() and emits changed(), so screens follow that signal.
 * Three job methods do more than pass on: updateJob() stamps the edit, and the two cleaner methods
 * work out the status that follows from the assignment.
 */
#include "providers/list_holders.h"

#include <atomic>

#include <algorithm>

namespace scrubline {

// ---- ListHolderBase ----

ListHolderBase::ListHolderBase(std::string collection, QObject *parent)
    : QObject(parent), m_collection(std::move(collection))
{}

ListHolderBase::~ListHolderBase() = default;

// Called at the end of each load. The counter is raised before it is read, so the first list gets
// 1 and 0 stays the mark of a holder that has published nothing. If clients load as 1 and jobs as
// 2, reloading the clients gives version 3 with previous version 1.
void ListHolderBase::published()
{
    // One counter for every holder: equal versions are the same holder's same list.
    static std::atomic<std::uint64_t> lists{0};
    m_previousVersion = m_version;
    m_version = ++lists;
}

std::string ListHolderBase::describe(const std::exception &e) const
{
    return "Could not read " + m_collection + ": " + e.what();
}

// ---- ClientListNotifier ----

ClientListNotifier::ClientListNotifier(ClientService &service, const StorageService &storage)
    : ListHolder(service, storage, "clients")
{}

void ClientListNotifier::add(ClientDraft draft)
{
    service().create(std::move(draft));
    // After the write, not before: refresh() asks the service for the list, and an earlier call
    // would publish it without the new client.
    refresh();
}

void ClientListNotifier::updateClient(const Client &client)
{
    service().update(client);
    refresh();
}

void ClientListNotifier::remove(std::string_view id)
{
    service().remove(id);
    refresh();
}

// ---- PropertyListNotifier ----

PropertyListNotifier::PropertyListNotifier(PropertyService &service, const StorageService &storage)
    : ListHolder(service, storage, "properties")
{}

void PropertyListNotifier::add(PropertyDraft draft)
{
    service().create(std::move(draft));
    refresh();
}

void PropertyListNotifier::updateProperty(const Property &property)
{
    service().update(property);
    refresh();
}

void PropertyListNotifier::remove(std::string_view id)
{
    service().remove(id);
    refresh();
}

// ---- JobListNotifier ----

JobListNotifier::JobListNotifier(JobService &service, const StorageService &storage,
                                 const Clock &clock)
    : ListHolder(service, storage, "jobs"), m_clock(clock)
{}

void JobListNotifier::add(JobDraft draft)
{
    service().create(std::move(draft));
    refresh();
}

void JobListNotifier::updateStatus(std::string_view id, JobStatus status)
{
    service().updateStatus(id, status);
    refresh();
}

void JobListNotifier::updateJob(const Job &job)
{
    Job edited = job;
    // Stamped here, from the job's own stamp; the client and property holders hand their records
    // to the service as they come.
    edited.updatedAt = Stamp::editedAfter(job.updatedAt, m_clock);
    service().update(edited);
    refresh();
}

void JobListNotifier::remove(std::string_view id)
{
    service().remove(id);
    refresh();
}

void JobListNotifier::assignCleaner(std::string_view jobId, std::string_view cleanerId)
{
    const std::optional<Job> job = service().getById(jobId);
    if (!job)
        return;
    std::vector<Id> ids = job->assignedCleanerIds;
    if (std::find(ids.begin(), ids.end(), cleanerId) == ids.end())
        ids.emplace_back(cleanerId);
    // Only scheduled moves on, so a second cleaner on a job in a later state does not set it back.
    // Scheduled with no cleaners plus c1 gives assigned with [c1].
    const JobStatus status =
        job->status == JobStatus::scheduled ? JobStatus::assigned : job->status;
    service().update(job->copyWith(status, std::move(ids), std::nullopt, m_clock));
    refresh();
}

void JobListNotifier::unassignCleaner(std::string_view jobId, std::string_view cleanerId)
{
    const std::optional<Job> job = service().getById(jobId);
    if (!job)
        return;
    std::vector<Id> ids = job->assignedCleanerIds;
    auto it = std::find(ids.begin(), ids.end(), cleanerId);
    if (it != ids.end())
        ids.erase(it);
    // Worked out before ids is moved from below. Assigned with [a, b] less a stays assigned; less
    // b as well, ids is empty and the job returns to scheduled. Other states are kept even with
    // nobody left.
    const JobStatus status =
        ids.empty() && job->status == JobStatus::assigned ? JobStatus::scheduled : job->status;
    service().update(job->copyWith(status, std::move(ids), std::nullopt, m_clock));
    refresh();
}

std::int64_t JobListNotifier::longestJob() const
{
    // An empty list (still opening, or unreadable) needs no reach.
    return isLoading() || hasError() ? 0 : service().longestJob();
}

// ---- InvoiceListNotifier ----

InvoiceListNotifier::InvoiceListNotifier(InvoiceService &service, const StorageService &storage)
    : ListHolder(service, storage, "invoices")
{}

Invoice InvoiceListNotifier::add(InvoiceDraft draft)
{
    // Kept by value, so the caller gets its invoice even when the reload below fails and leaves
    // the list empty with error() set.
    Invoice created = service().create(std::move(draft));
    refresh();
    return created;
}

// Payments are held inside their invoice, so the invoice list is the one to reload.
void InvoiceListNotifier::recordPayment(std::string_view invoiceId, PaymentDraft draft)
{
    service().recordPayment(invoiceId, std::move(draft));
    refresh();
}

void InvoiceListNotifier::removePayment(std::string_view invoiceId, std::string_view paymentId)
{
    service().removePayment(invoiceId, paymentId);
    refresh();
}

void InvoiceListNotifier::markSent(std::string_view invoiceId)
{
    service().markSent(invoiceId);
    refresh();
}

void InvoiceListNotifier::cancel(std::string_view invoiceId)
{
    service().cancel(invoiceId);
    refresh();
}

void InvoiceListNotifier::remove(std::string_view id)
{
    service().remove(id);
    refresh();
}

// ---- CleanerListNotifier ----

CleanerListNotifier::CleanerListNotifier(CleanerService &service, const StorageService &storage)
    : ListHolder(service, storage, "cleaners")
{}

void CleanerListNotifier::add(CleanerDraft draft)
{
    service().create(std::move(draft));
    refresh();
}

void CleanerListNotifier::updateCleaner(const Cleaner &cleaner)
{
    service().update(cleaner);
    refresh();
}

void CleanerListNotifier::remove(std::string_view id)
{
    service().remove(id);
    refresh();
}

// ---- ServiceCatalogNotifier ----

ServiceCatalogNotifier::ServiceCatalogNotifier(ServiceCatalogService &service,
                                               const StorageService &storage)
    : ListHolder(service, storage, "service_catalog")
{}

void ServiceCatalogNotifier::add(std::string name, std::string description, double basePrice,
                                 double estimatedHours, std::int64_t sortOrder)
{
    service().create(std::move(name), std::move(description), basePrice, estimatedHours,
                     sortOrder);
    refresh();
}

void ServiceCatalogNotifier::updateService(const CatalogService &service)
{
    // this-> is needed because the parameter named service hides the member function.
    this->service().update(service);
    refresh();
}

} // namespace scrubline
