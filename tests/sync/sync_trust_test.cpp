// The shared folder is written by others: stale and planted copies of the manifest, links,
// files nested or sized to break a reader, file-system errors, a device that lost its rights.
// Every case uses a real folder and real files.
#include <filesystem>

#include <QTest>

#include "core/storage/untrusted_input.h"
#include "services/backup_service.h"
#include "services/client_service.h"
#include "services/sync/sync_files.h"
#include "services/sync/sync_manifest.h"
#include "services/update_checker.h"
#include "sync_fixture.h"

namespace scrubline::testing {
namespace {

namespace fs = std::filesystem;

class Trust : public ::testing::Test
{
protected:
    fs::path manifestPath() const { return share.path() / "sync-manifest.json"; }
    Json onDisk() const { return Json::parse(readFile(manifestPath())); }
    void plantCopy(const Json &copy, const std::string &tag = "STALE")
    {
        writeFile(share.path() / ("sync-manifest.sync-conflict-20250305-140709-" + tag + ".json"),
                  copy.dump(2));
    }
    static bool admin(const Json &m, const std::string &id)
    {
        const Json &a = m["adminDevices"];
        return std::find(a.begin(), a.end(), Json(id)) != a.end();
    }

    TempDir share;
};

// An admin's decisions hold against every older copy of the manifest, in whichever order the
// copies meet; a device asked again, or approved again, after the decision is let in.
TEST_F(Trust, RemovedAndRejectedDevicesStayOutOfStaleCopies)
{
    Device a(share.path()), d(share.path()), p(share.path());
    a.sync->group().ensureManifest();
    d.sync->group().ensureManifest();
    p.sync->group().ensureManifest();
    a.clock.advance(1'000'000);
    a.sync->group().approveDevice(d.id());
    a.sync->group().promoteToAdmin(d.id());
    const Json stale = onDisk(); // d a member and an admin, p waiting
    a.clock.advance(1'000'000);
    a.sync->group().removeDevice(d.id());
    a.sync->group().rejectDevice(p.id());
    EXPECT_EQ(onDisk()["removedDevices"][d.id()]["decision"], "removed");
    EXPECT_EQ(onDisk()["removedDevices"][p.id()]["decision"], "rejected");

    // The stale copy beside the manifest, and the stale copy in place with the decisions beside.
    for (const bool staleInPlace : {false, true}) {
        SCOPED_TRACE(staleInPlace ? "stale copy in place" : "stale copy beside");
        const Json decided = onDisk();
        writeFile(manifestPath(), (staleInPlace ? stale : decided).dump(2));
        plantCopy(staleInPlace ? decided : stale);
        const Json m = *a.sync->group().readManifest();
        EXPECT_FALSE(sync::isMember(m, d.id()));
        EXPECT_FALSE(admin(m, d.id()));
        EXPECT_FALSE(m["pendingDevices"].contains(p.id()));
        EXPECT_FALSE(m["pendingDevices"].contains(d.id()));
        EXPECT_TRUE(admin(m, a.id()));
        EXPECT_EQ(onDisk(), m);
    }

    // Asking again later is a new request, and an approval after the removal outranks it.
    d.clock.advance(5'000'000);
    d.sync->group().ensureManifest();
    EXPECT_TRUE(onDisk()["pendingDevices"].contains(d.id()));
    a.clock.advance(5'000'000);
    a.sync->group().approveDevice(d.id());
    plantCopy(stale, "OLD2");
    const Json m = *a.sync->group().readManifest();
    EXPECT_TRUE(sync::isMember(m, d.id()));
    EXPECT_FALSE(admin(m, d.id())) << "the old admin right does not come back with the member";
}

// A copy may not publish what is not ours (members we do not know, admins that are not members).
TEST_F(Trust, ACopyAddsNoUnknownMembersAndNoAdminsOutsideTheGroup)
{
    Device a(share.path());
    a.sync->group().ensureManifest();
    Json planted = onDisk();
    planted["secrets"] = Json{{"token", "abc"}};
    planted["adminDevices"].push_back("stranger");
    plantCopy(planted);
    const Json m = *a.sync->group().readManifest();
    EXPECT_FALSE(m.contains("secrets"));
    EXPECT_EQ(m["adminDevices"], Json::array({a.id()}));
}

// Two groups meet when a device chose the folder before the group's manifest reached it. The
// group that has more than its creator stays, whichever file the sync tool put in place; two
// lone creators keep the older group; two groups that each have other devices are not settled
// by any file: the one in place stays and the other is reported and left for the user.
TEST_F(Trust, TwoGroupsMeeting)
{
    const Json first = Json::parse(R"({"createdBy": "a", "createdAt": "2025-03-05T10:00:00.000Z",
        "adminDevices": ["a"], "devices": {"a": {"name": "Office", "role": "admin",
        "lastSeen": "2025-03-05T10:00:00.000Z"}}, "pendingDevices": {}})");
    Json firstWithRequest = first;
    firstWithRequest["pendingDevices"]["b"] =
        Json{{"name", "Laptop"}, {"requestedAt", "2025-03-05T11:00:00.000Z"}};
    const Json late = Json::parse(R"({"createdBy": "c", "createdAt": "2025-03-05T11:00:00.000Z",
        "adminDevices": ["c"], "devices": {"c": {"name": "Van", "role": "admin",
        "lastSeen": "2025-03-05T11:00:00.000Z"}}, "pendingDevices": {}})");
    Json lateWithMember = late;
    lateWithMember["devices"]["d"] =
        Json{{"name", "Truck"}, {"role", "member"}, {"lastSeen", "2025-03-05T12:00:00.000Z"}};

