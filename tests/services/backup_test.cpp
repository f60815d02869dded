// Backup export and import over real stores in temp folders, with a FixedClock.
// TZ=America/New_York.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "core/storage/storage_service.h"
#include "services/backup_service.h"
#include "services/client_service.h"
#include "services/demo_data_service.h"
#include "services/job_service.h"
#include "services/service_catalog_service.h"
#include "support/temp_dir.h"

using namespace scrubline;

namespace {

// 2025-03-05T14:07:09.123 local (EST).
constexpr std::int64_t kStart = 1741201629123000;

// Binary mode keeps the bytes as they are on disk, so a test can compare a whole file exactly. A
// file that cannot be opened gives "" instead of an error, which then shows up as a failed
// comparison or parse in the caller.
std::string readText(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Replaces what the file held. The stream is a local, so its destructor has flushed and closed the
// file by the time the function returns, and the caller can read or import it at once.
void writeText(const std::filesystem::path &file, std::string_view text)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

// Everything a store holds: every collection's stored texts by key, and the settings.
using Contents = std::map<std::string, std::map<std::string, std::string>>;

// Reads the boxes themselves, not the services, so two stores compare by stored text: 2.0 and 2
// count as different. A collection gets its entry with its first record, so an empty one is
// missing from the result; at() throws for it and tests ask count() where that can happen.
Contents contentsOf(const StorageService &storage)
{
    Contents out;
    for (std::string_view name : StorageService::kRecordCollections)
        for (const auto &[key, entry] : storage.boxFor(name).entries())
            out[std::string(name)][key] = std::string(entry.value());
    for (const auto &[key, value] : storage.getAllSettings())
        out["settings"][key] = value;
    return out;
}

// The collections whose contents differ ("" when none): a whole store is too long to print.
std::string differences(const Contents &a, const Contents &b)
{
    std::string out;
    std::set<std::string> names;
    for (const auto &[name, records] : a)
        names.insert(name);
    for (const auto &[name, records] : b)
        names.insert(name);
    // The set holds the names of both sides once and in order, so a collection found on one side
    // alone is compared too. With jobs and notes changed the result is "jobs, notes".
    for (const std::string &name : names) {
        const auto x = a.find(name);
        const auto y = b.find(name);
        // A missing collection and an empty one count as the same, since contentsOf() leaves empty
        // collections out while operator[] on a Contents adds empty ones. Otherwise the texts must
        // match key by key.
        const bool same = (x == a.end() || x->second.empty())
                              ? (y == b.end() || y->second.empty())
                              : (y != b.end() && x->second == y->second);
        if (!same)
            out += (out.empty() ? "" : ", ") + name;
    }
    return out;
}

// The sizes of the box files: an import that changes nothing writes nothing.
std::map<std::string, std::uintmax_t> boxSizes(const std::filesystem::path &dir)
{
    // Complements contentsOf(), which cannot see a write that ends in the same values. The sizes
    // are keyed by file name; other files in the folder, such as an exported backup, are skipped.
    std::map<std::string, std::uintmax_t> out;
    for (const auto &e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ".box")
            out[e.path().filename().string()] = e.file_size();
    return out;
}

// A started store in its own temp folder. Two of them in one test share nothing, so one can stand
// for another computer. The callback handed to StorageService drops the text it receives.
class Store
{
public:
    Store() : storage(std::make_unique<StorageService>(dir.path(), [](std::string_view) {}))
    {
        storage->init();
    }
    // Must stay declared before storage: members are built in this order and destroyed in reverse,
    // so the folder's path is ready when the store is built, and the store is gone before the
    // TempDir is.
    TempDir dir;
    std::unique_ptr<StorageService> storage;
};

// gtest builds a new fixture for each test, so both stores start without another test's records.
// Tests mostly export from a and use b as the second device; the services they create share the
// one clock.
class Backup : public ::testing::Test
{
protected:
    // A demo business plus what the demo leaves out: a cleaner, a note (no record type, texts
    // outside ASCII), this device's sync and calendar settings, and the catalog.
    void fillSource()
    {
        // load() replaces what the store held, so it has to run before the cleaner and the note
        // are added. Together they make 52 records: 15 clients, 15 properties, 15 jobs, 5
        // invoices, 1 note and 1 cleaner.
        DemoDataService(*a.storage, clock).load();
        Cleaner cleaner;
        cleaner.id = "c0ffee00-0000-4000-8000-000000000001";
        cleaner.userId = "u1";
        cleaner.firstName = "Zoë";
        cleaner.lastName = "Lindqvist";
        cleaner.hourlyRate = 23.5;
        cleaner.availability.push_back({"av1", 2, "08:00", "16:00", true});
        a.storage->put("cleaners", cleaner.id, cleaner.toJson());
        // The fraction in 2.0, the nested null and the accented text are there because the round
        // trip compares stored texts: a number rewritten as 2 or a dropped null would make the
        // notes differ.
        a.storage->put("notes", "n1",
                       Json::parse(R"({"id":"n1","text":"Key under the mat — café","n":2.0,)"
                                   R"("tags":["a",{"x":null}]})"));
        // These four keys belong to the device. They are set here so that an import into another
        // store can show that they stay behind.
        a.storage->setSetting("sync_device_id", "device-a");
        a.storage->setSetting("sync_directory", "/shares/a");
        a.storage->setSetting("sync_enabled", "true");
        a.storage->setSetting("calendar_id", "cal-a");
    }

    // Writes into the store's own folder, the default when BackupService gets no folder argument,
    // and returns the path of the new file. The service is a temporary; the file stays until the
    // store's folder goes.
    std::filesystem::path exportFrom(Store &store)
    {
        BackupService service(*store.storage, clock);
        return service.exportToFile();
    }

    // Time stands still unless a test calls advance(), which makes the file name and exportedAt
    // predictable and lets two exports of the same data be equal.
    FixedClock clock{kStart};
    Store a;
    Store b;
};

// ---- export ----

TEST_F(Backup, ExportWritesTheMembersInOrderIndentedByTwoBlanks)
{
    // Stored out of key order, with member order and a 2.0 the export must keep as stored.
    a.storage->put("notes", "b", Json::parse(R"({"id":"b","z":1,"a":2.0})"));
    // Written after "b" but expected before it: records come out by key, while the members inside
    // a record keep their stored order, "z" before "a".
    a.storage->put("notes", "a", Json::parse(R"({"id":"a"})"));
    a.storage->setSetting("taxRate", "0.055");
    // The catalog has a record, yet the expected text has no "service_catalog" member: a backup
    // leaves the catalog out.
    a.storage->put("service_catalog", "s", Json::parse(R"({"id":"s"})"));

    const std::filesystem::path path = exportFrom(a);

    // The name is the clock's local time cut to seconds, with dashes for the colons: 14:07:09.123
    // becomes 14-07-09.
    EXPECT_EQ(path, a.dir.path() / "Scrubline-backup-2025-03-05T14-07-09.json");
    // Comparing the whole text fixes the order of the members, the empty lists written for
    // collections without records, and the end of the file right after the last brace, with no
    // line break.
    EXPECT_EQ(readText(path), R"({
  "clients": [],
  "properties": [],
  "jobs": [],
  "invoices": [],
  "notes": [
    {
      "id": "a"
    },
    {
      "id": "b",
      "z": 1,
      "a": 2.0
    }
  ],
  "cleaners": [],
  "settings": {
    "taxRate": "0.055"
  },
  "exportedAt": "2025-03-05T14:07:09.123",
  "appVersion": "1.0.8"
})");
    // Only the backup and the boxes' own files: no temporary file is left behind.
    for (const auto &e : std::filesystem::directory_iterator(a.dir.path()))
        EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
}

TEST_F(Backup, ExportReplacesAFileOfTheSameNameAndReportsItsPath)
{
    // The name the export will choose for this second, so it meets a file that is already there.
    const auto path = a.dir.path() / "Scrubline-backup-2025-03-05T14-07-09.json";
    writeText(path, "old bytes that are longer than nothing at all");
    clock.advance(456); // microseconds do not reach the file name

    const BackupExportResult result = BackupService(*a.storage, clock).exportBackup();

    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(result.path, path);
    EXPECT_EQ(result.message, "Exported to " + path.string());
    // 123000 + 456 microseconds give .123456. The stamp prints six digits here and three when the
    // microseconds end in 000, as in the test above. Old bytes left before or after the new text
    // would make the parse throw.
    EXPECT_EQ(Json::parse(readText(path))["exportedAt"], "2025-03-05T14:07:09.123456");
}

TEST_F(Backup, ExportIntoAMissingFolderFailsWithAMessage)
{
    // The third argument is the folder to export to. Nobody creates it, and the export must report
    // that through the result instead of creating it or letting an exception out.
    const BackupExportResult result =
        BackupService(*a.storage, clock, a.dir.path() / "gone").exportBackup();
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.path.empty());
    // rfind with position 0 can match at the very start alone, so this is a "begins with" test.
    EXPECT_EQ(result.message.rfind("Export failed: ", 0), 0u) << result.message;
    EXPECT_NE(result.message.find("gone"), std::string::npos) << result.message;
}

