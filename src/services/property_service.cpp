/*
 * Keeps properties as JSON records under their id and lists them newest first. Writes go to the
 * storage service, and the cached list catches up from the box on the next read. Both create and
 * update set updatedAt themselves, so callers need not stamp a property first.
 */
#include "services/property_service.h"

#include "core/time/ids.h"
#include "services/deletion_markers.h"

namespace scrubline {

namespace {
constexpr std::string_view kCollection = "properties";
std::int64_t byCreatedAt(const Property &p)
{
    return p.createdAt.micros();
}
} // namespace

PropertyService::PropertyService(StorageService &storage, const Clock &clock)
    : m_storage(storage), m_clock(clock), m_cache(storage, kCollection, byCreatedAt, true)
{}

RecordList<Property> PropertyService::getAll() const
{
    return *m_cache.all();
}

std::shared_ptr<const RecordList<Property>> PropertyService::getAllShared() const
{
    return m_cache.all();
}

std::shared_ptr<const void> PropertyService::prepareList(const storage::Box &box)
{
    // The key and direction must equal the constructor's, or the cache drops the prepared list and
    // decodes the collection itself.
    return detail::RecordCache<Property>::prepare(box, byCreatedAt, true);
}

Property PropertyService::create(PropertyDraft draft)
{
    Property p;
    p.id = newRecordId();
    p.clientId = std::move(draft.clientId);
    p.name = std::move(draft.name);
    p.address = std::move(draft.address);
    p.city = std::move(draft.city);
    p.state = std::move(draft.state);
    p.zipCode = std::move(draft.zipCode);
    p.propertyType = draft.propertyType;
    p.squareFeet = draft.squareFeet;
    p.bedrooms = draft.bedrooms;
    p.bathrooms = draft.bathrooms;
    p.accessNotes = std::move(draft.accessNotes);
    p.cleaningNotes = std::move(draft.cleaningNotes);
    p.createdAt = Stamp::nowLocal(m_clock);
    p.updatedAt = Stamp::nowLocal(m_clock);
    m_storage.put(kCollection, p.id, p.toJson());
    return p;
}

Property PropertyService::update(const Property &property)
{
    Property copy = property;
    // The stored record is not read: the new stamp builds on the one passed in, and an id that is
    // not stored yet raises no error here.
    copy.updatedAt = Stamp::editedAfter(property.updatedAt, m_clock);
    m_storage.put(kCollection, copy.id, copy.toJson());
    return copy;
}

void PropertyService::remove(std::string_view id)
{
    // Jobs naming this property are not looked at here, so code that reads a job must cope with
    // its property being gone.
    removeRecord(m_storage, kCollection, id, m_clock);
}

} // namespace scrubline
