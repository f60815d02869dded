// The exchange: the export file, the merge rule, the import's filter and
// approval check, records that cannot be read, malformed files.
#include <chrono>
#include <regex>

#include "services/client_service.h"
#include "services/service_catalog_service.h"
#include "services/sync/sync_exchange.h"
#include "sync_fixture.h"

namespace scrubline::testing {
namespace {

simdjson::dom::element parse(simdjson::dom::parser &parser, const Json &value)
{
    return parser.parse(simdjson::padded_string(value.dump())).value();
}

// One note as the local record and one as the peer's; which one stays.
TEST(MergeRule, Table)
{
    struct Row
    {
        const char *what;
        Json local;    // the local note's stamp members (null: no local note)
        Json incoming; // the peer's
        bool written;
    };
    auto stamps = [](Json updated, Json created = "2025-01-01T00:00:00.000") {
        Json j = Json::object();
        if (!created.is_discarded())
            j["createdAt"] = created;
        if (!updated.is_discarded())
            j["updatedAt"] = updated;
        return j;
    };
    const Json absent = Json(Json::value_t::discarded);
    const Row rows[] = {
        {"one microsecond newer wins", stamps("2025-03-05T14:07:09.123456"),
         stamps("2025-03-05T14:07:09.123457"), true},
        {"equal keeps local", stamps("2025-03-05T14:07:09.123456"),
         stamps("2025-03-05T14:07:09.123456"), false},
        {"older keeps local", stamps("2025-03-05T14:07:09.123456"),
         stamps("2025-03-05T14:07:09.123455"), false},
        // TZ=America/New_York: 14:07 local is 19:07 UTC.
        {"same instant in two zones is a tie", stamps("2025-03-05T14:07:09.123456"),
         stamps("2025-03-05T19:07:09.123456Z"), false},
        {"same instant with an offset is a tie", stamps("2025-03-05T19:07:09.123456Z"),
         stamps("2025-03-05T20:07:09.123456+01:00"), false},
        {"a zone stamp one microsecond later wins", stamps("2025-03-05T14:07:09.123456"),
         stamps("2025-03-05T19:07:09.123457Z"), true},
        {"milliseconds only against microseconds", stamps("2025-03-05T14:07:09.123"),
         stamps("2025-03-05T14:07:09.123001"), true},
        {"incoming without stamps never replaces", stamps("2025-03-05T14:07:09.123"),
         stamps(absent, absent), false},
        {"local without stamps is never replaced", stamps(absent, absent),
         stamps("2030-01-01T00:00:00.000"), false},
        {"incoming null updatedAt falls back to a newer createdAt",
         stamps("2025-03-05T14:07:09.123"), stamps(nullptr, "2025-03-06T00:00:00.000"), true},
        {"local null updatedAt falls back to an older createdAt",
         stamps(nullptr, "2025-01-01T00:00:00.000"), stamps("2025-01-02T00:00:00.000"), true},
        {"absent updatedAt falls back to createdAt", stamps(absent, "2025-03-05T00:00:00.000"),
         stamps(absent, "2025-03-05T00:00:00.001"), true},
        {"unparseable incoming stamp keeps local", stamps("2025-03-05T14:07:09.123"),
         stamps("tomorrow"), false},
        {"unparseable updatedAt does not fall back", stamps("2025-03-05T14:07:09.123"),
         stamps("tomorrow", "2030-01-01T00:00:00.000"), false},
        {"a number is not a stamp", stamps("2025-03-05T14:07:09.123"), stamps(1893456000000),
         false},
        {"unparseable local stamp keeps local", stamps("soon"), stamps("2030-01-01T00:00:00.000"),
         false},
        {"a date alone is a stamp", stamps("2025-03-05T14:07:09.123"), stamps("2025-03-06"), true},
        {"missing locally: added", nullptr, stamps("2025-03-05T14:07:09.123"), true},
        {"missing locally, no stamps: added", nullptr, stamps(absent, absent), true},
    };
    for (const Row &r : rows) {
        Device d;
        if (!r.local.is_null()) {
            Json note = Json{{"id", "n1"}, {"text", "local"}};
            note.update(r.local);
            d.store->put("notes", "n1", note);
        }
        Json peer = Json{{"id", "n1"}, {"text", "peer"}};
        peer.update(r.incoming);
        simdjson::dom::parser parser;
        const auto counts =
            d.sync->_mergeData(parse(parser, exportOf("p", "notes", Json::array({peer}))));
        EXPECT_EQ(counts.written, r.written ? 1u : 0u) << r.what;
        EXPECT_EQ((*d.record("notes", "n1"))["text"], r.written ? "peer" : "local") << r.what;
    }
}

TEST(MergeRule, StoredStampReadsEveryFormTheSame)
{
    // The tail shortcut and the full read must agree.
    const char *texts[] = {
        R"({"id":"a","updatedAt":"2025-03-05T14:07:09.123"})",
        R"({"id":"a","updatedAt":"2025-03-05T19:07:09.123Z"})",
        R"({"id":"a","updatedAt":"2025-03-05T14:07:09.123000"})",
        R"({"id":"a", "updatedAt" : "2025-03-05T14:07:09.123" })",
        R"({"updatedAt":"2025-03-05T14:07:09.123","zipCode":"1"})",
        R"({"id":"a","x":{"updatedAt":"2030-03-05T14:07:09.123"},"updatedAt":"2025-03-05T14:07:09.123"})",
        R"({"updatedAt":"2025-03-05T14:07:09.123","x":{"id":"a","updatedAt":"2030-03-05T14:07:09.123"}})",
    };
    const std::int64_t expected = Stamp::parse("2025-03-05T14:07:09.123").micros();
    for (const char *t : texts)
        EXPECT_EQ(sync::storedRecordStamp(t), expected) << t;
    EXPECT_FALSE(sync::storedRecordStamp(
        R"({"id":"a","note":"\",\"updatedAt\":\"2025-03-05T14:07:09.123\"}"})"));
}

TEST(MergeRule, StoredStampOfAShortTextLooksAtNoByteOutsideIt)
{
    // Texts just long enough for the tail shortcut, where the key it looks for would start
    // before the text. A stored text can be anything a box file holds.
    EXPECT_FALSE(sync::storedRecordStamp(R"({"abcdefg":"2025-03-05T14:07:09.123456Z"})"));
    // The byte before the view is a ',' that would make the tail look like a member.
    const std::string buffer = R"(,"updatedAt":"2025-03-05T14:07:09.123456Z"})";
    EXPECT_FALSE(sync::storedRecordStamp(std::string_view(buffer).substr(1)));
}

TEST(MergeRule, AStampGivenTwiceCountsByItsLastValue)
{
    // As the record types and the stored copy's tail read it: were the first one taken, a peer's
    // record would win with a stamp its stored copy does not have, and be written again at
    // every import.
    const std::string text = R"({"id":"n1","updatedAt":"2030-01-01T00:00:00.000","text":"peer",)"
                             R"("createdAt":"x","updatedAt":"2025-01-01T00:00:00.000"})";
    simdjson::dom::parser parser;
    const simdjson::dom::element record = parser.parse(simdjson::padded_string(text)).value();
    const std::int64_t last = Stamp::parse("2025-01-01T00:00:00.000").micros();
    EXPECT_EQ(sync::recordStamp(record), last);
    EXPECT_EQ(sync::storedRecordStamp(text), last);
}

TEST(Merge, ARecordWithItsIdTwiceIsStoredUnderTheIdItsTypeReads)
{
    // The client type reads the last "id"; a key taken from the first would hold a record whose
    // own id names another key.
    Device d;
    std::string client = clientRecord("first", "2025-03-05T14:07:09.123").dump();
    client.insert(client.size() - 1, R"(,"id":"second")");
    simdjson::dom::parser parser;
    const simdjson::dom::element file =
        parser.parse(simdjson::padded_string(R"({"deviceId":"p","clients":[)" + client + "]}"))
            .value();
    EXPECT_EQ(d.sync->_mergeData(file).written, 1u);
    EXPECT_FALSE(d.record("clients", "first"));
    EXPECT_TRUE(d.record("clients", "second"));
}

TEST(Merge, ALaterFileComparesAgainstWhatAnEarlierOneWrote)
{
    Device d;
    d.clock.advance(std::int64_t(200) * 24 * 3600 * 1000000); // every stamp below is past
    d.store->put("notes", "n",
                 Json{{"id", "n"}, {"v", "local"}, {"updatedAt", "2025-01-01T00:00:00.000"}});
    simdjson::dom::parser p1, p2, p3;
    const auto newest = exportOf(
        "b", "notes",
        Json::array({Json{{"id", "n"}, {"v", "b"}, {"updatedAt", "2025-03-01T00:00:00.000"}}}));
    const auto middle = exportOf(
        "c", "notes",
        Json::array({Json{{"id", "n"}, {"v", "c"}, {"updatedAt", "2025-02-01T00:00:00.000"}}}));
    EXPECT_EQ(d.sync->_mergeData(parse(p1, newest)).written, 1u);
    EXPECT_EQ(d.sync->_mergeData(parse(p2, middle)).written, 0u);
    EXPECT_EQ((*d.record("notes", "n"))["v"], "b");
    // The same record newer in two files is written (and counted) twice.
    const auto newer = exportOf(
        "c", "notes",
        Json::array({Json{{"id", "n"}, {"v", "c2"}, {"updatedAt", "2025-04-01T00:00:00.000"}}}));
    EXPECT_EQ(d.sync->_mergeData(parse(p3, newer)).written, 1u);
    // Listed twice in one file: the second compares against the first.
    simdjson::dom::parser p4;
    const auto twice =
        exportOf("c", "notes",
                 Json::array({
                     Json{{"id", "n"}, {"v", "x1"}, {"updatedAt", "2025-06-01T00:00:00.000"}},
                     Json{{"id", "n"}, {"v", "x0"}, {"updatedAt", "2025-05-01T00:00:00.000"}},
                 }));
    EXPECT_EQ(d.sync->_mergeData(parse(p4, twice)).written, 1u);
    EXPECT_EQ((*d.record("notes", "n"))["v"], "x1");
}

// An import plans on its worker and writes later on the store's thread: an
// edit saved in between must not be overwritten by the peer's older version.
TEST(Merge, AnEditSavedBetweenPlanningAndWritingIsKept)
{
    Device d;
    d.store->put("notes", "n",
                 Json{{"id", "n"}, {"v", "local"}, {"updatedAt", "2025-01-01T00:00:00.000"}});
    simdjson::dom::parser parser;
    const auto file =
        exportOf("p", "notes",
                 Json::array({
                     Json{{"id", "n"}, {"v", "peer"}, {"updatedAt", "2025-02-01T00:00:00.000"}},
                     Json{{"id", "m"}, {"v", "peer"}, {"updatedAt", "2025-02-01T00:00:00.000"}},
                 }));
    sync::MergePlan plan = sync::planMerge(*d.store, parse(parser, file), d.clock.nowMicros());
    d.store->put("notes", "n",
                 Json{{"id", "n"}, {"v", "edited"}, {"updatedAt", "2025-03-01T00:00:00.000"}});
    d.store->put("notes", "m",
                 Json{{"id", "m"}, {"v", "older"}, {"updatedAt", "2024-03-01T00:00:00.000"}});
    const sync::MergeCounts counts = sync::applyMerge(*d.store, std::move(plan));
    EXPECT_EQ(counts.written, 1u);
    EXPECT_EQ((*d.record("notes", "n"))["v"], "edited");
    EXPECT_EQ((*d.record("notes", "m"))["v"], "peer");
}

TEST(Merge, RecordsTheirTypeCannotReadAreSkippedAndCounted)
{
    TempDir share;
    Device d(share.path());
    const std::string longId(300, 'a');
    Json missingEmail = clientRecord("c2", "2025-03-05T14:07:09.123");
    missingEmail.erase("email");
    Json wrongType = clientRecord("c3", "2025-03-05T14:07:09.123");
    wrongType["firstName"] = 5;
    Json numericId = clientRecord("c4", "2025-03-05T14:07:09.123");
    numericId["id"] = 42;
    const Json clients =
        Json::array({clientRecord("c1", "2025-03-05T14:07:09.123"), missingEmail, wrongType,
                     clientRecord(longId, "2025-03-05T14:07:09.123"), numericId, "not an object"});
    Json file = exportOf("peer", "clients", clients);
    file["notes"] = Json::array({Json{{"id", "bare"}}, Json{{"id", 7}}, Json{{"text", "no id"}}});
    writeFile(share.path() / "scrubline_peer.json", file.dump(2));

    const SyncReport report = d.sync->importData();
    EXPECT_EQ(report.merged, 2u);     // c1 and the bare note
    EXPECT_EQ(report.unreadable, 5u); // c2, c3, the long id, two numeric ids
    EXPECT_NE(report.message().find("5 record(s) from other devices could not be read"),
              std::string::npos)
        << report.message();
    EXPECT_TRUE(d.record("clients", "c1"));
    EXPECT_TRUE(d.record("notes", "bare"));
    // The list still loads.
    EXPECT_EQ(ClientService(*d.store).getAll().size(), 1u);
}

TEST(Import, FileFilterOnARealFolder)
{
    TempDir share;
    Device d(share.path());
    const std::string own = d.id();
    auto note = [](const char *id) {
        return Json::array({Json{{"id", id}, {"updatedAt", "2025-03-05T14:07:09.123"}}});
    };
    struct Row
    {
        std::string name;
        bool merged;
    };
    const Row rows[] = {
        {"scrubline_peer.json", true},
        {"scrubline_" + own + ".json", false},
        {"scrubline_sync-manifest.json", false},
        {"scrubline_sync-changelog.json", false},
        {"peer.json", false},
        {"scrubline_upper.JSON", false},
        {"scrubline_tmp.json.tmp", false},
        {".scrubline_hidden.json.ab12cd34.tmp", false},
        {"sync-changelog.json", false},
    };
    // Each file holds the device its name says ("scrubline_peer.json": "peer").
    for (const Row &r : rows) {
        std::string device = r.name.substr(r.name.find('_') + 1);
        device = device.substr(0, device.find('.'));
        writeFile(share.path() / r.name, exportOf(device, "notes", note(r.name.c_str())).dump(2));
    }
    std::filesystem::create_directory(share.path() / "scrubline_dir.json");
    const SyncReport report = d.sync->importData();
    for (const Row &r : rows)
        EXPECT_EQ(d.record("notes", r.name).has_value(), r.merged) << r.name;
    EXPECT_EQ(report.merged, 1u);
}

TEST(Import, OnlyApprovedMembersFilesAreMerged)
{
    TempDir share;
    Device admin(share.path()), pending(share.path()), removed(share.path()), member(share.path());
    admin.sync->group().ensureManifest();
    pending.sync->group().ensureManifest();
    removed.sync->group().ensureManifest();
    member.sync->group().ensureManifest();
    admin.sync->group().approveDevice(member.id());
    admin.sync->group().approveDevice(removed.id());
    admin.sync->group().removeDevice(removed.id());
    auto fileOf = [&](Json deviceId, const char *noteId) {
        Json e =
            exportOf("", "notes",
                     Json::array({Json{{"id", noteId}, {"updatedAt", "2025-03-05T14:07:09.123"}}}));
        if (deviceId.is_discarded())
            e.erase("deviceId");
        else
            e["deviceId"] = deviceId;
        // Named for the device it holds, as devices write it.
        const std::string name = deviceId.is_string() ? deviceId.get<std::string>() : noteId;
        writeFile(share.path() / ("scrubline_" + name + ".json"), e.dump(2));
    };
    fileOf(member.id(), "fromMember");
    fileOf(pending.id(), "fromPending");
    fileOf(removed.id(), "fromRemoved");
    fileOf(Json(Json::value_t::discarded), "noDeviceId");
    fileOf(42, "numericDeviceId");
    admin.sync->importData();
    EXPECT_TRUE(admin.record("notes", "fromMember"));
    for (const char *skipped : {"fromPending", "fromRemoved", "noDeviceId", "numericDeviceId"})
        EXPECT_FALSE(admin.record("notes", skipped)) << skipped;

    // A pending device merges the members' files but shares nothing itself: its file is still
    // the one written above.
    pending.store->put("notes", "mine", Json{{"id", "mine"}});
    const std::string planted = readFile(pending.exportPath(share.path()));
    const SyncReport report = pending.sync->syncNow();
    EXPECT_TRUE(report.awaitingApproval);
    EXPECT_FALSE(report.exported);
    EXPECT_TRUE(pending.record("notes", "fromMember"));
    EXPECT_EQ(readFile(pending.exportPath(share.path())), planted);
    EXPECT_EQ(
        report.message(),
        "Waiting for approval \u2014 this device shares its data once an admin approves it; " +
            std::to_string(report.merged) + " record(s) updated from other devices");

    // Without a manifest every file that passes the filter is merged.
    std::filesystem::remove(share.path() / "sync-manifest.json");
    Device other(share.path());
    other.sync->importData();
    EXPECT_TRUE(other.record("notes", "fromPending"));
    EXPECT_TRUE(other.record("notes", "noDeviceId"));
    EXPECT_FALSE(other.record("notes", "numericDeviceId"));
}

TEST(Import, StampAndCallbackOnlyWhenSomethingWasWritten)
{
    TempDir share;
    Device d(share.path());
    int calls = 0;
    QObject::connect(d.sync.get(), &SyncService::dataChanged, [&] { ++calls; });
    EXPECT_EQ(d.sync->importData().merged, 0u);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(d.sync->settings().lastSynced());
    writeFile(share.path() / "scrubline_p.json",
              exportOf("p", "notes", Json::array({Json{{"id", "a"}}, Json{{"id", "b"}}})).dump(2));
    EXPECT_EQ(d.sync->importData().merged, 2u);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(d.sync->settings().lastSynced(), "2025-03-05T14:07:09.123456"); // local, no zone
    EXPECT_FALSE(d.sync->isImporting());
    // A file unchanged since it was merged is not read again (a record removed behind the
    // services' back, with no deletion marker, stays removed); once the file changes, it is.
    d.store->remove("notes", "a");
    EXPECT_EQ(d.sync->importData().merged, 0u);
    const auto path = share.path() / "scrubline_p.json";
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) +
                                               std::chrono::seconds(1));
    EXPECT_EQ(d.sync->importData().merged, 1u);
    EXPECT_EQ(calls, 2);
}