// ---- round trip ----

TEST_F(Backup, RoundTripIntoAnotherStoreGivesIdenticalCollections)
{
    fillSource();
    // The target gets an identity and a catalog of its own before the import, so the checks below
    // can tell "kept" from "never there".
    b.storage->setSetting("sync_device_id", "device-b");
    ServiceCatalogService(*b.storage, clock).seedDefaults();
    const auto catalogBefore = contentsOf(*b.storage).at("service_catalog");
    const auto path = exportFrom(a);

    const BackupImportResult result = BackupService(*b.storage, clock).importBackup(path);

    ASSERT_TRUE(result.ok) << result.message;
    // Reading the source after the import is fine, because the import wrote to b alone.
    const Contents before = contentsOf(*a.storage);
    const Contents after = contentsOf(*b.storage);
    std::size_t records = 0;
    for (std::string_view name : BackupService::kCollections) {
        using Records = std::map<std::string, std::string>;
        const std::string key(name);
        // A collection without records has no entry in Contents, so both sides fall back to an
        // empty map instead of letting at() throw.
        const Records expected = before.count(key) ? before.at(key) : Records{};
        EXPECT_EQ(after.count(key) ? after.at(key) : Records{}, expected) << name;
        records += expected.size();
    }
    // Clients, properties, jobs, invoices, notes and cleaners, 52 in all. Settings are not part of
    // the count.
    EXPECT_EQ(records, 15u + 15u + 15u + 5u + 1u + 1u);
    EXPECT_EQ(result.count, records);
    EXPECT_EQ(result.message,
              "Imported 52 records. This device's sync and calendar settings were kept.");
    // Business settings travel; this device's identity and its catalog stay its own.
    Contents::mapped_type settings = after.at("settings");
    // settings is a copy that is not const, so operator[] gives "" for a missing key and the check
    // fails with a readable value instead of an exception.
    EXPECT_EQ(settings["businessName"], "Tessaly Cleaning Co.");
    EXPECT_EQ(settings["taxRate"], "0.055");
    EXPECT_EQ(settings["sync_device_id"], "device-b");
    // The source had this key and the target did not: a device key from the file is not added even
    // where there is nothing to protect.
    EXPECT_EQ(settings.count("sync_directory"), 0u);
    EXPECT_EQ(settings.count("sync_enabled"), 0u);
    EXPECT_EQ(settings.count("calendar_id"), 0u);
    EXPECT_EQ(after.at("service_catalog"), catalogBefore);
    // The imported records read through their services.
    EXPECT_EQ(JobService(*b.storage, clock).getAll().size(), 15u);
}

