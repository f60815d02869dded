// The service catalog in the "service_catalog" collection. See
// client_service.h for what all record services share.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/storage/storage_service.h"
#include "core/time/clock.h"
#include "models/service_catalog.h"
#include "services/record_cache.h"

namespace scrubline {

class ServiceCatalogService
{
public:
    explicit ServiceCatalogService(StorageService &storage, const Clock &clock = systemClock());

    // Ascending sortOrder.
    RecordList<CatalogService> getAll() const;
    std::shared_ptr<const RecordList<CatalogService>> getAllShared() const;

    // A new active entry.
    CatalogService create(std::string name, std::string description, double basePrice,
                          double estimatedHours, std::int64_t sortOrder);

    // Stores the edited entry with updatedAt = now (or just after the stamp it had).
    CatalogService update(const CatalogService &service);

    // On an empty catalog, writes the seven default entries (each with its
    // fixed id, the same on every device, and stamps of now) in ONE batch: all or none reach the disk. Does
    // nothing when the catalog holds any entry.
    void seedDefaults();

private:
    CatalogService build(std::string name, std::string description, double basePrice,
                         double estimatedHours, std::int64_t sortOrder) const;

    StorageService &m_storage;
    const Clock &m_clock;
    detail::RecordCache<CatalogService> m_cache;
};

} // namespace scrubline
