/*
 * Keeps the catalog of services offered, with prices and durations, and fills an empty one with
 * default entries. New records take shape in build, which both create and seedDefaults use and
 * which stores nothing itself. Lists are read through a cache ordered by sortOrder, while writes
 * go straight to storage.
 */
#include "services/service_catalog_service.h"

#include <utility>
#include <vector>

#include "core/time/ids.h"

namespace scrubline {

namespace {

constexpr std::string_view kCollection = "service_catalog";
std::int64_t bySortOrder(const CatalogService &s) { return s.sortOrder; }

struct DefaultEntry
{
    // Fixed, so that devices that seed the catalog on their own share these
    // seven records through sync instead of listing each service once per device.
    const char *id;
    const char *name;
    double basePrice;
    double estimatedHours;
    const char *description;
};

// Shown to the user as they stand; the dashes are em dashes (U+2014) with a blank on each side.
constexpr DefaultEntry kDefaults[] = {
    {"6f1c2a3e-8b4d-4c5e-9a1f-2b3c4d5e6f01", "Regular Clean", 120.0, 2.0,
     "Standard recurring cleaning service \u2014 dusting, vacuuming, mopping, kitchen and "
     "bathroom sanitization."},
    {"6f1c2a3e-8b4d-4c5e-9a1f-2b3c4d5e6f02", "Deep Clean", 200.0, 4.0,
     "Thorough top-to-bottom cleaning including baseboards, inside appliances, detailed "
     "scrubbing of all surfaces."},
    {"6f1c2a3e-8b4d-4c5e-9a1f-2b3c4d5e6f03", "Move-In/Out Clean", 250.0, 5.0,
     "Comprehensive cleaning for empty properties \u2014 inside cabinets, closets, appliances, "
     "windows, and all surfaces."},
    {"6f1c2a3e-8b4d-4c5e-9a1f-2b3c4d5e6f04", "Window Cleaning", 80.0, 1.5,
     "Interior and exterior window cleaning, screens, sills, and tracks."},
    {"6f1c2a3e-8b4d-4c5e-9a1f-2b3c4d5e6f05", "Post Construction", 300.0, 6.0,
     "Heavy-duty cleaning after renovation or construction \u2014 debris removal, dust "
     "elimination, surface polishing."},
    {"6f1c2a3e-8b4d-4c5e-9a1f-2b3c4d5e6f06", "Carpet Cleaning", 150.0, 3.0,
     "Professional carpet shampooing and stain treatment for all rooms."},
    {"6f1c2a3e-8b4d-4c5e-9a1f-2b3c4d5e6f07", "Turnover Clean", 100.0, 1.5,
     "Quick turnaround cleaning for short-term rental properties between guests."},
};

} // namespace

ServiceCatalogService::ServiceCatalogService(StorageService &storage, const Clock &clock)
    : m_storage(storage), m_clock(clock), m_cache(storage, kCollection, bySortOrder, false)
{
}

// Copies the list for the caller; getAllShared hands out the cached list itself, read-only, and
// spares that copy.
RecordList<CatalogService> ServiceCatalogService::getAll() const { return *m_cache.all(); }

std::shared_ptr<const RecordList<CatalogService>> ServiceCatalogService::getAllShared() const
{
    return m_cache.all();
}

// Gives each record a fresh id and marks it active. Nothing is kept until the caller stores the
// result, which lets seedDefaults replace the id first.
CatalogService ServiceCatalogService::build(std::string name, std::string description,
                                            double basePrice, double estimatedHours,
                                            std::int64_t sortOrder) const
{
    CatalogService s;
    s.id = newRecordId();
    s.name = std::move(name);
    s.description = std::move(description);
    s.basePrice = basePrice;
    s.estimatedHours = estimatedHours;
    s.active = true;
    s.sortOrder = sortOrder;
    s.createdAt = Stamp::nowLocal(m_clock);
    s.updatedAt = Stamp::nowLocal(m_clock);
    return s;
}

CatalogService ServiceCatalogService::create(std::string name, std::string description,
                                             double basePrice, double estimatedHours,
                                             std::int64_t sortOrder)
{
    CatalogService s =
        build(std::move(name), std::move(description), basePrice, estimatedHours, sortOrder);
    m_storage.put(kCollection, s.id, s.toJson());
    return s;
}

// The whole record is written, so `service` must carry all its fields and not just the changed
// ones. The argument keeps its old stamp; callers that edit again should go on from the returned
// copy, which holds the new updatedAt.
CatalogService ServiceCatalogService::update(const CatalogService &service)
{
    CatalogService copy = service;
    copy.updatedAt = Stamp::editedAfter(service.updatedAt, m_clock);
    m_storage.put(kCollection, copy.id, copy.toJson());
    return copy;
}

// Decides by the number of live records alone, so calling it on a filled catalog changes nothing.
// Once no live record is left, the next call writes the defaults again.
void ServiceCatalogService::seedDefaults()
{
    // Any stored record, readable or not, means the catalog was seeded: decoding it here would
    // stop start-up over one unreadable entry, which its list reports instead.
    if (m_storage.boxFor(kCollection).liveCount() != 0)
        return;
    std::vector<std::pair<std::string, std::string>> records;
    std::int64_t order = 0;
    for (const DefaultEntry &d : kDefaults) {
        // The sort order counts up from 0 in table order, so moving a row in kDefaults moves the
        // service in a newly seeded list. The time stamps come from this device's clock; only the
        // ids are fixed.
        CatalogService s = build(d.name, d.description, d.basePrice, d.estimatedHours, order++);
        // Replaces the random id from build. It has to happen before the next line, which uses the
        // id both as the key and inside the JSON.
        s.id = d.id;
        records.emplace_back(s.id, s.toJson().dump());
    }
    // The defaults are handed over as one batch. Stored one by one, a failure after the first
    // would leave a catalog that is no longer empty, and the check at the top would keep later
    // calls from adding the rest.
    m_storage.putMany(kCollection, records);
}

} // namespace scrubline
