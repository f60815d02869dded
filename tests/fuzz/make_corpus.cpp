// Writes the seed corpus of every fuzz target with the app's own writers: a tiny generated
// business, its box files, record texts, export file and backup, and a manifest.
//   fuzz_corpus <corpus folder>   (scripts/fuzz --seed)
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/storage/box.h"
#include "core/storage/box_format.h"
#include "core/storage/storage_service.h"
#include "data_generator.h"
#include "services/backup_service.h"
#include "services/sync/sync_exchange.h"
#include "services/sync/sync_files.h"
#include "services/sync/sync_manifest.h"

using namespace scrubline;
namespace fs = std::filesystem;

namespace {

fs::path g_out;

void put(const std::string &target, const std::string &name, std::string_view bytes)
{
    fs::create_directories(g_out / target);
    sync::writeFileAtomically(g_out / target / name, bytes);
}

std::string firstRecord(const StorageService &store, std::string_view collection)
{
    return std::string(store.boxFor(collection).entries().begin()->second.value());
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_corpus <corpus folder>\n");
        return 2;
    }
    g_out = argv[1];
    const fs::path work = fs::temp_directory_path() / "scrubline-fuzz-corpus";
    fs::remove_all(work);
    {
        StorageService store(work / "store", [](std::string_view) {});
        store.init();
        generateBusiness(store, 1, 7);
        store.setSettings({{"theme", "dark"}, {"sync_device_id", "dev-a"}});

        // Box files as the store writes them, and a box with replaced and deleted keys.
        for (const char *name : {"clients", "cleaners", "settings"})
            put("box", std::string(name) + ".box",
                sync::readWholeFile(work / "store" / (std::string(name) + ".box")));
        {
            auto box = storage::Box::open(work / "boxes", "notes", [](std::string_view) {});
            box->put("a", R"({"id":"a","text":"first"})");
            box->put("b", R"({"id":"b"})");
            box->put("a", R"({"id":"a","text":"second"})");
            box->remove("b");
        }
        const std::string edited = sync::readWholeFile(work / "boxes" / "notes.box");
        put("box", "edited.box", edited);
        put("box", "torn_tail.box", edited.substr(0, edited.size() - 5));
        // A frame under a uint32 key, which older files hold: length, type 0, key, value, CRC.
        std::string uintFrame;
        const std::string_view value = R"({"id":"7"})";
        storage::format::putUint32(uintFrame, std::uint32_t(4 + 1 + 4 + 1 + 4 + value.size() + 4));
        uintFrame += '\0';
        storage::format::putUint32(uintFrame, 7);
        uintFrame += char(storage::format::kValueTypeText);
        storage::format::putUint32(uintFrame, std::uint32_t(value.size()));
        uintFrame += value;
        storage::format::putUint32(uintFrame,
                                   storage::format::crc32(uintFrame.data(), uintFrame.size()));
        put("box", "uint_key.box", uintFrame);

        // One record of each type, as stored.
        for (std::string_view c : StorageService::kRecordCollections)
            if (c != "notes")
                put("records", std::string(c) + ".json", firstRecord(store, c));

        // Jobs as written, and as another program might write them (spaces, escapes).
        int n = 0;
        for (const auto &[id, e] : store.boxFor("jobs").entries())
            if (n < 4)
                put("job_diff", "job" + std::to_string(n++) + ".json", e.value());
        const Json job = Json::parse(firstRecord(store, "jobs"));
        put("job_diff", "job_indented.json", job.dump(2));
        Json escaped = job;
        escaped["clientNotes"] = "Gate code \"4471\"\n\u00e9t\u00e9 \xf0\x9f\xa7\xb9";
        put("job_diff", "job_escapes.json", escaped.dump());

        // Stamps in the forms the reader takes, and a stored record whose tail holds one.
        const char *stamps[] = {"2025-03-05T14:07:09.123",
                                "2025-03-05T14:07:09.123456Z",
                                "2025-03-05",
                                "20250305T140709",
                                "2025-064",
                                "2025-W10-3T14:07",
                                "2025-03-05 14:07:09.123456789-05:00",
                                "+012025-03-05T14:07+0530"};
        n = 0;
        for (const char *s : stamps)
            put("stamp", "stamp" + std::to_string(n++) + ".txt", s);
        put("stamp", "record.json", firstRecord(store, "clients"));

        // A small export file: one record of each collection; the ids of the fuzz target's
        // store ("c1", "j1", "n1") so that records meet local copies.
        {
            StorageService small(work / "small", [](std::string_view) {});
            small.init();
            for (std::string_view c : StorageService::kRecordCollections)
                if (c != "notes")
                    small.putMany(
                        c, {{store.boxFor(c).entries().begin()->first, firstRecord(store, c)}});
            small.putMany(
                "notes",
                {{"n1",
                  R"({"id":"n1","text":"Call back","updatedAt":"2025-03-05T14:07:09.123"})"}});
            put("export", "scrubline_small.json",
                sync::buildExportText(small, "dev-b", "Laptop", "2025-03-05T19:07:09.123Z"));
            Json client = Json::parse(firstRecord(store, "clients"));
            client["id"] = "c1";
            client["updatedAt"] = "2026-01-01T00:00:00.000";
            Json j1 = Json::parse(firstRecord(store, "jobs"));
            j1["id"] = "j1";
            Json file = {{"deviceId", "dev-b"},
                         {"deviceName", "Laptop"},
                         {"exportedAt", "2025-03-05T19:07:09.123Z"},
                         {"version", "1.0.8"},
                         {"clients", Json::array({client})},
                         {"jobs", Json::array({j1})}};
            put("export", "scrubline_known_ids.json", file.dump(2));
            // The fuzz target's invoice "i1", newer, with a payment removed there ("p2") and
            // one of its own: the merge of payments meets its local copy.
            put("export", "invoice_payments.json", R"({
  "deviceId": "dev-b",
  "deviceName": "Laptop",
  "exportedAt": "2025-03-07T19:07:09.123Z",
  "version": "1.0.8",
  "invoices": [
    {
      "id": "i1",
      "invoiceNumber": "INV-2025-000001",
      "clientId": "c1",
      "jobId": null,
      "lineItems": [],
      "subtotal": 100.0,
      "tax": 5.5,
      "total": 105.5,
      "status": "partiallyPaid",
      "dueDate": "2025-04-04T14:07:09.123",
      "paidAt": null,
      "sentAt": "2025-03-06T09:00:00.000",
      "notes": null,
      "payments": [
        {
          "id": "p2",
          "invoiceId": "i1",
          "amount": 20.0,
          "paymentMethod": "check",
          "transactionId": "1042",
          "notes": null,
          "receivedAt": "2025-03-06T10:30:00.000",
          "createdBy": "Laptop"
        },
        {
          "id": "p3",
          "invoiceId": "i1",
          "amount": 35.5,
          "paymentMethod": "zelle",
          "transactionId": null,
          "notes": null,
          "receivedAt": "2025-03-07T08:00:00.000",
          "createdBy": "Laptop"
        }
      ],
      "createdAt": "2025-03-05T14:07:09.123",
      "updatedAt": "2025-03-07T09:00:00.000"
    }
  ],
  "deletions": [
    {
      "id": "payments/p4",
      "collection": "payments",
      "recordId": "p4",
      "deletedAt": "2025-03-07T09:00:00.000",
      "updatedAt": "2025-03-07T09:00:00.000"
    }
  ]
})");

            BackupService backup(small);
            small.setSetting("theme", "dark");
            small.setSetting("sync_device_id", "dev-a");
            put("backup", "small.json", backup.exportToJson());
        }
        put("backup", "empty_lists.json",
            R"({"clients":[],"notes":[{"id":"n1"}],"settings":{"a":"1","calendar_id":"x"},"exportedAt":"2025-03-05T14:07:09.123","appVersion":"1.0.8"})");