    struct Row
    {
        const char *what;
        Json inPlace, copy;
        const char *kept;
        bool copyLeft;
    };
    const Row rows[] = {
        {"a request against a lone creator, request in place", firstWithRequest, late, "a", false},
        {"a request against a lone creator, lone creator in place", late, firstWithRequest, "a",
         false},
        {"two lone creators, the older in place", first, late, "a", false},
        {"two lone creators, the newer in place", late, first, "a", false},
        {"two groups with other devices", lateWithMember, firstWithRequest, "c", true},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        TempDir folder;
        writeFile(folder.path() / "sync-manifest.json", r.inPlace.dump(2));
        const fs::path copy = folder.path() / "sync-manifest.sync-conflict-20250305-120000-X.json";
        writeFile(copy, r.copy.dump(2));
        std::vector<std::string> notices;
        const auto m = sync::readManifest(folder.path(), std::chrono::milliseconds(5), &notices);
        ASSERT_TRUE(m);
        EXPECT_EQ((*m)["createdBy"], r.kept);
        EXPECT_EQ((*m)["adminDevices"], Json::array({r.kept}));
        EXPECT_EQ(fs::exists(copy), r.copyLeft);
        ASSERT_EQ(notices.size(), 1u);
        if (r.copyLeft) {
            EXPECT_EQ(*m, r.inPlace) << "nothing of the other group is taken";
            EXPECT_NE(notices[0].find("Another sync group, started by \"Office\""),
                      std::string::npos)
                << notices[0];
        } else {
            // The lone creator now asks to join, and nobody else became a member.
            const std::string lone = std::string(r.kept) == "a" ? "c" : "a";
            EXPECT_TRUE((*m)["pendingDevices"].contains(lone));
            EXPECT_EQ((*m)["devices"].size(), 1u);
            EXPECT_NE(notices[0].find("was kept"), std::string::npos) << notices[0];
        }
    }
}

// Any error but "not found" is not "no manifest": nothing may be written over the group's.
TEST_F(Trust, AnUnreachableFolderIsAnErrorNotAnEmptyFolder)
{
    TempDir home;
    const fs::path notAFolder = home.path() / "share";
    writeFile(notAFolder, "a file where the folder should be"); // ENOTDIR below it
    const fs::path loop = home.path() / "loop";
    fs::create_directory_symlink(loop, loop); // ELOOP
    for (const fs::path &folder : {notAFolder, loop}) {
        SCOPED_TRACE(folder.filename().string());
        Device d(folder);
        EXPECT_THROW(d.sync->group().readManifest(), SyncError);
        EXPECT_THROW(d.sync->group().ensureManifest(), SyncError);
        EXPECT_THROW(d.sync->exportData(), SyncError);
    }
    EXPECT_EQ(readFile(notAFolder), "a file where the folder should be");
}

