// Cleaners in the "cleaners" collection. See client_service.h for
// what all record services share.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/storage/storage_service.h"
#include "core/time/clock.h"
#include "models/models.h"
#include "services/record_cache.h"

namespace scrubline {

// What a new cleaner is made from (the rest is set by create).
struct CleanerDraft
{
    std::string firstName;
    std::string lastName;
    std::optional<std::string> email;
    std::optional<std::string> phone;
    std::optional<double> hourlyRate;
};

class CleanerService
{
public:
    explicit CleanerService(StorageService &storage, const Clock &clock = systemClock());

    // Newest createdAt first.
    RecordList<Cleaner> getAll() const;
    std::shared_ptr<const RecordList<Cleaner>> getAllShared() const;

    // A new active cleaner with two new UUIDs (id and userId); e-mail as given.
    Cleaner create(CleanerDraft draft);
    // Stores copyWith() of the cleaner (updatedAt = now) and returns it.
    Cleaner update(const Cleaner &cleaner);
    void remove(std::string_view id);

private:
    StorageService &m_storage;
    const Clock &m_clock;
    detail::RecordCache<Cleaner> m_cache;
};

} // namespace scrubline