TEST(Import, MalformedFilesAreSkippedAndTheRestMerged)
{
    struct Row
    {
        const char *what;
        std::string content;
    };
    const std::string good = exportOf("p", "notes", Json::array({Json{{"id", "n"}}})).dump(2);
    const Row rows[] = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"zero bytes", ""},
        {"an array", "[1,2,3]"},
        {"not JSON", "scrubline"},
        {"collection of the wrong type", R"({"deviceId":"p","notes":{"id":"x"},"clients":"none"})"},
        {"elements of the wrong type", R"({"deviceId":"p","notes":[1,"two",null,[]]})"},
        {"invalid UTF-8", "{\"deviceId\":\"p\",\"notes\":[{\"id\":\"\xff\"}]}"},
    };
    for (const Row &r : rows) {
        TempDir share;
        Device d(share.path());
        writeFile(share.path() / "scrubline_bad.json", r.content);
        writeFile(share.path() / "scrubline_p.json", good);
        std::filesystem::create_directory(share.path() / "scrubline_folder.json");
        SyncReport report;
        EXPECT_NO_THROW(report = d.sync->importData()) << r.what;
        EXPECT_EQ(report.merged, 1u) << r.what;
        EXPECT_EQ(d.store->getAll("notes").size(), 1u) << r.what;
    }
}

