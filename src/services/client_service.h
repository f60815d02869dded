// Clients in the "clients" collection.
//
// All record services: operations are synchronous; a write returns once the
// store has flushed it to disk. getAll() answers from decoded records cached
// beside the store's index (see record_cache.h) and fails as a whole with
// FormatError when a stored record cannot be read. `delete` is a C++ keyword,
// so delete(id) is named remove(id) in every service.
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

// What a new client is made from (the rest is set by create).
struct ClientDraft
{
    std::string email;
    std::string firstName;
    std::string lastName;
    std::string phone;
    std::optional<std::string> businessName;
    ClientType clientType = ClientType::residential;
};

class ClientService
{
public:
    explicit ClientService(StorageService &storage, const Clock &clock = systemClock());

    // Newest createdAt first.
    RecordList<Client> getAll() const;
    // The same list, shared: costs nothing while the collection is unchanged.
    std::shared_ptr<const RecordList<Client>> getAllShared() const;
    // The sorted list of a box opened in the background, made on the thread that opened it
    // (StorageService::Background::prepare); getAll takes it over.
    static std::shared_ptr<const void> prepareList(const storage::Box &box);
    // What the list getAllShared() returns last changed (see ListChange).
    const ListChange<Client> &listChange() const { return m_cache.lastChange(); }
    // The stored record with that id, the same object as in the list (no copy), or null.
    // Throws FormatError when it cannot be read.
    Ref<Client> find(std::string_view id) const { return m_cache.find(id); }

    // A new lead: new id, e-mail lower-cased, no tags, both stamps now.
    Client create(ClientDraft draft);
    // Stores copyWith() of the client (updatedAt = now) and returns it.
    Client update(const Client &client);
    void remove(std::string_view id);

private:
    StorageService &m_storage;
    const Clock &m_clock;
    detail::RecordCache<Client> m_cache;
};

} // namespace scrubline