TEST_F(Trust, LinksInTheFolderAreNeverFollowed)
{
    Device a(share.path());
    a.sync->group().ensureManifest();
    const std::string before = readFile(manifestPath());
    TempDir local;
    // A local file shaped like a manifest, reached through a conflict-copy name.
    const fs::path secret = local.path() / "settings.json";
    writeFile(secret, R"({"createdBy": ")" + a.id() + R"(", "devices": {"x": {"name": "leaked"}},
                         "apiKey": "s3cret"})");
    fs::create_symlink(secret,
                       share.path() / "sync-manifest.sync-conflict-20250305-140709-LNK.json");
    // A peer export name pointing at a local export-shaped file.
    const fs::path localExport = local.path() / "mine.json";
    writeFile(localExport,
              exportOf("peer", "notes", Json::array({Json{{"id", "fromLink"}}})).dump());
    fs::create_symlink(localExport, share.path() / "scrubline_peer.json");

    const Json m = *a.sync->group().readManifest();
    EXPECT_FALSE(m["devices"].contains("x"));
    EXPECT_EQ(readFile(manifestPath()), before);
    fs::remove(manifestPath());
    const SyncReport report = a.sync->importData(); // no manifest: any peer file would do
    EXPECT_FALSE(a.record("notes", "fromLink"));
    EXPECT_NE(report.message().find("scrubline_peer.json is a link"), std::string::npos)
        << report.message();

    // The manifest itself as a link is refused, and not replaced.
    fs::create_symlink(secret, manifestPath());
    EXPECT_THROW(a.sync->group().ensureManifest(), SyncError);
    EXPECT_TRUE(fs::is_symlink(manifestPath()));
}

