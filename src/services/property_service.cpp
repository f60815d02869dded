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
    return detail::RecordCache<Property>::prepare(box, byCreatedAt, true);
}

Property PropertyService::create(std::string address, std::optional<double> bathrooms,
                                 std::optional<std::int64_t> bedrooms, std::string city,
                                 std::string clientId, std::string name, PropertyType propertyType,
                                 std::optional<std::int64_t> squareFeet, std::string state,
                                 std::string zipCode)
{
    Property p;
    p.id = newRecordId();
    p.clientId = std::move(clientId);
    p.name = std::move(name);
    p.address = std::move(address);
    p.city = std::move(city);
    p.state = std::move(state);
    p.zipCode = std::move(zipCode);
    p.propertyType = propertyType;
    p.squareFeet = squareFeet;
    p.bedrooms = bedrooms;
    p.bathrooms = bathrooms;
    p.createdAt = Stamp::nowLocal(m_clock);
    p.updatedAt = Stamp::nowLocal(m_clock);
    m_storage.put(kCollection, p.id, p.toJson());
    return p;
}

void PropertyService::remove(std::string_view id)
{
    removeRecord(m_storage, kCollection, id, m_clock);
}

} // namespace scrubline