// Room the parser cannot have is reported, not thrown, and leaves it able to take a smaller
// allocation and parse (the import then asks file by file, skipping one too large).
TEST(Import, ParserRoomThatCannotBeHadIsReportedAndASmallerOneStillParses)
{
    simdjson::dom::parser parser;
    EXPECT_FALSE(sync::allocateParser(parser, std::size_t(simdjson::SIMDJSON_MAXSIZE_BYTES) + 1));
    ASSERT_TRUE(sync::allocateParser(parser, 1 << 16));
    const simdjson::padded_string text(std::string(R"({"deviceId":"p"})"));
    simdjson::dom::element root;
    ASSERT_EQ(parser.parse(text).get(root), simdjson::SUCCESS);
    EXPECT_EQ(std::string_view(root["deviceId"]), "p");
}

// Its time is measured in bench/ (sync_merge_new), not here.
TEST(Import, A50MegabyteExportIsMergedWhole)
{
    TempDir share;
    Device d(share.path());
    // Valid clients, about 50 MB once indented.
    std::string text = "{\n  \"deviceId\": \"p\",\n  \"clients\": [\n";
    Json c = clientRecord("@", "2025-03-05T14:07:09.123");
    c["leadSource"] = std::string(300, 'x');
    std::string record;
    sync::appendIndented(record, c.dump(), 2);
    const std::size_t at = record.find("\"@\"") + 1;
    std::size_t n = 0;
    text.reserve(51u * 1024 * 1024);
    while (text.size() < 50u * 1024 * 1024) {
        if (n)
            text += ",\n";
        text.append(record, 0, at);
        text += "c" + std::to_string(n++);
        text.append(record, at + 1);
    }
    text += "\n  ]\n}";
    writeFile(share.path() / "scrubline_p.json", text);
    const SyncReport report = d.sync->importData();
    EXPECT_EQ(report.merged, n);
    EXPECT_EQ(d.store->boxFor("clients").liveCount(), n);
    // A second import finds nothing newer.
    EXPECT_EQ(d.sync->importData().merged, 0u);
}