TEST_F(Backup, ImportReplacesCollectionsOfTheSameStoreAndServicesSeeIt)
{
    fillSource();
    const Contents original = contentsOf(*a.storage);
    const auto path = exportFrom(a);
    // Both services are created and read before the import and used again after it. They must
    // notice that the records under them were replaced; new service objects would not test that.
    ClientService clients(*a.storage, clock);
    JobService jobs(*a.storage, clock);
    ASSERT_EQ(clients.getAll().size(), 15u); // the services' caches are warm
    ASSERT_EQ(jobs.getAll().size(), 15u);
    // Changes after the backup: a client gone, a job added, one changed, a setting changed.
    clients.remove(clients.getAll().front()->id);
    // getAll() is asked again here because the client that was first has just been removed.
    const Job added = jobs.create({.clientId = clients.getAll().front()->id,
                                   .propertyId = "p",
                                   .serviceType = ServiceType::custom,
                                   .scheduledDate = Stamp(),
                                   .scheduledTime = "x",
                                   .estimatedHours = 1.0});
    jobs.updateStatus(jobs.getAll().back()->id, JobStatus::cancelled);
    a.storage->setSetting("businessName", "Renamed");

    const BackupImportResult result = BackupService(*a.storage, clock).importBackup(path);

    ASSERT_TRUE(result.ok) << result.message;
    // Covers the settings too: the removed client is back, the added job is gone and businessName
    // has its old value again.
    EXPECT_EQ(differences(contentsOf(*a.storage), original), "");
    EXPECT_EQ(clients.getAll().size(), 15u);
    EXPECT_EQ(jobs.getAll().size(), 15u);
    EXPECT_FALSE(jobs.getById(added.id).has_value());
    for (const auto &job : jobs.getAll())
        EXPECT_NE(job->status, JobStatus::cancelled);
}