// Nested 100,000 levels deep: copying or printing such a value would overflow the stack.
TEST_F(Trust, DeepFilesAreRefusedBeforeTheyAreCopied)
{
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    Device a(share.path());
    a.sync->group().ensureManifest();
    const std::string good = readFile(manifestPath());

    Json m = Json::parse(good);
    const std::string deepManifest = R"({"createdBy":")" + a.id() + R"(","devices":{")" + a.id() +
                                     R"(":{"name":)" + deep + "}}}";
    writeFile(manifestPath(), deepManifest);
    try {
        a.sync->group().readManifest();
        ADD_FAILURE() << "a deep manifest was read";
    } catch (const SyncError &e) {
        EXPECT_NE(std::string(e.what()).find("nested deeper than 64 levels"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(readFile(manifestPath()), deepManifest);

    writeFile(manifestPath(), good);
    const fs::path copy = share.path() / "sync-manifest (Van's conflicted copy).json";
    writeFile(copy, deepManifest);
    EXPECT_EQ(a.sync->group().readManifest(), Json::parse(good));
    EXPECT_TRUE(fs::exists(copy)) << "left for a later read, not merged";

    writeFile(share.path() / "sync-changelog.json",
              R"([{"action":"update","changes":)" + deep + "}]");
    EXPECT_TRUE(a.sync->group().readChangelog().empty());

    writeFile(share.path() / "scrubline_peer.json",
              R"({"deviceId":"peer","notes":[{"id":"n1","tags":)" + deep + "}]}");
    fs::remove(manifestPath());
    const SyncReport report = a.sync->importData();
    EXPECT_EQ(report.merged, 0u);
    EXPECT_NE(report.message().find("nested deeper than 64 levels"), std::string::npos)
        << report.message();

    try {
        BackupService::check(R"({"clients":[{"id":"c1","tags":)" + deep + "}]}");
        ADD_FAILURE() << "a deep backup was read";
    } catch (const BackupError &e) {
        EXPECT_NE(std::string(e.what()).find("nested deeper than 64 levels"), std::string::npos)
            << e.what();
    }
    EXPECT_FALSE(parseUpdateAnswer(R"({"update_available":true,"release_notes":)" + deep + "}"));
}

TEST(UntrustedInput, NestingIsCountedOutsideStringsOnly)
{
    const struct
    {
        std::string text;
        std::size_t depth;
    } rows[] = {
        {"{}", 1},
        {R"({"a":[1,{"b":[]}]})", 4},
        {R"({"a":"[[[[[[[[[[[[[[[[[[[[[["})", 1},
        {R"({"a":"\"[[[[[[","b":[]})", 2},
        {R"(["\\",[[]]])", 3},
        {std::string(64, '[') + std::string(64, ']'), 64},
    };
    for (const auto &r : rows)
        EXPECT_EQ(jsonNesting(r.text), r.depth) << r.text;
    EXPECT_NO_THROW(checkJsonNesting(std::string(64, '[') + std::string(64, ']')));
    EXPECT_THROW(checkJsonNesting(std::string(65, '[') + std::string(65, ']')), InputRejected);
}

// Size caps are checked before a byte is read: the large files here are sparse.
TEST_F(Trust, FilesOverTheirCapAreRefusedUnread)
{
    Device a(share.path());
    a.sync->group().ensureManifest();
    const std::string good = readFile(manifestPath());
    const auto grow = [](const fs::path &path, std::uintmax_t size) {
        std::ofstream(path, std::ios::app).close();
        fs::resize_file(path, size);
    };
    // A manifest one byte over its cap: the group's text, then spaces.
    writeFile(manifestPath(), good + std::string(kMaxManifestBytes + 1 - good.size(), ' '));
    EXPECT_THROW(a.sync->group().readManifest(), SyncError);
    writeFile(manifestPath(), good);

    grow(share.path() / "scrubline_peer.json", kMaxExportBytes + 1);
    grow(share.path() / "sync-changelog.json", kMaxChangelogBytes + 1);
    fs::remove(manifestPath());
    const SyncReport report = a.sync->importData();
    EXPECT_NE(report.message().find("scrubline_peer.json is larger than 1024 MB"),
              std::string::npos)
        << report.message();
    EXPECT_TRUE(a.sync->group().readChangelog().empty());

    TempDir documents;
    const fs::path backup = documents.path() / "Scrubline-backup-big.json";
    grow(backup, kMaxBackupBytes + 1);
    BackupService service(*a.store, systemClock(), documents.path());
    const BackupImportResult result = service.importBackup(backup);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.message.find("larger than 1024 MB"), std::string::npos) << result.message;
}

// A file speaks only for the device its name says.
TEST_F(Trust, APeerFileIsReadOnlyUnderItsOwnDevicesName)
{
    Device a(share.path()), member(share.path());
    a.sync->group().ensureManifest();
    member.sync->group().ensureManifest();
    a.sync->group().approveDevice(member.id());
    const auto noteFrom = [&](const std::string &deviceId, const char *note) {
        return exportOf(deviceId, "notes",
                        Json::array({Json{{"id", note}, {"updatedAt", "2025-03-05T14:07:09.123"}}}))
            .dump();
    };
    writeFile(share.path() / "scrubline_stranger.json", noteFrom(member.id(), "underAnotherName"));
    writeFile(member.exportPath(share.path()), noteFrom(member.id(), "underItsName"));
    const SyncReport report = a.sync->importData();
    EXPECT_TRUE(a.record("notes", "underItsName"));
    EXPECT_FALSE(a.record("notes", "underAnotherName"));
    EXPECT_NE(report.message().find("scrubline_stranger.json holds the records of another device"),
              std::string::npos)
        << report.message();
}

// Rights are checked in the manifest read for the action, not in what the screen showed.
TEST_F(Trust, ADeviceThatLostItsAdminRightChangesNothing)
{
    Device a(share.path()), b(share.path()), p(share.path());
    a.sync->group().ensureManifest();
    b.sync->group().ensureManifest();
    a.sync->group().approveDevice(b.id());
    a.sync->group().promoteToAdmin(b.id());
    p.sync->group().ensureManifest();
    EXPECT_TRUE(b.sync->group().isAdmin());
    a.sync->group().removeDevice(b.id());
    const std::string before = readFile(manifestPath());
    const std::function<void()> actions[] = {
        [&] { b.sync->group().approveDevice(p.id()); },
        [&] { b.sync->group().rejectDevice(p.id()); },
        [&] { b.sync->group().removeDevice(a.id()); },
        [&] { b.sync->group().promoteToAdmin(b.id()); },
    };
    for (const auto &action : actions) {
        try {
            action();
            ADD_FAILURE() << "a removed admin changed the manifest";
        } catch (const SyncError &e) {
            EXPECT_EQ(std::string(e.what()),
                      "This device is no longer an admin of the sync group. Nothing was changed.");
        }
        EXPECT_EQ(readFile(manifestPath()), before);
    }
    // A member that never was an admin is refused the same way.
    Device m(share.path());
    m.sync->group().ensureManifest();
    a.sync->group().approveDevice(m.id());
    EXPECT_THROW(m.sync->group().approveDevice(p.id()), SyncError);
}

// A computer whose clock runs years ahead must not win every merge: its records stamped more
// than a day ahead of this clock are held back and reported, and an edit made here is stamped
// after the version it edits, however far ahead that version's stamp is.
TEST_F(Trust, ClockSkewWinsNoMerge)
{
    Device d(share.path());
    const auto stampIn = [](std::int64_t hours) {
        return Stamp(kT0 + hours * 3600 * 1000000, false).toIso();
    };
    writeFile(share.path() / "scrubline_peer.json",
              exportOf("peer", "clients",
                       Json::array({clientRecord("ahead", stampIn(24 * 365 * 3), "Future"),
                                    clientRecord("soon", stampIn(12), "Soon")}))
                  .dump());
    const SyncReport report = d.sync->importData();
    EXPECT_FALSE(d.record("clients", "ahead"));
    EXPECT_EQ(report.ahead, 1u);
    EXPECT_NE(report.message().find("1 record(s) from other devices are dated more than a day"),
              std::string::npos)
        << report.message();

    // "soon" came in stamped 12 hours ahead; an edit here a minute later still wins.
    ASSERT_TRUE(d.record("clients", "soon"));
    d.clock.advance(60'000'000);
    ClientService clients(*d.store, d.clock);
    Client edited = Client::fromJsonText(d.record("clients", "soon")->dump());
    edited.lastName = "Edited here";
    const Client saved = clients.update(edited);
    EXPECT_EQ(saved.updatedAt.micros(), kT0 + std::int64_t(12) * 3600 * 1000000 + 1);
    EXPECT_EQ(d.sync->importData().merged, 0u);
    EXPECT_EQ((*d.record("clients", "soon"))["lastName"], "Edited here");
}

// A network share that is not connected leaves an empty mount folder: after a successful sync
// there, finding neither the manifest nor this device's own file writes nothing until the
// user confirms the folder.
TEST_F(Trust, AFolderThatLooksEmptyIsNotWrittenUntilConfirmed)
{
    Device d(share.path());
    ASSERT_TRUE(d.sync->exportData());
    fs::remove(manifestPath());
    fs::remove(d.exportPath(share.path()));
    EXPECT_THROW(d.sync->exportData(), FolderLooksEmpty);
    bool done = false;
    SyncReport report;
    d.sync->syncNowAsync([&](const SyncReport &r) {
        report = r;
        done = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(done, 5000);
    EXPECT_TRUE(report.folderLooksEmpty);
    EXPECT_NE(report.message().find("The sync folder looks empty"), std::string::npos)
        << report.message();
    EXPECT_TRUE(fs::is_empty(share.path()));

    d.sync->settings().confirmEmptyFolder();
    EXPECT_TRUE(d.sync->exportData());
    EXPECT_TRUE(fs::exists(manifestPath()));
    // Its own file alone is enough to tell the folder is the right one.
    fs::remove(manifestPath());
    EXPECT_TRUE(d.sync->exportData());
}

TEST(SyncSettings, OnlyAbsoluteLocalFoldersAreTaken)
{
    Device d;
    d.sync->settings().setSyncDirectory("/srv/share");
    for (const char *address : {"smb://server/share", "shared", "./share", "ftp://host/x"}) {
        EXPECT_THROW(d.sync->settings().setSyncDirectory(address), SyncError) << address;
        EXPECT_EQ(d.sync->settings().syncDirectory(), "/srv/share") << address;
    }
}

} // namespace
} // namespace scrubline::testing