TEST(Export, TheFileInItsExactForm)
{
    TempDir share;
    Device d(share.path());
    const std::string id = d.id();
    ClientService(*d.store, d.clock)
        .create({.email = "A@x.com",
                 .firstName = "Ann",
                 .lastName = "Lee",
                 .phone = "1",
                 .clientType = ClientType::residential});
    ServiceCatalogService(*d.store, d.clock).seedDefaults();
    d.store->put("notes", "n\"1",
                 Json{{"id", "n\"1"},
                      {"nested", Json{{"a", Json::array()}, {"b", Json::object()}, {"c", 2.0}}}});
    ASSERT_TRUE(d.sync->exportData());
    const std::string text = readFile(d.exportPath(share.path()));
    const Json parsed = Json::parse(text);
    // Exactly the two-space form of the same object.
    EXPECT_EQ(parsed.dump(2), text);
    std::vector<std::string> members;
    for (const auto &[k, v] : parsed.items())
        members.push_back(k);
    EXPECT_EQ(members,
              (std::vector<std::string>{"deviceId", "deviceName", "exportedAt", "version",
                                        "clients", "properties", "jobs", "invoices", "notes",
                                        "cleaners", "service_catalog", "recurring_jobs",
                                        "deletions"}));
    EXPECT_EQ(parsed["recurring_jobs"], Json::array());
    EXPECT_EQ(parsed["deletions"], Json::array());
    EXPECT_EQ(parsed["deviceId"], id);
    EXPECT_EQ(parsed["deviceName"], "Unknown");
    EXPECT_EQ(parsed["exportedAt"], "2025-03-05T19:07:09.123456Z");
    EXPECT_EQ(parsed["version"], "1.0.8");
    EXPECT_EQ(parsed["clients"], Json::array({*d.store->getAll("clients").begin()}));
    EXPECT_EQ(parsed["service_catalog"].size(), 7u);
    EXPECT_EQ(parsed["notes"][0]["nested"]["c"].dump(), "2.0");
    EXPECT_EQ(d.sync->settings().lastSynced(), "2025-03-05T14:07:09.123456");
    // The export registered this device as the group's first admin.
    EXPECT_TRUE(d.sync->group().isAdmin());
    // Nothing else is left in the folder.
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(share.path()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"scrubline_" + id + ".json", "sync-manifest.json"}));
}

