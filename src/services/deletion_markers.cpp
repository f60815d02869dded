/*
 * Keeps a small JSON marker for each deleted record, so the deletion stays known after the record
 * is gone. Removal writes the markers first and drops the records second. Markers are read back
 * strictly, and one that is inconsistent or has no readable time counts as none. Old markers are
 * cleared in a separate pass that the caller starts.
 */
#include "services/deletion_markers.h"

#include <algorithm>
#include <vector>

#include <simdjson.h>

#include "core/time/stamp.h"
#include "services/sync/sync_exchange.h"

namespace scrubline {

namespace {

// Removed payments are accepted by name, ahead of the list of record collections. The markers' own
// collection is refused, so a marker cannot stand for the deletion of another marker.
bool isMarkedCollection(std::string_view name)
{
    if (name == kRemovedPayments)
        return true;
    return name != kDeletions && std::find(StorageService::kRecordCollections.begin(),
                                           StorageService::kRecordCollections.end(),
                                           name) != StorageService::kRecordCollections.end();
}

} // namespace

// "jobs" and "a1" give "jobs/a1". The same key names the entry in the store and fills the marker's
// "id".
std::string deletionKey(std::string_view collection, std::string_view recordId)
{
    std::string key;
    key.reserve(collection.size() + 1 + recordId.size());
    key.append(collection).append(1, '/').append(recordId);
    return key;
}

std::optional<DeletionMarker> readDeletionMarker(simdjson::dom::element marker)
{
    std::string_view id, collection, recordId;
    // The order counts: the last two tests use the texts the first three have filled in. A marker
    // with id "jobs/a1" but recordId "a2" is refused.
    if (marker["id"].get(id) != simdjson::SUCCESS ||
        marker["collection"].get(collection) != simdjson::SUCCESS ||
        marker["recordId"].get(recordId) != simdjson::SUCCESS ||
        !isMarkedCollection(collection) || id != deletionKey(collection, recordId))
        return std::nullopt;
    simdjson::dom::element at;
    if (marker["deletedAt"].get(at) != simdjson::SUCCESS)
        return std::nullopt;
    const auto deletedAt = sync::parseTime(at);
    if (!deletedAt)
        return std::nullopt;
    // The views point into the parser's document, so the result takes its own copies.
    return DeletionMarker{std::string(collection), std::string(recordId), *deletedAt};
}

std::optional<DeletionMarker> readDeletionMarker(std::string_view text)
{
    // One parser per thread reuses its buffers. Each parse invalidates the document before it, so
    // no element may be kept beyond this call.
    thread_local simdjson::dom::parser parser;
    simdjson::dom::element marker;
    // The last argument lets simdjson copy the text into a padded buffer, since a string_view
    // promises no readable bytes after its end.
    if (parser.parse(text.data(), text.size(), true).get(marker) != simdjson::SUCCESS)
        return std::nullopt;
    return readDeletionMarker(marker);
}

namespace {

std::string markerText(std::string_view collection, std::string_view id, const Stamp &deletedAt)
{
    const std::string at = deletedAt.toIso();
    Json marker = Json::object();
    marker["id"] = deletionKey(collection, id);
    marker["collection"] = collection;
    marker["recordId"] = id;
    marker["deletedAt"] = at;
    marker["updatedAt"] = at;
    return marker.dump();
}

void putMarker(StorageService &store, std::string_view collection, std::string_view id,
               const Stamp &deletedAt)
{
    store.writeMany(kDeletions,
                    {{deletionKey(collection, id), markerText(collection, id, deletedAt)}});
}

} // namespace

void removeRecord(StorageService &store, std::string_view collection, std::string_view id,
                  const Clock &clock)
{
    removeRecords(store, collection, {std::string(id)}, clock);
}

void removeRecords(StorageService &store, std::string_view collection,
                   const std::vector<std::string> &ids, const Clock &clock)
{
    // With no ids the store is not written to at all.
    if (ids.empty())
        return;
    std::vector<storage::BoxWrite> markers, removals;
    for (const std::string &id : ids) {
        // The current time serves for an id that has no stored record or no readable stamp.
        // Otherwise the record's own stamp goes into the marker's time along with the clock.
        Stamp deletedAt = Stamp::nowLocal(clock);
        if (const storage::BoxEntry *entry = store.boxFor(collection).find(id))
            if (const auto stamp = sync::storedRecordStamp(entry->value()))
                deletedAt = Stamp::editedAfter(Stamp(*stamp, false), clock);
        markers.push_back({deletionKey(collection, id), markerText(collection, id, deletedAt)});
        removals.push_back({id, std::nullopt});
    }
    // Two separate batches, markers first: if the second fails, the records are still there and
    // can be removed again. The other way round, a failure could lose records without a trace.
    store.writeMany(kDeletions, std::move(markers));
    store.writeMany(collection, std::move(removals));
}

void rememberRemovedPayment(StorageService &store, std::string_view paymentId, const Clock &clock)
{
    // Only the marker is written; taking the payment out of its record is left to the caller.
    putMarker(store, kRemovedPayments, paymentId, Stamp::nowLocal(clock));
}

std::size_t dropExpiredDeletionMarkers(StorageService &store, const Clock &clock)
{
    const std::int64_t oldest = clock.nowMicros() - kDeletionMarkerLifetimeMicros;
    std::vector<storage::BoxWrite> drops;
    for (const auto &[key, entry] : store.boxFor(kDeletions).entries()) {
        const auto stamp = sync::storedRecordStamp(entry.value());
        // A marker exactly at the limit stays. One without a readable stamp is dropped too, since
        // its age could never be told.
        if (!stamp || *stamp < oldest)
            drops.push_back({key, std::nullopt});
    }
    // Counted before the move, which leaves drops in an unspecified state.
    const std::size_t count = drops.size();
    if (count > 0)
        store.writeMany(kDeletions, std::move(drops));
    return count;
}

} // namespace scrubline
