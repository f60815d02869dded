// The manifest: membership operations, their states, what is kept of a file
// written by others, and the files a folder-sync tool leaves behind.

#include "services/sync/sync_files.h"
#include "services/sync/sync_manifest.h"
#include "sync_fixture.h"

namespace scrubline::testing {
namespace {

// Gives each test an empty shared folder and looks at it directly, past the service. Tests let one
// or more devices act on the folder through group(), then compare the raw bytes, the parsed
// manifest or the list of file names with what should be there. Some tests also plant files of
// their own first, as another program or a sync tool would.
class Manifest : public ::testing::Test
{
protected:
    std::filesystem::path manifestPath() const { return share.path() / "sync-manifest.json"; }
    // Parsing throws when the manifest is missing or broken, so a test that calls this also fails
    // if no manifest was written.
    Json onDisk() const { return Json::parse(readFile(manifestPath())); }
    std::vector<std::string> folderNames() const
    {
        std::vector<std::string> names;
        for (const auto &e : std::filesystem::directory_iterator(share.path()))
            names.push_back(e.path().filename().string());
        // Directory order is unspecified; sorting lets tests compare with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir share;
};

TEST_F(Manifest, FirstDeviceCreatesTheGroupInTheExactForm)
{
    // The folder is empty, so this device becomes creator, sole admin and first member at once.
    Device a(share.path());
    a.sync->settings().setDeviceName("Front Desk");
    const std::string id = a.id();
    const Json returned = a.sync->group().ensureManifest();
    // The exact text fixes the order of the members, the two-space indent, the microseconds in the
    // dates, the empty pendingDevices object and the absence of a final line break. A change to
    // any of these changes the file that other devices read.
    const std::string expected = "{\n"
                                 "  \"createdBy\": \"" +
                                 id +
                                 "\",\n"
                                 "  \"createdAt\": \"2025-03-05T19:07:09.123456Z\",\n"
                                 "  \"adminDevices\": [\n"
                                 "    \"" +
                                 id +
                                 "\"\n"
                                 "  ],\n"
                                 "  \"devices\": {\n"
                                 "    \"" +
                                 id +
                                 "\": {\n"
                                 "      \"name\": \"Front Desk\",\n"
                                 "      \"role\": \"admin\",\n"
                                 "      \"lastSeen\": \"2025-03-05T19:07:09.123456Z\"\n"
                                 "    }\n"
                                 "  },\n"
                                 "  \"pendingDevices\": {}\n"
                                 "}";
    EXPECT_EQ(readFile(manifestPath()), expected);
    // Objects of this ordered JSON type compare in member order too, so the returned value must
    // match the file in order as well as in content.
    EXPECT_EQ(returned, onDisk());
    // Only the manifest: no temporary file is left behind.
    EXPECT_EQ(folderNames(), std::vector<std::string>{"sync-manifest.json"});
}

TEST_F(Manifest, ASecondDeviceOnlyAsksToJoinAndAsksOnce)
{
    Device a(share.path()), b(share.path());
    a.sync->group().ensureManifest();
    // Five seconds after kT0, so the request must be dated 19:07:14.123456, while the group itself
    // dates from 19:07:09.123456.
    b.clock.advance(5'000'000);
    b.sync->group().ensureManifest();
    Json m = onDisk();
    EXPECT_FALSE(m["devices"].contains(b.id()));
    ASSERT_TRUE(m["pendingDevices"].contains(b.id()));
    // No name was set for b, so its request carries the default name. The entry has no role and no
    // lastSeen; those come with approval.
    EXPECT_EQ(m["pendingDevices"][b.id()],
              (Json{{"name", "Unnamed Device"}, {"requestedAt", "2025-03-05T19:07:14.123456Z"}}));
    EXPECT_FALSE(b.sync->group().isApproved());
    EXPECT_FALSE(b.sync->group().isAdmin());

    const auto inode = inodeOf(manifestPath());
    // A minute passes so that a renewed request would show a different date; the first date,
    // 19:07:14, has to stay.
    b.clock.advance(60'000'000);
    b.sync->group().ensureManifest();
    EXPECT_EQ(inodeOf(manifestPath()), inode) << "a repeated request must not rewrite the file";
    EXPECT_EQ(onDisk()["pendingDevices"][b.id()]["requestedAt"], "2025-03-05T19:07:14.123456Z");
}

// Each row: an operation by the admin (or the device itself), and where the
// device stands afterwards.
TEST_F(Manifest, StateTable)
{
    Device admin(share.path()), d(share.path());
    admin.sync->group().ensureManifest();
    enum class State { outside, pending, member, adminMember };
    // Derives the standing from the file alone, so that the answers of isApproved and isAdmin can
    // be checked against it independently.
    auto state = [&] {
        const Json m = onDisk();
        const bool member = m["devices"].contains(d.id());
        // Both iterators must come from the same object, hence the single parsed copy m for the
        // whole lambda.
        const bool isAdmin = std::find(m["adminDevices"].begin(), m["adminDevices"].end(),
                                       Json(d.id())) != m["adminDevices"].end();
        if (m["pendingDevices"].contains(d.id()))
            return member ? State::member : State::pending; // both would be a fault
        if (member)
            return isAdmin ? State::adminMember : State::member;
        return State::outside;
    };
    const std::string id = d.id();
    struct Step
    {
        const char *what;
        std::function<void()> run;
        State expected;
    };
    // The rows run in order on one manifest, each starting from the state the row before left, so
    // a row cannot be moved or dropped alone. Approving a device that never asked adds nothing.
    // Neither a rejection nor a removal bars a later request. No clock moves in this test, so a
    // request dated at the very instant of the decision against it must still count.
    const Step steps[] = {
        {"start", [] {}, State::outside},
        {"approve outside", [&] { admin.sync->group().approveDevice(id); }, State::outside},
        {"ask", [&] { d.sync->group().ensureManifest(); }, State::pending},
        {"reject", [&] { admin.sync->group().rejectDevice(id); }, State::outside},
        {"ask again", [&] { d.sync->group().ensureManifest(); }, State::pending},
        {"approve", [&] { admin.sync->group().approveDevice(id); }, State::member},
        {"own refresh", [&] { d.sync->group().ensureManifest(); }, State::member},
        {"promote", [&] { admin.sync->group().promoteToAdmin(id); }, State::adminMember},
        {"promote twice",
         [&] {
             // The device is already an admin from the row before; a second promotion must not
             // list its id twice.
             admin.sync->group().promoteToAdmin(id);
             const Json admins = onDisk()["adminDevices"];
             EXPECT_EQ(std::count(admins.begin(), admins.end(), Json(id)), 1);
         },
         State::adminMember},
        {"remove", [&] { admin.sync->group().removeDevice(id); }, State::outside},
        {"ask after removal", [&] { d.sync->group().ensureManifest(); }, State::pending},
    };
    for (const Step &s : steps) {
        s.run();
        EXPECT_EQ(state(), s.expected) << s.what;
        // Asks the device itself, not the admin: approval covers plain members and admins, and
        // both answers must follow the file after every step.
        EXPECT_EQ(d.sync->group().isApproved(),
                  s.expected == State::member || s.expected == State::adminMember)
            << s.what;
        EXPECT_EQ(d.sync->group().isAdmin(), s.expected == State::adminMember) << s.what;
    }
    // Removal took it out of the admins again.
    const Json admins = onDisk()["adminDevices"];
    // The state lambda consults the admin list only for a device that is a member, so an id left
    // behind in that list would go unnoticed there. The list is therefore compared as a whole.
    EXPECT_EQ(admins, Json::array({admin.id()}));
}

TEST_F(Manifest, OperationDetails)
{
    Device a(share.path());
    a.sync->group().ensureManifest();
    Json m = onDisk();
    // Pending entries as other programs may leave them.
    m["pendingDevices"]["nameless"] = Json{{"requestedAt", "2025-02-01T10:00:00.000Z"}};
    // Has a name but no date, the reverse of the entry before it, so each fallback is tried
    // separately.
    m["pendingDevices"]["undated"] = Json{{"name", "Van"}};
    // A complete request that no operation below touches; it has to survive all of them.
    m["pendingDevices"]["kept"] =
        Json{{"name", "Kept"}, {"requestedAt", "2025-02-02T10:00:00.000Z"}};
    writeFile(manifestPath(), m.dump(2));

    // One second later, so that approval times (19:07:10) can be told from the group's creation
    // time (19:07:09).
    a.clock.advance(1'000'000);
    a.sync->group().approveDevice("nameless");
    a.sync->group().approveDevice("undated");
    m = onDisk();
    // A missing name becomes "Unknown Device". The request's date is carried over as lastSeen,
    // while approvedAt takes the admin's clock.
    EXPECT_EQ(m["devices"]["nameless"], (Json{{"name", "Unknown Device"},
                                              {"role", "member"},
                                              {"lastSeen", "2025-02-01T10:00:00.000Z"},
                                              {"approvedAt", "2025-03-05T19:07:10.123456Z"}}));
    // Without a request date, lastSeen falls back to the time of approval, so both dates are
    // equal.
    EXPECT_EQ(m["devices"]["undated"], (Json{{"name", "Van"},
                                             {"role", "member"},
                                             {"lastSeen", "2025-03-05T19:07:10.123456Z"},
                                             {"approvedAt", "2025-03-05T19:07:10.123456Z"}}));
    EXPECT_EQ(m["adminDevices"], Json::array({a.id()})) << "approval does not make an admin";

    // Removing an admin takes it out of both lists and leaves the pending ones.
    a.sync->group().promoteToAdmin("nameless");
    a.sync->group().removeDevice("nameless");
    m = onDisk();
    EXPECT_FALSE(m["devices"].contains("nameless"));
    EXPECT_EQ(m["adminDevices"], Json::array({a.id()}));
    EXPECT_TRUE(m["pendingDevices"].contains("kept"));

    // Rejecting an id that is not pending still rewrites the file.
    const auto inode = inodeOf(manifestPath());
    a.sync->group().rejectDevice("never-asked");
    // A new inode shows that the file was replaced although there was no request to take out. This
    // differs from a repeated request to join, which leaves the file alone.
    EXPECT_NE(inodeOf(manifestPath()), inode);
}

// With no folder set there is no group to ask, so the device has full rights over itself.
TEST_F(Manifest, WithoutAFolderEveryoneIsAnApprovedAdminAndNothingIsWritten)
{
    Device a; // no folder
    EXPECT_TRUE(a.sync->group().isApproved());
    EXPECT_TRUE(a.sync->group().isAdmin());
    EXPECT_FALSE(a.sync->group().readManifest());
    // The manifest exists only as the returned value; it names this device as creator, yet
    // readManifest still has nothing to find.
    const Json m = a.sync->group().ensureManifest();
    EXPECT_EQ(m["createdBy"], a.id());
    // Must pass quietly: an operation without a folder is neither an error nor a reason to create
    // a file.
    a.sync->group().approveDevice("x");
    // False reports that nothing was exported; a missing folder does not throw, unlike an
    // unreadable manifest.
    EXPECT_FALSE(a.sync->exportData());
    EXPECT_TRUE(std::filesystem::is_empty(share.path()));
}

TEST_F(Manifest, KeepsUnknownMembersAndTheOrderOfEverything)
{
    Device a(share.path());
    const std::string id = a.id();
    // Differs from the service's own form on purpose: an unknown top-level member, an unknown
    // member "os" in a device, another order inside each device, and neither createdAt nor
    // pendingDevices. A rewrite that rebuilt the file from known fields would lose or reorder some
    // of this.
    const std::string text = "{\n"
                             "  \"formatVersion\": 2,\n"
                             "  \"devices\": {\n"
                             "    \"zz\": {\n"
                             "      \"lastSeen\": \"2025-01-01T00:00:00.000Z\",\n"
                             "      \"name\": \"Z\",\n"
                             "      \"role\": \"member\",\n"
                             "      \"os\": \"windows\"\n"
                             "    },\n"
                             "    \"" +
                             id +
                             "\": {\n"
                             "      \"role\": \"admin\",\n"
                             "      \"name\": \"Old\",\n"
                             "      \"lastSeen\": \"2025-01-01T00:00:00.000Z\"\n"
                             "    }\n"
                             "  },\n"
                             "  \"adminDevices\": [\n"
                             "    \"" +
                             id +
                             "\"\n"
                             "  ],\n"
                             "  \"createdBy\": \"zz\"\n"
                             "}";
    writeFile(manifestPath(), text);
    a.sync->settings().setDeviceName("New");
    a.sync->group().ensureManifest();
    std::string expected = text;
    // Only this device's name and lastSeen may change. The five characters replaced are the three
    // letters and their quotes.
    expected.replace(expected.find("\"Old\""), 5, "\"New\"");
    // The same date stands in both devices. This device's entry comes second, so rfind picks its
    // date and leaves that of "zz" alone. The 24 characters with milliseconds become 27 with
    // microseconds.
    expected.replace(expected.rfind("2025-01-01T00:00:00.000Z"), 24, "2025-03-05T19:07:09.123456Z");
    EXPECT_EQ(readFile(manifestPath()), expected);
}

TEST_F(Manifest, AnUnreadableManifestIsNeverReplaced)
{
    const char *contents[] = {
        "{\n  \"createdBy\": \"x\",\n  \"adminDev", // cut off mid-transfer
        "",                                         // zero bytes
        "[1, 2]",                                   // not an object
    };
    // A new folder and device for each content, so that no row can profit from what an earlier one
    // left.
    for (const char *content : contents) {
        TempDir folder;
        Device a(folder.path());
        const auto path = folder.path() / "sync-manifest.json";
        writeFile(path, content);
        // Treating such a file as absent would start a new group over the existing one. So every
        // call has to throw, the plain question isApproved as much as the ones that write.
        EXPECT_THROW(a.sync->group().ensureManifest(), SyncError) << content;
        EXPECT_THROW(a.sync->group().isApproved(), SyncError) << content;
        EXPECT_THROW(a.sync->group().approveDevice("x"), SyncError) << content;
        // The export needs the manifest first: when that fails, neither the export file nor the
        // time of the last sync may be written, as checked below.
        EXPECT_THROW(a.sync->exportData(), SyncError) << content;
        EXPECT_EQ(readFile(path), content) << "the file must stay as it was";
        EXPECT_FALSE(std::filesystem::exists(a.exportPath(folder.path())));
        EXPECT_FALSE(a.store->getSetting("sync_last_synced"));
    }
}

TEST_F(Manifest, AManifestStillArrivingIsReadOnTheRetry)
{
    Device a(share.path()), b(share.path());
    a.sync->group().ensureManifest();
    const std::string whole = readFile(manifestPath());
    // Half of the text is not valid JSON, so the first read is sure to fail.
    writeFile(manifestPath(), whole.substr(0, whole.size() / 2));
    // The rest of the file lands while the reader waits for its second look.
    int retries = 0;
    // Takes the place of the real wait, so the file is completed exactly between the two reads and
    // the test does not depend on timing.
    b.sync->setManifestRetryPause([&] {
        ++retries;
        sync::writeFileAtomically(manifestPath(), whole);
    });
    b.sync->group().ensureManifest();
    // One failed read, one pause, then a good read; a second pause would mean the completed file
    // was not accepted.
    EXPECT_EQ(retries, 1);
    const Json m = onDisk();
    EXPECT_EQ(m["createdBy"], a.id()) << "the group was kept, not restarted";
    EXPECT_TRUE(m["pendingDevices"].contains(b.id()));
}

TEST_F(Manifest, MembersOfTheWrongTypeFailAndChangeNothing)
{
    // All of these parse as JSON, so the failure has to come from checking types. Each row breaks
    // one thing: the admin list is a string, devices is an array, pendingDevices is a number, a
    // device entry is a string, an admin id is a number.
    const char *bad[] = {
        R"({"adminDevices": "x", "devices": {}, "pendingDevices": {}})",
        R"({"adminDevices": [], "devices": [], "pendingDevices": {}})",
        R"({"adminDevices": [], "devices": {}, "pendingDevices": 3})",
        R"({"adminDevices": [], "devices": {"a": "b"}, "pendingDevices": {}})",
        R"({"adminDevices": [7], "devices": {}, "pendingDevices": {}})",
    };
    for (const char *text : bad) {
        TempDir folder;
        Device a(folder.path());
        writeFile(folder.path() / "sync-manifest.json", text);
        EXPECT_THROW(a.sync->group().ensureManifest(), SyncError) << text;
        // An operation on a device has to check the file as strictly as ensureManifest does.
        EXPECT_THROW(a.sync->group().promoteToAdmin("a"), SyncError) << text;
        EXPECT_EQ(readFile(folder.path() / "sync-manifest.json"), text);
    }
}

TEST_F(Manifest, ConflictCopiesAreMergedAndRemoved)
{
    Device a(share.path());
    a.sync->group().ensureManifest(); // a: admin, lastSeen T0
    // Both copies start from the manifest itself and so keep its createdBy: they are versions of
    // one group, not a second group.
    Json copy1 = onDisk();
    // Later than the manifest's own date of 5 March, so this copy's entry for the device, with its
    // new name, should win.
    copy1["devices"][a.id()]["lastSeen"] = "2025-03-06T00:00:00.000Z";
    copy1["devices"][a.id()]["name"] = "Renamed";
    copy1["pendingDevices"]["p1"] =
        Json{{"name", "P1"}, {"requestedAt", "2025-03-06T00:00:00.000Z"}};
    Json copy2 = onDisk();
    copy2["devices"]["m2"] =
        Json{{"name", "M2"}, {"role", "admin"}, {"lastSeen", "2025-03-04T00:00:00.000Z"}};
    // The copy lists m2 as a device as well as an admin; an admin id without a device entry would
    // not be taken over.
    copy2["adminDevices"].push_back("m2");
    copy2["devices"][a.id()]["lastSeen"] = "2025-03-01T00:00:00.000Z"; // older: loses
    copy2["pendingDevices"]["p1"] = Json{{"name", "P1 old"}};
    // The two copies use different naming patterns of sync tools; both have to be recognised.
    writeFile(share.path() / "sync-manifest.sync-conflict-20250305-140709-ABCDEFG.json",
              copy1.dump(2));
    writeFile(share.path() / "sync-manifest (Office PC's conflicted copy 2025-03-05).json",
              copy2.dump(2));
    writeFile(share.path() / "sync-manifest.sync-conflict-20250305-150000-XYZ.json", "{ half");

    // Reading is enough to merge: it takes in the copies, writes the result and deletes the copies
    // it used.
    const auto m = a.sync->group().readManifest();
    ASSERT_TRUE(m);
    // Three dates compete for this entry: 1 March in copy2, 5 March in the manifest and 6 March in
    // copy1. The latest brings its name along.
    EXPECT_EQ((*m)["devices"][a.id()]["name"], "Renamed");
    EXPECT_EQ((*m)["devices"]["m2"]["name"], "M2");
    // The manifest's own admin stays first and the one from the copy is added after it.
    EXPECT_EQ((*m)["adminDevices"], Json::array({a.id(), "m2"}));
    EXPECT_TRUE((*m)["pendingDevices"].contains("p1"));
    EXPECT_EQ(onDisk(), *m);
    // The merged copies are gone; the unreadable one waits for a later read.
    EXPECT_EQ(folderNames(),
              (std::vector<std::string>{"sync-manifest.json",
                                        "sync-manifest.sync-conflict-20250305-150000-XYZ.json"}));
    // A device that a copy approved no longer waits.
    Json copy3 = onDisk();
    // In this copy p1 has moved from waiting to member, while the manifest still has it waiting. A
    // plain union would leave it in both lists; membership has to win.
    copy3["pendingDevices"].erase("p1");
    copy3["devices"]["p1"] =
        Json{{"name", "P1"}, {"role", "member"}, {"lastSeen", "2025-03-06T00:00:00.000Z"}};
    writeFile(share.path() / "sync-manifest.sync-conflict-20250307-000000-Q.json", copy3.dump(2));
    const auto merged = a.sync->group().readManifest();
    EXPECT_TRUE((*merged)["devices"].contains("p1"));
    EXPECT_FALSE((*merged)["pendingDevices"].contains("p1"));
}

// A device that chose the folder before the manifest reached it made a group of its own; when
// the two files meet, it only asks to join the larger group, whichever file the sync tool kept.
TEST_F(Manifest, AGroupStartedElsewhereGrantsNothing)
{
    // Two members and one waiting device, against a single member in the other group: this is the
    // group that has to stay.
    const Json office = Json::parse(R"({"createdBy": "a", "adminDevices": ["a"],
        "devices": {"a": {"name": "Office", "role": "admin", "lastSeen": "2025-03-05T10:00:00.000Z"},
                    "b": {"name": "Laptop", "role": "member", "lastSeen": "2025-03-05T11:00:00.000Z"}},
        "pendingDevices": {"p": {"name": "Phone", "requestedAt": "2025-03-05T09:00:00.000Z"}}})");
    const Json van = Json::parse(R"({"createdBy": "c", "adminDevices": ["c"],
        "devices": {"c": {"name": "Van", "role": "admin", "lastSeen": "2025-03-05T12:00:00.000Z"}},
        "pendingDevices": {}})");
    // Which file keeps the plain name is up to the sync tool, so both arrangements must give the
    // same result.
    for (const bool officeKept : {true, false}) {
        SCOPED_TRACE(officeKept ? "the office's file kept" : "the van's file kept");
        const Json &kept = officeKept ? office : van;
        const Json &copy = officeKept ? van : office;
        writeFile(manifestPath(), kept.dump(2));
        writeFile(share.path() / "sync-manifest.sync-conflict-20250305-120000-VAN.json",
                  copy.dump(2));
        // Only the reader of the folder; the "a" in the JSON texts is an id in those files, not
        // this object.
        Device a(share.path());
        const auto m = a.sync->group().readManifest();
        ASSERT_TRUE(m);
        EXPECT_EQ((*m)["createdBy"], "a");
        EXPECT_EQ((*m)["adminDevices"], Json::array({"a"}));
        EXPECT_EQ((*m)["devices"].size(), 2u);
        EXPECT_FALSE((*m)["devices"].contains("c"));
        // The creator of the smaller group loses its membership and admin right and becomes a
        // request. Its name is kept, and its lastSeen of 12:00 serves as the request date.
        EXPECT_EQ((*m)["pendingDevices"]["c"],
                  (Json{{"name", "Van"}, {"requestedAt", "2025-03-05T12:00:00.000Z"}}));
        EXPECT_TRUE((*m)["pendingDevices"].contains("p"));
        EXPECT_EQ(onDisk(), *m);
        EXPECT_EQ(folderNames(), std::vector<std::string>{"sync-manifest.json"});
    }
    // The larger group has no pending list yet: making it must not lose the members read
    // beside it (found by fuzzing, under the address checker).
    Json officeAlone = office;
    // Without this list the merge has to add it before it can enter "c" there. The ordered JSON
    // type holds an object's members in one vector, so adding a member may move the others, and a
    // reference to "devices" taken earlier would then dangle.
    officeAlone.erase("pendingDevices");
    officeAlone["note"] = "kept"; // four members: adding a fifth moves them
    writeFile(manifestPath(), officeAlone.dump(2));
    writeFile(share.path() / "sync-manifest.sync-conflict-20250305-120000-VAN.json", van.dump(2));
    Device a(share.path());
    const auto m = a.sync->group().readManifest();
    ASSERT_TRUE(m);
    // Both office members are still there after the list was added.
    EXPECT_EQ((*m)["devices"].size(), 2u);
    EXPECT_EQ((*m)["pendingDevices"].size(), 1u);
    EXPECT_TRUE((*m)["pendingDevices"].contains("c"));
}

TEST(SyncFiles, NameFilters)
{
    struct Row
    {
        const char *name;
        bool peerExport;
        bool conflictCopy;
    };
    // Export names are matched strictly: the case of prefix and extension counts, this device's
    // own file is skipped, and temporary files and the manifest or changelog under the export
    // prefix are not peers. Conflict copies are recognised by their marker in either letter case,
    // so a mere "-backup" suffix does not qualify.
    const Row rows[] = {
        {"scrubline_peer.json", true, false},
        {"scrubline_own.json", false, false},
        {"scrubline_sync-manifest.json", false, false},
        {"scrubline_sync-changelog.json", false, false},
        {"scrubline_peer.JSON", false, false},
        {"scrubline_peer.json.tmp", false, false},
        {".scrubline_peer.json.1a2b3c4d.tmp", false, false},
        {"Scrubline_peer.json", false, false},
        {"peer.json", false, false},
        {"sync-manifest.json", false, false},
        {"sync-changelog.json", false, false},
        {"sync-manifest.sync-conflict-20250305-140709-ABC.json", false, true},
        {"sync-manifest (Laptop's conflicted copy 2025-03-05).json", false, true},
        {"sync-manifest (Laptop's Conflicted Copy).json", false, true},
        {".sync-manifest.json.1a2b3c4d.tmp", false, false},
        {"sync-manifest-backup.json", false, false},
    };
    for (const Row &r : rows) {
        // The second argument is this device's id, which makes scrubline_own.json its own export.
        EXPECT_EQ(sync::isPeerExportName(r.name, "own"), r.peerExport) << r.name;
        EXPECT_EQ(sync::isManifestConflictName(r.name), r.conflictCopy) << r.name;
    }
}

TEST(SyncFiles, AFailedWholeFileWriteLeavesTheTargetAndNoTemporaryFile)
{
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "target.json"); // cannot be replaced by a file
    // The type of the error is left open here; what counts is that the failure reaches the caller.
    EXPECT_ANY_THROW(sync::writeFileAtomically(dir.path() / "target.json", "{}"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "target.json"));
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    // Only the directory itself may remain; a temporary file left by the failed write would make
    // it two.
    EXPECT_EQ(entries, 1u);
}

} // namespace
} // namespace scrubline::testing