        // Manifests: a new group, one with a pending device, and one with a conflict copy
        // after a NUL byte.
        Json manifest = sync::newManifest("dev-a", "Office PC", "2025-03-05T14:07:09.123Z");
        put("manifest", "new.json", manifest.dump(2));
        sync::registerDevice(manifest, "dev-b", "Laptop", "2025-03-06T09:00:00.000Z");
        put("manifest", "pending.json", manifest.dump(2));
        Json other = manifest;
        sync::approveDevice(other, "dev-b", "2025-03-07T09:00:00.000Z");
        sync::registerDevice(other, "dev-c", "Tablet", "2025-03-07T10:00:00.000Z");
        put("manifest", "conflict.json", manifest.dump(2) + std::string(1, '\0') + other.dump(2));
    }
    fs::remove_all(work);

    // The changelog and the update answer come from other programs: by hand.
    put("changelog", "entries.json", R"([
  {"action": "create", "recordType": "client", "recordId": "3f2a9c1e-77", "deviceName": "Office PC",
   "timestamp": "2025-03-05T14:07:09.123Z", "changes": {}},
  {"action": "update", "recordType": "job", "recordId": "j1", "deviceName": "Laptop",
   "timestamp": "2025-03-05T14:09:00Z",
   "changes": {"status": {"from": "scheduled", "to": "completed"}, "estimatedHours": 2.5,
               "notes": null, "tags": ["a", "b"], "count": 3}},
  {"action": "delete", "recordType": "invoice", "recordId": "i9", "timestamp": "not a time"}
])");
    put("changelog", "empty.json", "[]");
    put("changelog", "not_a_list.json", R"({"action":"create"})");
    put("update", "offer.txt",
        "application/json; charset=utf-8\n"
        R"({"update_available":true,"latest_version":"1.1.0","download_url":"https://updates.quillfen.com/scrubline-1.1.0.exe","release_notes":"Faster sync.\nFixes.","release_date":"2025-03-05"})");
    put("update", "none.txt", "application/json\n{\"update_available\":false}");
    put("update", "latin1.txt",
        "text/plain; "
        "charset=\"ISO-8859-1\"\n{\"update_available\":true,\"release_notes\":\"Caf\xe9\","
        "\"download_url\":null}");
    put("update", "ascii_bad_url.txt",
        "application/json;charset=us-ascii\n{\"update_available\":true,\"download_url\":\"file:///"
        "etc/passwd\"}");

    // Nested far deeper than any of our formats, inside the members each reader copies or
    // prints: the readers must refuse them before they overflow the stack.
    const auto deep = [](std::size_t levels) {
        return std::string(levels, '[') + std::string(levels, ']');
    };
    const std::string deepest = deep(100000);
    put("manifest", "deep_device_name.json",
        R"({"createdBy":"a","adminDevices":["a"],"devices":{"a":{"name":)" + deepest + R"(}}})");
    put("manifest", "deep_conflict_copy.json",
        R"({"createdBy":"a","adminDevices":["a"],"devices":{"a":{"name":"A"}}})" +
            std::string(1, '\0') + R"({"createdBy":"a","devices":{"b":{"name":"B","os":)" +
            deepest + R"(}}})");
    put("changelog", "deep_entry.json", R"([{"action":"update","changes":)" + deepest + "}]");
    put("backup", "deep_record.json", R"({"clients":[{"id":"c1","tags":)" + deepest + "}]}");
    put("export", "deep_record.json",
        R"({"deviceId":"dev-b","clients":[{"id":"c1","updatedAt":"2030-01-01T00:00:00.000","tags":)" +
            deepest + "}]}");
    put("update", "deep.txt", "application/json\n{\"release_notes\":" + deepest + "}");
    std::printf("corpus written to %s\n", g_out.c_str());
    return 0;
}
