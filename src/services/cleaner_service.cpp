/*
 * Stores cleaners as JSON records and lists them through a cache of decoded, sorted records.
 * Writes go to the store alone; nothing here updates the cache by hand. Removal goes through the
 * shared deletion helper, which leaves a marker behind.
 */
#include "services/cleaner_service.h"

#include "core/time/ids.h"
#include "services/deletion_markers.h"

namespace scrubline {

namespace {
constexpr std::string_view kCollection = "cleaners";
// The cache's sort key, in microseconds.
std::int64_t byCreatedAt(const Cleaner &c)
{
    return c.createdAt.micros();
}
} // namespace

CleanerService::CleanerService(StorageService &storage, const Clock &clock)
    : m_storage(storage), m_clock(clock), m_cache(storage, kCollection, byCreatedAt, true)
{}

RecordList<Cleaner> CleanerService::getAll() const
{
    // Copies the whole list; getAllShared() hands out the cached one instead.
    return *m_cache.all();
}

std::shared_ptr<const RecordList<Cleaner>> CleanerService::getAllShared() const
{
    return m_cache.all();
}

Cleaner CleanerService::create(CleanerDraft draft)
{
    Cleaner c;
    c.id = newRecordId();
    c.userId = newRecordId();
    c.firstName = std::move(draft.firstName);
    c.lastName = std::move(draft.lastName);
    c.email = std::move(draft.email);
    c.phone = std::move(draft.phone);
    c.hourlyRate = draft.hourlyRate;
    c.status = CleanerStatus::active;
    c.createdAt = Stamp::nowLocal(m_clock);
    // A second reading of the clock, so the two stamps of a new cleaner may differ slightly.
    c.updatedAt = Stamp::nowLocal(m_clock);
    m_storage.put(kCollection, c.id, c.toJson());
    return c;
}

Cleaner CleanerService::update(const Cleaner &cleaner)
{
    // The caller's object keeps its old updatedAt; the returned copy is what was stored.
    Cleaner copy = cleaner.copyWith(std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                    std::nullopt, std::nullopt, m_clock);
    m_storage.put(kCollection, copy.id, copy.toJson());
    return copy;
}

void CleanerService::remove(std::string_view id)
{
    removeRecord(m_storage, kCollection, id, m_clock);
}

} // namespace scrubline
