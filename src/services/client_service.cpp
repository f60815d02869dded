/*
 * Stores clients as JSON records and serves them from a cache of decoded, sorted records. New and
 * changed clients are written to the store and returned as stored, while the cache is left to
 * follow the store. A list can also be built ahead from an opened box, and removal leaves a
 * deletion marker.
 */
#include "services/client_service.h"

#include <QString>
#include <algorithm>

#include "core/time/ids.h"
#include "services/deletion_markers.h"

namespace scrubline {

namespace {
constexpr std::string_view kCollection = "clients";
std::int64_t byCreatedAt(const Client &c)
{
    return c.createdAt.micros();
}
} // namespace

ClientService::ClientService(StorageService &storage, const Clock &clock)
    : m_storage(storage), m_clock(clock), m_cache(storage, kCollection, byCreatedAt, true)
{}

RecordList<Client> ClientService::getAll() const
{
    // The caller gets its own copy of the list, which costs more the longer it is.
    return *m_cache.all();
}

std::shared_ptr<const RecordList<Client>> ClientService::getAllShared() const
{
    return m_cache.all();
}

std::shared_ptr<const void> ClientService::prepareList(const storage::Box &box)
{
    // The key and the order flag have to match those the constructor gives m_cache, or a list
    // taken over from here would be sorted differently.
    return detail::RecordCache<Client>::prepare(box, byCreatedAt, true);
}

Client ClientService::create(ClientDraft draft)
{
    Client c;
    c.id = newRecordId();
    // Unicode case rules, the same in every locale: "ÉMILE@ÜBER.COM" is "émile@über.com".
    c.email = QString::fromStdString(draft.email).toLower().toStdString();
    c.firstName = std::move(draft.firstName);
    c.lastName = std::move(draft.lastName);
    c.phone = std::move(draft.phone);
    c.businessName = std::move(draft.businessName);
    c.clientType = draft.clientType;
    c.status = ClientStatus::lead;
    c.createdAt = Stamp::nowLocal(m_clock);
    c.updatedAt = Stamp::nowLocal(m_clock);
    m_storage.put(kCollection, c.id, c.toJson());
    return c;
}

Client ClientService::update(const Client &client)
{
    // The argument is not changed, so callers go on with the returned copy to have the new
    // updatedAt.
    Client copy = client.copyWith(std::nullopt, m_clock);
    m_storage.put(kCollection, copy.id, copy.toJson());
    return copy;
}

void ClientService::remove(std::string_view id)
{
    // The marker is written before the record goes; see removeRecords().
    removeRecord(m_storage, kCollection, id, m_clock);
}

} // namespace scrubline