// The text is made in chunks and written while it is made: any chunk size gives the same bytes,
// the file holds them, and a failure while making it leaves the previous file.
TEST(Export, TheSameTextInAnyChunkSizeAndNothingHalfWritten)
{
    TempDir share;
    Device d(share.path());
    ServiceCatalogService(*d.store, d.clock).seedDefaults();
    // Deep and short: the indent outgrows the room asked for the record's own length.
    Json deep = 1;
    for (int i = 0; i < 40; ++i)
        deep = Json::array({deep});
    d.store->put("notes", "deep", Json{{"id", "deep"}, {"deep", deep}});
    d.store->put("notes", "n\\1",
                 Json{{"id", "n\\1"}, {"text", std::string(3000, 'x') + "\"\\\""},
                      {"nested", Json{{"a", Json::array({1, Json::object()})}, {"b", nullptr}}}});
    const std::string whole = sync::buildExportText(*d.store, "dev", "Desk", "2025-03-05T19:07:09Z");
    ASSERT_EQ(Json::parse(whole).dump(2), whole);
    for (std::size_t chunkSize : {1u, 7u, 4096u}) {
        std::string joined;
        std::size_t chunks = 0;
        sync::ChunkedText text(
            [&](sync::TextChunk &&c) {
                joined.append(c.bytes.get(), c.size);
                ++chunks;
            },
            chunkSize);
        sync::writeExportText(text, *d.store, "dev", "Desk", "2025-03-05T19:07:09Z");
        text.finish();
        EXPECT_EQ(joined, whole) << chunkSize;
        EXPECT_GT(chunks, 1u) << chunkSize;
    }
    const auto file = share.path() / "out.json";
    auto make = [&](sync::ChunkedText &text) {
        sync::writeExportText(text, *d.store, "dev", "Desk", "2025-03-05T19:07:09Z");
    };
    sync::writeTextFileAtomically(file, make);
    EXPECT_EQ(readFile(file), whole);
    EXPECT_THROW(sync::writeTextFileAtomically(file,
                                               [&](sync::ChunkedText &text) {
                                                   for (int i = 0; i < 5000; ++i)
                                                       text.append(std::string(1000, 'y'));
                                                   throw std::runtime_error("made no further");
                                               }),
                 std::runtime_error);
    EXPECT_EQ(readFile(file), whole);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator(share.path()))
        ++entries;
    EXPECT_EQ(entries, 1u);
}

