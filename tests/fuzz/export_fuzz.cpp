// Another device's export file, planned against a small store as an import does. Whatever the
// plan would write must be what this device can read back: a key the store takes, a text its
// record type reads (the check was made on the parsed file, the store keeps the compact text),
// its own id as the key, and a merge stamp the stored text gives again (else the next import
// decides differently).
#include <limits>

#include <simdjson.h>

#include "core/storage/box_format.h"
#include "core/storage/storage_service.h"
#include "core/storage/untrusted_input.h"
#include "fuzz_support.h"
#include "models/models.h"
#include "models/service_catalog.h"
#include "services/sync/sync_exchange.h"

using namespace scrubline;

namespace {

StorageService &store()
{
    static StorageService *s = [] {
        auto *service = new StorageService(fuzz::scratch("export"), [](std::string_view) {});
        service->init();
        // Local copies for the file's records to be compared with, one older and one newer.
        service->putMany(
            "clients",
            {{"c1", R"({"id":"c1","name":"Ann","updatedAt":"2025-03-05T14:07:09.123"})"}});
        service->putMany(
            "jobs",
            {{"j1", R"({"id":"j1","createdAt":"2025-03-05T14:07:09.123Z","updatedAt":null})"}});
        service->putMany("notes", {{"n1", R"({"id":"n1","updatedAt":"2031-01-01T00:00:00.000"})"}});
        // An invoice with a payment of its own, and a payment removed here: a file's version
        // of "i1" is merged with it payment by payment.
        service->putMany("invoices", {{"i1", R"({"id":"i1","invoiceNumber":"INV-2025-000001","clientId":"c1","jobId":null,"lineItems":[],"subtotal":100.0,"tax":5.5,"total":105.5,"status":"partiallyPaid","dueDate":"2025-04-04T14:07:09.123","paidAt":null,"sentAt":null,"notes":null,"payments":[{"id":"p1","invoiceId":"i1","amount":50.0,"paymentMethod":"cash","transactionId":null,"notes":null,"receivedAt":"2025-03-06T10:00:00.000","createdBy":"Desk"}],"createdAt":"2025-03-05T14:07:09.123","updatedAt":"2025-03-06T10:00:00.000"})"}});
        service->putMany("deletions",
                         {{"payments/p2",
                           R"({"id":"payments/p2","collection":"payments","recordId":"p2","deletedAt":"2025-03-06T11:00:00.000","updatedAt":"2025-03-06T11:00:00.000"})"}});
        return service;
    }();
    return *s;
}

// The id the record type reads from the text; none for "notes", which has no type.
std::optional<std::string> readPlanned(std::string_view collection, const std::string &text)
{
    if (collection == "clients")
        return Client::fromJsonText(text).id;
    if (collection == "properties")
        return Property::fromJsonText(text).id;
    if (collection == "jobs")
        return Job::fromJsonText(text).id;
    if (collection == "invoices")
        return Invoice::fromJsonText(text).id;
    if (collection == "cleaners")
        return Cleaner::fromJsonText(text).id;
    if (collection == "service_catalog")
        return CatalogService::fromJsonText(text).id;
    return std::nullopt;
}

} // namespace

SCRUBLINE_FUZZ_TARGET(export)
{
    StorageService &local = store();
    // The nesting limit runImport parses with.
    static simdjson::dom::parser parser = [] {
        simdjson::dom::parser p;
        if (p.allocate(1 << 16, kMaxJsonDepth) != simdjson::SUCCESS)
            std::abort();
        return p;
    }();
    const simdjson::padded_string padded(reinterpret_cast<const char *>(data), size);
    simdjson::dom::element root;
    if (parser.parse(padded).get(root) != simdjson::SUCCESS || !root.is_object())
        return 0; // runImport skips such a file

    // A clock far ahead: no record is held back for its stamp here.
    const sync::MergePlan plan = sync::planMerge(
        local, root, std::numeric_limits<std::int64_t>::max() - sync::kMaxStampAheadMicros);
    for (std::size_t c = 0; c < sync::kCollections.size(); ++c) {
        const std::string_view collection = sync::kCollections[c];
        for (const sync::PlannedWrite &w : plan.writes[c]) {
            const std::string where = std::string(collection) + " \"" + w.id + "\": ";
            if (w.id.size() > storage::format::kMaxKeyLength)
                fuzz::fail("export", where + "an id longer than a store key");
            std::optional<std::string> id;
            try {
                id = readPlanned(collection, w.text);
            } catch (const std::exception &e) {
                fuzz::fail("export", where + "planned text does not read back: " + e.what() +
                                         "\n  text: " + w.text);
            }
            if (id && *id != w.id)
                fuzz::fail("export",
                           where + "stored under another key than its id \"" + *id + "\"");
            if (sync::storedRecordStamp(w.text) != w.stamp)
                fuzz::fail("export",
                           where + "the stored text gives another merge stamp: " + w.text);
        }
    }
    return 0;
}