// The slow parts of both directions run on a worker thread; only snapshot() and apply() touch
// the store.
TEST_F(Backup, EncodingWritingReadingAndCheckingRunOnAWorkerThread)
{
    fillSource();
    BackupService source(*a.storage, clock);
    // Taken on the test's thread, since it reads the store. The worker then needs nothing but this
    // copy and the folder's path.
    const BackupService::Snapshot snapshot = source.snapshot();
    std::filesystem::path path;
    std::optional<CheckedBackup> checked;
    // The four calls are static and get their data as arguments. The lambda captures by reference,
    // so snapshot, path and checked must outlive the thread.
    std::thread worker([&] {
        path = BackupService::writeFile(a.dir.path(), BackupService::encode(snapshot));
        checked = BackupService::check(BackupService::readFile(path));
    });
    // path and checked may be read only after the join, which waits for the worker and makes its
    // writes visible here.
    worker.join();
    ASSERT_TRUE(checked.has_value());
    // apply() takes over the checked records, so checked must not be used after the move.
    EXPECT_EQ(BackupService(*b.storage, clock).apply(std::move(*checked)), 52u);
    EXPECT_EQ(contentsOf(*b.storage).at("jobs"), contentsOf(*a.storage).at("jobs"));
    // Both ways of exporting give the same text, exportedAt included, because the clock has not
    // moved.
    EXPECT_EQ(readText(path), source.exportToJson());
}

// ---- partial backups and settings ----

TEST_F(Backup, ImportTouchesOnlyTheCollectionsTheFileNames)
{
    fillSource();
    const Contents before = contentsOf(*a.storage);
    // The file names two collections: jobs gets one record below and clients stays an empty list.
    // An empty list means "no records", while a missing member means "leave alone".
    Json file = {{"jobs", Json::array()}, {"clients", Json::array()}};
    Job job;
    job.id = "j1";
    job.jobNumber = "JOB-2025-1";
    file["jobs"].push_back(job.toJson());

    const std::size_t count = BackupService(*a.storage, clock).importFromJson(file.dump());

    // Counts the records taken from the file, not the clients and jobs that the import removed.
    EXPECT_EQ(count, 1u);
    Contents after = contentsOf(*a.storage);
    EXPECT_EQ(after["jobs"].size(), 1u);
    EXPECT_EQ(after["jobs"]["j1"], job.toJson().dump());
    EXPECT_EQ(after.count("clients"), 0u); // an empty array removes every client
    for (const char *untouched :
         {"properties", "invoices", "notes", "cleaners", "service_catalog", "settings"})
        EXPECT_EQ(after[untouched], before.at(untouched)) << untouched;
}