TEST(Changelog, ReadsNewestFirstAndNothingFromABadFile)
{
    TempDir share;
    Device d(share.path());
    EXPECT_TRUE(d.sync->group().readChangelog().empty());
    struct Row
    {
        const char *content;
        std::vector<std::string> ids;
    };
    const Row rows[] = {
        {R"([{"recordId":"1"},{"recordId":"2"},{"recordId":"3","changes":{"a":{"from":1,"to":2}}}])",
         {"3", "2", "1"}},
        {R"([{"recordId":"1"},7])", {}},
        {R"({"recordId":"1"})", {}},
        {R"([{"recordId":"1"})", {}},
        {"", {}},
        {"[]", {}},
    };
    for (const Row &r : rows) {
        writeFile(share.path() / "sync-changelog.json", r.content);
        std::vector<std::string> ids;
        for (const Json &e : d.sync->group().readChangelog())
            ids.push_back(e["recordId"]);
        EXPECT_EQ(ids, r.ids) << r.content;
    }
}

TEST(Catalog, NewStoresShareTheSevenDefaultIds)
{
    TempDir share;
    Device a(share.path()), b(share.path());
    b.clock.advance(1000);
    ServiceCatalogService(*a.store, a.clock).seedDefaults();
    ServiceCatalogService(*b.store, b.clock).seedDefaults();
    std::set<std::string> ids;
    const std::regex uuid4("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    for (const auto &s : ServiceCatalogService(*a.store).getAll()) {
        ids.insert(s->id);
        EXPECT_TRUE(std::regex_match(s->id, uuid4)) << s->id;
        EXPECT_TRUE(b.record("service_catalog", s->id)) << s->name;
    }
    EXPECT_EQ(ids.size(), 7u);
    // After exchanging, each still lists seven services.
    a.sync->group().ensureManifest();
    b.sync->group().ensureManifest();
    a.sync->group().approveDevice(b.id());
    a.sync->syncNow();
    b.sync->syncNow();
    a.sync->syncNow();
    EXPECT_EQ(ServiceCatalogService(*a.store).getAll().size(), 7u);
    EXPECT_EQ(ServiceCatalogService(*b.store).getAll().size(), 7u);
}

} // namespace
} // namespace scrubline::testing

