// Deletions that reach the other computers. Deleting a record leaves a dated marker in the
// "deletions" collection, which travels in the export file like any record. A marker removes
// the record wherever that record is not newer than the deletion; a later edit made elsewhere
// wins over an older deletion. Markers are dropped 90 days after the deletion.
//
// A marker: {"id": "<collection>/<record id>", "collection", "recordId", "deletedAt",
// "updatedAt"}; both stamps are the deletion's (local stamps, as records carry).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/storage/storage_service.h"
#include "core/time/clock.h"

namespace simdjson::dom {
class element;
}

namespace scrubline {

inline constexpr std::string_view kDeletions = "deletions";
// Markers of payments removed from an invoice ("payments/<payment id>"): there is no payments
// collection; the markers keep a removed payment from coming back with an older copy of its
// invoice (billing::mergePayments).
inline constexpr std::string_view kRemovedPayments = "payments";
inline constexpr std::int64_t kDeletionMarkerLifetimeMicros =
    std::int64_t(90) * 24 * 3600 * 1000000;

// "clients/3f2a…": the marker's key and "id".
std::string deletionKey(std::string_view collection, std::string_view recordId);

struct DeletionMarker
{
    std::string collection;
    std::string recordId;
    std::int64_t deletedAtMicros = 0;
};

// A marker as this program or another device wrote it; none when a member is missing, of the
// wrong type, names neither a business collection nor kRemovedPayments, or its "id" is not the
// key of the others.
std::optional<DeletionMarker> readDeletionMarker(simdjson::dom::element marker);
std::optional<DeletionMarker> readDeletionMarker(std::string_view text);

// Removes the record and keeps its marker (written first: a deletion that was shown as done is
// never lost). The deletion is dated after the record's own stamp even when that stamp comes
// from a computer whose clock runs ahead, so that it wins over the version it deletes.
void removeRecord(StorageService &store, std::string_view collection, std::string_view id,
                  const Clock &clock);

// The same for several records of one collection: the markers in one write, then the records.
void removeRecords(StorageService &store, std::string_view collection,
                   const std::vector<std::string> &ids, const Clock &clock);

// Keeps a marker for a payment taken off its invoice (the invoice is written by the caller).
void rememberRemovedPayment(StorageService &store, std::string_view paymentId, const Clock &clock);

// Drops the markers older than kDeletionMarkerLifetimeMicros; one write. Returns how many.
std::size_t dropExpiredDeletionMarkers(StorageService &store, const Clock &clock);

} // namespace scrubline