TEST_F(Backup, SettingsAreWrittenAsTextAndNullKeepsTheOldValue)
{
    a.storage->setSetting("keep", "old");
    a.storage->setSetting("businessName", "Old Name");
    // Each kind of value meets its rule: 0.055 becomes "0.055", true becomes "true", 3 becomes
    // "3", a text is taken as it is, and null is passed over.
    const Json file = Json::parse(R"({"settings": {"taxRate": 0.055, "flag": true, "count": 3,
        "keep": null, "businessName": "New Name", "sync_device_id": null}})");

    const std::size_t count = BackupService(*a.storage, clock).importFromJson(file.dump());

    EXPECT_EQ(count, 0u);
    const auto settings = a.storage->getAllSettings();
    // The exact map also shows that a null for a key the store lacks adds no entry: sync_device_id
    // is absent.
    EXPECT_EQ(settings, (std::map<std::string, std::string>{{"taxRate", "0.055"},
                                                            {"flag", "true"},
                                                            {"count", "3"},
                                                            {"keep", "old"},
                                                            {"businessName", "New Name"}}));
}

TEST_F(Backup, ThisDevicesSyncAndCalendarSettingsAreKept)
{
    a.storage->setSetting("sync_device_id", "mine");
    a.storage->setSetting("sync_directory", "/mine");
    a.storage->setSetting("calendar_id", "cal-mine");
    // Where this computer's own backups go, how many it keeps and when it made the last one.
    a.storage->setSetting("backup_folder", "/mine/backups");
    a.storage->setSetting("backup_last", "2025-03-05T14:07:09.123");
    const auto path = a.dir.path() / "other.json";
    // The file holds keys this store has and keys it lacks, such as backup_keep and
    // calendar_sync_enabled. Neither kind may come in; businessName is the one that does.
    writeText(path, R"({"settings": {"sync_device_id": "theirs", "sync_directory": "/theirs",
        "sync_enabled": "true", "calendar_sync_enabled": "true", "calendar_id": "cal-theirs",
        "backup_folder": "/theirs/backups", "backup_keep": "2",
        "backup_last": "2024-01-01T00:00:00.000", "businessName": "Theirs Co."}})");

    const BackupImportResult result = BackupService(*a.storage, clock).importBackup(path);

    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(result.message,
              "Imported 0 records. This device's sync and calendar settings were kept.");
    // Comparing the whole map catches an added key as well as an overwritten one.
    EXPECT_EQ(a.storage->getAllSettings(),
              (std::map<std::string, std::string>{{"backup_folder", "/mine/backups"},
                                                  {"backup_last", "2025-03-05T14:07:09.123"},
                                                  {"businessName", "Theirs Co."},
                                                  {"calendar_id", "cal-mine"},
                                                  {"sync_device_id", "mine"},
                                                  {"sync_directory", "/mine"}}));

    // A file without device settings says nothing about them.
    writeText(path, R"({"settings": {"businessName": "Ours"}})");
    EXPECT_EQ(BackupService(*a.storage, clock).importBackup(path).message, "Imported 0 records");
}

TEST(BackupCheck, AnIdOf255BytesIsTakenAndTheCatalogMemberIsIgnored)
{
    // 255 bytes is the longest id accepted; the table of bad backups below tries 256.
    const std::string id(255, 'x');
    // A text instead of a list would be an error for a collection that is imported. Here it
    // passes, because the member is not looked at.
    const CheckedBackup checked = BackupService::check(
        Json{{"notes", {{{"id", id}}}}, {"service_catalog", "anything"}}.dump());
    ASSERT_EQ(checked.collections.size(), 1u);
    EXPECT_EQ(checked.collections[0].name, "notes");
    EXPECT_EQ(checked.collections[0].records[0].first, id);
}