namespace scrubline::testing {
namespace {

// A deletion travels as a dated marker: it removes the record on the other computers unless
// they hold a version newer than the deletion; markers that are malformed, from the future or
// past their 90 days count for nothing, and a store drops its own old markers before export.
TEST(Deletions, ReachTheOtherComputersAndALaterEditWins)
{
    TempDir share;
    FixedClock clock(kT0);
    Device a(share.path(), &clock), b(share.path(), &clock);
    a.sync->group().ensureManifest();
    b.sync->group().ensureManifest();
    a.sync->group().approveDevice(b.id());
    ClientService onA(*a.store, clock), onB(*b.store, clock);
    const Client gone = onA.create({.email = "g@x.com",
                                    .firstName = "Gone",
                                    .lastName = "G",
                                    .phone = "1",
                                    .clientType = ClientType::residential});
    const Client edited = onA.create({.email = "e@x.com",
                                      .firstName = "Edited",
                                      .lastName = "E",
                                      .phone = "2",
                                      .clientType = ClientType::residential});
    ASSERT_TRUE(a.sync->exportData());
    b.sync->importData();
    ASSERT_EQ(onB.getAll().size(), 2u);

    // a deletes both; b edits one of them afterwards, before it has heard of the deletion.
    clock.advance(1'000'000);
    onA.remove(gone.id);
    onA.remove(edited.id);
    clock.advance(1'000'000);
    Client later = Client::fromJsonText(b.record("clients", edited.id)->dump());
    later.lastName = "Edited later";
    onB.update(later);
    ASSERT_TRUE(a.sync->exportData());
    ASSERT_TRUE(b.sync->exportData());
    const SyncReport onBReport = b.sync->importData();
    a.sync->importData();
    EXPECT_EQ(onBReport.merged, 1u) << "the removal counts as a change";
    for (Device *d : {&a, &b}) {
        EXPECT_FALSE(d->record("clients", gone.id)) << "deleted everywhere";
        ASSERT_TRUE(d->record("clients", edited.id)) << "the later edit wins over the deletion";
        EXPECT_EQ((*d->record("clients", edited.id))["lastName"], "Edited later");
    }
    // The older version does not come back from a's markers, nor the deleted one from b's file.
    EXPECT_EQ(a.sync->importData().merged, 0u);
    EXPECT_EQ(b.sync->importData().merged, 0u);

    // Markers that count for nothing: another collection's key, an unknown collection, a
    // deletion years ahead, one past its 90 days.
    Device c(share.path(), &clock);
    ClientService onC(*c.store, clock);
    const Client kept = onC.create({.email = "k@x.com",
                                    .firstName = "Kept",
                                    .lastName = "K",
                                    .phone = "3",
                                    .clientType = ClientType::residential});
    const auto stampIn = [&](std::int64_t days) {
        return Stamp(clock.nowMicros() + days * 24 * 3600 * 1000000, false).toIso();
    };
    const auto marker = [&](const std::string &key, const std::string &collection,
                            const std::string &at) {
        return Json{{"id", key},
                    {"collection", collection},
                    {"recordId", kept.id},
                    {"deletedAt", at},
                    {"updatedAt", at}};
    };
    Json file = exportOf("peer", "clients", Json::array());
    file["deletions"] = Json::array({marker("jobs/" + kept.id, "clients", stampIn(0)),
                                     marker("settings/" + kept.id, "settings", stampIn(0)),
                                     marker("clients/" + kept.id, "clients", stampIn(400)),
                                     marker("clients/" + kept.id, "clients", stampIn(-91))});
    writeFile(share.path() / "scrubline_peer.json", file.dump());
    std::filesystem::remove(share.path() / "sync-manifest.json");
    c.sync->importData();
    EXPECT_TRUE(c.record("clients", kept.id));

    // Own markers leave the store once 90 days have passed since the deletion.
    ASSERT_TRUE(a.store->get("deletions", "clients/" + gone.id));
    clock.advance(std::int64_t(91) * 24 * 3600 * 1000000);
    std::filesystem::remove(share.path() / "scrubline_peer.json");
    a.sync->exportData();
    EXPECT_FALSE(a.store->get("deletions", "clients/" + gone.id));
    EXPECT_EQ(Json::parse(readFile(a.exportPath(share.path())))["deletions"], Json::array());
}

} // namespace
} // namespace scrubline::testing
