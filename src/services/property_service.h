// Properties in the "properties" collection. See client_service.h
// for what all record services share.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/storage/storage_service.h"
#include "core/time/clock.h"
#include "models/models.h"
#include "services/record_cache.h"

namespace scrubline {

// What a new property is made from (the rest is set by create).
struct PropertyDraft
{
    std::string clientId;
    std::string name;
    std::string address;
    std::string city;
    std::string state;
    std::string zipCode;
    PropertyType propertyType = PropertyType::house;
    std::optional<std::int64_t> squareFeet;
    std::optional<std::int64_t> bedrooms;
    std::optional<double> bathrooms;
    std::optional<std::string> accessNotes;
    std::optional<std::string> cleaningNotes;
};

class PropertyService
{
public:
    explicit PropertyService(StorageService &storage, const Clock &clock = systemClock());

    // Newest createdAt first.
    RecordList<Property> getAll() const;
    std::shared_ptr<const RecordList<Property>> getAllShared() const;
    // The sorted list of a box opened in the background, made on the thread that opened it
    // (StorageService::Background::prepare); getAll takes it over.
    static std::shared_ptr<const void> prepareList(const storage::Box &box);
    // The stored record with that id, the same object as in the list (no copy), or null.
    // Throws FormatError when it cannot be read.
    Ref<Property> find(std::string_view id) const { return m_cache.find(id); }

    // The arguments as given (the state too, even when empty); the client id is not checked.
    Property create(PropertyDraft draft);
    // Stores the property with updatedAt = now (or just after the stamp it had, when that is
    // later) and returns what was stored.
    Property update(const Property &property);
    void remove(std::string_view id);

private:
    StorageService &m_storage;
    const Clock &m_clock;
    detail::RecordCache<Property> m_cache;
};

} // namespace scrubline