// ---- bad backups ----

struct BadBackup
{
    // Becomes the last part of the test's name, so it may hold letters and digits but no blanks or
    // dashes.
    const char *name;
    // Makes the file from a good backup of the demo store.
    std::function<std::string(Json)> make;
    const char *expected; // a part of the message that names what and where
};

// The backup comes by value, so the change works on a copy and the caller's object stays good.
std::string dumpWith(Json backup, const std::function<void(Json &)> &change)
{
    change(backup);
    return backup.dump(2);
}

// Messages count records from 1 while the changes index from 0: erasing the id of jobs[3] gives
// "record 4". In NotJson the stray brace follows two blanks, the nine characters of "clients" in
// quotes, a colon, a blank and a bracket, hence column 15.
const BadBackup kBadBackups[] = {
    {"ZeroBytes", [](Json) { return std::string(); }, "the file is empty"},
    {"Truncated",
     [](Json b) {
         // Half of a valid object always lacks its closing brace, so the text must be reported as
         // cut off and not as malformed.
         const std::string text = b.dump(2);
         return text.substr(0, text.size() / 2);
     },
     "the file ends before its JSON does"},
    {"NotJson", [](Json) { return std::string("{\n  \"clients\": [}\n"); },
     "not valid JSON at line 2, column 15"},
    {"TextAfterTheObject", [](Json b) { return b.dump() + "\n}"; },
     "the file is not valid JSON at line 2, column 1"},
    {"NumberTooLarge", [](Json b) { return b.dump().insert(1, R"("n":[1e999],)"); },
     "the file holds a number too large to read ('1e999')"},
    {"NotAnObject", [](Json b) { return Json::array({b}).dump(); },
     "the file holds a list, not a backup object"},
    {"CollectionNotAnArray",
     [](Json b) { return dumpWith(b, [](Json &j) {
                      j["properties"] = {{"id", "p"}};
                  }); },
     "\"properties\" is an object, not a list of records"},
    {"CollectionNull", [](Json b) { return dumpWith(b, [](Json &j) { j["cleaners"] = nullptr; }); },
     "\"cleaners\" is null, not a list of records"},
    {"RecordNotAnObject",
     [](Json b) { return dumpWith(b, [](Json &j) { j["notes"].push_back(7); }); },
     "\"notes\", record 2 is a number, not an object"},
    {"RecordWithoutId",
     [](Json b) { return dumpWith(b, [](Json &j) { j["jobs"][3].erase("id"); }); },
     "\"jobs\", record 4 has no text \"id\""},
    {"IdNotText", [](Json b) { return dumpWith(b, [](Json &j) { j["invoices"][0]["id"] = 12; }); },
     "\"invoices\", record 1 has no text \"id\""},
    {"IdOf256Bytes",
     [](Json b) {
         return dumpWith(b, [](Json &j) { j["clients"][14]["id"] = std::string(256, 'x'); });
     },
     "\"clients\", record 15 has an \"id\" longer than 255 bytes"},
    {"EmptyId", [](Json b) { return dumpWith(b, [](Json &j) { j["notes"][0]["id"] = ""; }); },
     "\"notes\", record 1 has an empty \"id\""},
    {"DuplicateId",
     [](Json b) {
         // Record 10 gets the id of record 3, and the later of the two is the one reported. The
         // expected text stops before the id, which the table does not know.
         return dumpWith(b, [](Json &j) { j["properties"][9]["id"] = j["properties"][2]["id"]; });
     },
     "\"properties\", record 10 (id "},
    {"UnreadableJob",
     [](Json b) { return dumpWith(b, [](Json &j) { j["jobs"][6]["estimatedHours"] = "two"; }); },
     "\"jobs\", record 7 (id "},
    {"BedroomsWithAFraction",
     [](Json b) { return dumpWith(b, [](Json &j) { j["properties"][0]["bedrooms"] = 3.0; }); },
     "\"properties\", record 1 (id "},
    // The last collection is bad: the ones before it must not have been replaced.
    {"UnreadableLastCollection",
     [](Json b) { return dumpWith(b, [](Json &j) { j["cleaners"][0].erase("createdAt"); }); },
     "\"cleaners\", record 1 (id c0ffee00-0000-4000-8000-000000000001) cannot be read"},
    {"SettingsNotAnObject",
     [](Json b) { return dumpWith(b, [](Json &j) { j["settings"] = Json::array({"a"}); }); },
     "\"settings\" is a list, not an object"},
};

// Joins the fixture with gtest's parameter interface: the test runs once for each row of the
// table, with new stores each time.
class BadBackups : public Backup, public ::testing::WithParamInterface<BadBackup>
{
};

TEST_P(BadBackups, ChangeNothingAndNameThePlace)
{
    fillSource();
    // The file comes from another store, so a wrongly applied import would show.
    DemoDataService(*b.storage, clock).load();
    // The table relies on these two records: cleaners[0] with exactly this id, and a single note,
    // so that the 7 pushed after it becomes record 2.
    Cleaner cleaner;
    cleaner.id = "c0ffee00-0000-4000-8000-000000000001";
    b.storage->put("cleaners", cleaner.id, cleaner.toJson());
    b.storage->put("notes", "n9", Json{{"id", "n9"}});
    b.storage->setSetting("businessName", "Other Co.");
    const std::string text = GetParam().make(BackupService(*b.storage, clock).exportAll());
    const auto path = a.dir.path() / "bad.json";
    writeText(path, text);
    // Taken after bad.json is written and right before the import, so a difference can come from
    // the import alone.
    const Contents before = contentsOf(*a.storage);
    const auto sizesBefore = boxSizes(a.dir.path());

    const BackupImportResult result = BackupService(*a.storage, clock).importBackup(path);

    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.count, 0u);
    EXPECT_EQ(result.message.rfind("Import failed: ", 0), 0u) << result.message;
    EXPECT_NE(result.message.find(GetParam().expected), std::string::npos) << result.message;
    EXPECT_NE(result.message.find("Nothing was changed."), std::string::npos) << result.message;
    EXPECT_EQ(differences(contentsOf(*a.storage), before), "");
    // Stricter than comparing contents: replacing the records and then putting the old ones back
    // would pass the check above, yet could still leave longer box files.
    EXPECT_EQ(boxSizes(a.dir.path()), sizesBefore);
}

// Names the tests after the rows, as in Table/BadBackups.ChangeNothingAndNameThePlace/ZeroBytes,
// so that one row can be run with a filter.
INSTANTIATE_TEST_SUITE_P(Table, BadBackups, ::testing::ValuesIn(kBadBackups),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Backup, AnUnreadableRecordNamesTheMember)
{
    Job job;
    job.id = "j1";
    Json record = job.toJson();
    // The rest of the record comes from toJson(), so this one member is what makes it unreadable.
    record["estimatedHours"] = "two";
    try {
        BackupService::check(Json{{"jobs", {record}}}.dump());
        // Reached when check() does not throw. FAIL records the failure and returns; it throws
        // nothing that the handler below could take for the expected error.
        FAIL() << "no error";
    } catch (const BackupError &e) {
        EXPECT_NE(std::string(e.what()).find("\"jobs\", record 1 (id j1) cannot be read"),
                  std::string::npos)
            << e.what();
        EXPECT_NE(std::string(e.what()).find("estimatedHours"), std::string::npos) << e.what();
    }
}

TEST_F(Backup, AFileThatCannotBeOpenedChangesNothing)
{
    fillSource();
    const Contents before = contentsOf(*a.storage);
    // The error has to come back in the result, with the file's name in it; an exception leaving
    // importBackup() would fail the test.
    const BackupImportResult result =
        BackupService(*a.storage, clock).importBackup(a.dir.path() / "missing.json");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.message.find("missing.json"), std::string::npos) << result.message;
    EXPECT_EQ(differences(contentsOf(*a.storage), before), "");
}

} // namespace
