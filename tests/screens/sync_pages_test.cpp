// The Manage Devices and Sync Log pages' texts, and their view models over a real sync folder.
#include <QTest>

#include <filesystem>
#include <fstream>

#include "screens_fixture.h"
#include "services/sync/sync_manifest.h"
#include "services/background_work.h"
#include "ui/settings/manage_devices_view_model.h"
#include "ui/settings/sync_log_view_model.h"

namespace scrubline::testing {
namespace {

using Json = nlohmann::ordered_json;

// Microseconds, the unit of kNow and of the offsets given to isoAgo.
constexpr std::int64_t kMinute = 60LL * 1000000;

// A positive offset lies in the past, a negative one in the future. Stamps are built from kNow, so
// the expected texts don't depend on the day the tests run.
std::string isoAgo(std::int64_t micros) { return Stamp(kNow - micros, true).toIso(); }

// Each unit starts exactly on its boundary: one microsecond short of 60 minutes is still "59m
// ago", and one short of 24 hours still "23h ago". From 24 hours on the text is a local
// month/day/year without leading zeros. A stamp that can't be read is shown as it stands, and a
// missing one gives empty text.
TEST(SyncPages, LastSeenReadsAsElapsedTimeThenAsALocalDate)
{
    struct Case
    {
        std::optional<std::string> stamp;
        const char *shown;
    };
    const Case cases[] = {
        {isoAgo(0), "Just now"},
        {isoAgo(59 * 1000000), "Just now"},
        {isoAgo(-10 * kMinute), "Just now"}, // a clock ahead of ours
        {isoAgo(kMinute), "1m ago"},
        {isoAgo(60 * kMinute - 1), "59m ago"},
        {isoAgo(60 * kMinute), "1h ago"},
        {isoAgo(90 * kMinute), "1h ago"},
        {isoAgo(24 * 60 * kMinute - 1), "23h ago"},
        {isoAgo(24 * 60 * kMinute), "3/4/2025"},
        {isoAgo(2 * kDay), "3/3/2025"},
        // UTC 02:00 on Mar 1 is still Feb 28 in New York.
        {"2025-03-01T02:00:00.000Z", "2/28/2025"},
        {"2024-12-09T08:00:00", "12/9/2024"}, // no zone: local time
        {"2025-03-05T14:00:09", "7m ago"},
        {"yesterday", "yesterday"},
        {"", ""},
        {std::nullopt, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(lastSeenText(c.stamp, kNow), QString::fromUtf8(c.shown)) << c.stamp.value_or("<none>");
}

TEST(SyncPages, ChangeLinesWriteValuesAsPlainText)
{
    struct Case
    {
        const char *field;
        const char *value; // JSON
        const char *line;
        bool italic;
    };
    const Case cases[] = {
        {"status", R"({"from": "scheduled", "to": "completed"})", "status: scheduled -> completed", true},
        {"hours", "3", "hours: 3", false},
        {"price", "2.5", "price: 2.5", false},
        {"total", "200.0", "total: 200.0", false},
        {"offset", "-4", "offset: -4", false},
        {"paid", "true", "paid: true", false},
        {"notes", "null", "notes: null", false},
        {"name", R"("Ann \"A\" <b>")", "name: Ann \"A\" <b>", false},
        {"tags", R"(["a", 1])", R"(tags: ["a",1])", false},
        {"email", R"({"to": "x@y.z"})", "email: null -> x@y.z", true},
        {"phone", R"({"from": null, "to": 555})", "phone: null -> 555", true},
        {"active", R"({"from": true, "to": false})", "active: true -> false", true},
        {"empty", "{}", "empty: null -> null", true},
    };
    for (const Case &c : cases) {
        const ChangeLine line = changeLine(c.field, Json::parse(c.value));
        EXPECT_EQ(line.text, QString::fromUtf8(c.line)) << c.value;
        EXPECT_EQ(line.italic, c.italic) << c.value;
    }
}

// The first entry fills every field; the table after it drops fields one at a time to pin the
// fallback texts.
TEST(SyncPages, ChangelogEntryTexts)
{
    // Json is the ordered variant, so the changes keep the order written here. A sorting type
    // would put hours, notes and paid first and break the expected lines.
    const Json update = Json::parse(R"({
        "timestamp": "2025-03-05T19:07:09.123Z", "deviceName": "Front Desk", "action": "update",
        "recordType": "job", "recordId": "3f2a9c1e-8b7d-4e6f-9a0b-1c2d3e4f5a6b",
        "changes": {"status": {"from": "scheduled", "to": "completed"}, "hours": 3,
                    "notes": "gate code", "price": 120.5, "paid": false}})");
    const ChangelogTexts t = changelogTexts(update);
    EXPECT_EQ(t.icon, "edit");
    EXPECT_EQ(t.tone, "accent");
    EXPECT_EQ(t.title, "UPDATE job");
    EXPECT_EQ(t.byLine, "by Front Desk");
    // The 36-character id is cut to its first 8 characters, with dots to mark the cut.
    EXPECT_EQ(t.idLine, "ID: 3f2a9c1e...");
    // At most three changes are written out and the rest are only counted: five here, so three
    // lines and "2 more".
    ASSERT_EQ(t.changes.size(), 3);
    EXPECT_EQ(t.changes[0].text, "status: scheduled -> completed");
    EXPECT_TRUE(t.changes[0].italic);
    EXPECT_EQ(t.changes[1].text, "hours: 3");
    EXPECT_EQ(t.changes[2].text, "notes: gate code");
    EXPECT_EQ(t.moreLine, "...and 2 more field(s)");
    // 19:07 UTC is 14:07 in the tests' local time; seconds are dropped, not rounded.
    EXPECT_EQ(t.time, "2025-03-05 14:07");

    struct Case
    {
        const char *entry;
        const char *icon, *tone, *title, *by, *id, *time;
        int lines;
        const char *more;
    };
    // The ids of 8 and 9 characters sit on either side of the cut: the first is shown whole, the
    // second gets dots. Likewise three changes give no "more" line and four give one. An unknown
    // or missing action falls back to the sync icon and muted tone, and the title keeps its space
    // even when the action or record type is absent.
    const Case cases[] = {
        {R"({"action": "create", "recordType": "client", "recordId": "abcdefgh",
             "changes": {"a": 1, "b": 2, "c": 3}, "timestamp": "2025-01-02T03:04:59"})",
         "add_circle_outline", "success", "CREATE client", "by Unknown", "ID: abcdefgh",
         "2025-01-02 03:04", 3, ""},
        {R"({"action": "delete", "recordType": "invoice", "recordId": "abcdefghi", "changes": {}})",
         "remove_circle_outline", "error", "DELETE invoice", "by Unknown", "ID: abcdefgh...", "", 0, ""},
        {R"({"action": "archive", "recordType": "invoice", "deviceName": "Van",
             "timestamp": "last week"})",
         "sync", "mutedText", "ARCHIVE invoice", "by Van", "ID: ", "last week", 0, ""},
        {R"({"recordType": "client", "changes": {"a": 1, "b": 2, "c": 3, "d": 4}})", "sync",
         "mutedText", " client", "by Unknown", "ID: ", "", 3, "...and 1 more field(s)"},
        {R"({"action": "create"})", "add_circle_outline", "success", "CREATE ", "by Unknown", "ID: ", "",
         0, ""},
        {R"({})", "sync", "mutedText", " ", "by Unknown", "ID: ", "", 0, ""},
    };
    for (const Case &c : cases) {
        const ChangelogTexts e = changelogTexts(Json::parse(c.entry));
        EXPECT_EQ(e.icon, c.icon) << c.entry;
        EXPECT_EQ(e.tone, c.tone) << c.entry;
        EXPECT_EQ(e.title, QString::fromUtf8(c.title)) << c.entry;
        EXPECT_EQ(e.byLine, c.by) << c.entry;
        EXPECT_EQ(e.idLine, c.id) << c.entry;
        EXPECT_EQ(e.time, c.time) << c.entry;
        EXPECT_EQ(e.changes.size(), c.lines) << c.entry;
        EXPECT_EQ(e.moreLine, c.more) << c.entry;
    }
}

// A store whose sync folder holds a manifest: this device an admin (or a member), a second
// admin, a member and a device waiting.
class DevicesFixture : public ScreensFixture
{
protected:
    // The device id must be stored before a view model is built, since its own entry is found by
    // that id. The short retry wait keeps the tests with an unreadable manifest quick. Messages go
    // to the application-wide snack bar, so leftovers from an earlier test are cleared first.
    DevicesFixture()
    {
        storage->setSetting("sync_device_id", kSelf);
        sync->settings().setSyncDirectory(share.path().string());
        sync->setManifestRetryWait(std::chrono::milliseconds(5));
        clearSnacks();
    }
    // The body runs before the members are destroyed, so background work ends while the temporary
    // folder still exists.
    ~DevicesFixture() override
    {
        waitForBackgroundWork();
        clearSnacks();
    }

    // Only adminDevices depends on selfAdmin. This device's role stays "admin" and createdBy names
    // it in both cases, so the member test also proves that neither of those grants admin rights.
    // Devices are listed in the order they are added here, which the tests rely on when they
    // address rows by index.
    void writeManifest(bool selfAdmin)
    {
        Json m = Json::object();
        m["createdBy"] = kSelf;
        m["adminDevices"] = selfAdmin ? Json::array({kSelf, "dev-boss"}) : Json::array({"dev-boss"});
        m["devices"] = Json::object();
        m["devices"][kSelf] = {{"name", "Office PC"}, {"role", "admin"}, {"lastSeen", isoAgo(5 * kMinute)}};
        m["devices"]["dev-boss"] = {{"name", "Boss Laptop"}, {"role", "admin"}, {"lastSeen", isoAgo(90 * kMinute)}};
        m["devices"]["dev-van"] = {{"name", "Van Tablet"}, {"role", "member"}, {"lastSeen", isoAgo(2 * kDay)}};
        m["pendingDevices"] = Json::object();
        m["pendingDevices"]["dev-new"] = {{"name", "New Phone"}, {"requestedAt", "2025-03-05T18:00:00.000Z"}};
        sync::writeManifest(share.path(), m);
    }
    // Reads the file afresh, so a test checks what was saved rather than what the view model
    // holds. The result is dereferenced directly: call it only while a readable manifest is in the
    // folder.
    Json manifest() const { return *sync::readManifest(share.path(), std::chrono::milliseconds(5)); }

    template <class Vm>
    static void waitLoaded(Vm &vm)
    {
        // Finishing the background work isn't enough: the view model takes the result in through
        // the event loop, which qWaitFor keeps running until loading() drops or 3 seconds pass.
        waitForBackgroundWork();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !vm.loading(); }, 3000));
    }
    // Waits for the answer of an action (the lists change or a message comes).
    static void waitAnswer() {
        // Actions have no flag to wait on as loading() is for a load, so the event loop simply
        // runs for 20 ms after the work is done to deliver the answer.
        waitForBackgroundWork();
        QTest::qWait(20);
    }

    static constexpr const char *kSelf = "dev-self";
    TempDir share;
};

TEST_F(DevicesFixture, AnAdminSeesEveryDeviceWithRolesAndItsControls)
{
    writeManifest(true);
    ManageDevicesViewModel vm(*container);
    // Building the view model starts the first load by itself; no refresh() is needed.
    EXPECT_TRUE(vm.loading());
    waitLoaded(vm);
    ASSERT_TRUE(vm.hasManifest());
    EXPECT_TRUE(vm.admin());
    EXPECT_EQ(vm.errorText(), "");
    const MapListModel &d = *vm.devices();
    EXPECT_EQ(column(d, "name"), (QStringList{"Office PC", "Boss Laptop", "Van Tablet"}));
    EXPECT_EQ(column(d, "subtitle"), (QStringList{"Admin | Last seen: 5m ago", "Admin | Last seen: 1h ago",
                                                  "Member | Last seen: 3/3/2025"}));
    EXPECT_EQ(column(d, "self"), (QStringList{"true", "false", "false"}));
    // The icon tells this device from the others, while the tone tells admins from members, so the
    // two columns differ for Boss Laptop.
    EXPECT_EQ(column(d, "icon"), (QStringList{"phone_android", "devices", "devices"}));
    EXPECT_EQ(column(d, "tone"), (QStringList{"accent", "accent", "mutedText"}));
    // No menu on its own entry; another admin can only be removed.
    EXPECT_EQ(column(d, "canManage"), (QStringList{"false", "true", "true"}));
    EXPECT_EQ(column(d, "canPromote"), (QStringList{"false", "false", "true"}));
    EXPECT_EQ(cell(d, 2, "removeQuestion").toString(),
              "Remove \"Van Tablet\" from this sync group? They will need to be re-approved to rejoin.");
    EXPECT_EQ(column(*vm.pending(), "name"), QStringList{"New Phone"});
    // Unlike "Last seen", the request stamp is shown exactly as the manifest has it.
    EXPECT_EQ(column(*vm.pending(), "requested"), QStringList{"Requested: 2025-03-05T18:00:00.000Z"});
}

// The entry for this device still carries the admin role, yet it reads "Member": the adminDevices
// list decides, both for the text and for the controls.
TEST_F(DevicesFixture, AMemberGetsNoControls)
{
    writeManifest(false);
    ManageDevicesViewModel vm(*container);
    waitLoaded(vm);
    EXPECT_FALSE(vm.admin());
    EXPECT_EQ(column(*vm.devices(), "subtitle").first(), "Member | Last seen: 5m ago");
    EXPECT_EQ(column(*vm.devices(), "canManage"), (QStringList{"false", "false", "false"}));
}

// A missing name becomes "Unknown", and a null stamp is treated like a missing one, leaving only
// the label. The device has no role either and is still shown as an admin through adminDevices.
TEST_F(DevicesFixture, EntriesWithoutNamesOrStampsAndAnEmptyGroup)
{
    Json m = Json::parse(R"({"adminDevices": ["dev-self"], "devices": {"dev-self": {}},
                             "pendingDevices": {"dev-x": {"requestedAt": null}}})");
    sync::writeManifest(share.path(), m);
    ManageDevicesViewModel vm(*container);
    waitLoaded(vm);
    EXPECT_EQ(column(*vm.devices(), "name"), QStringList{"Unknown"});
    EXPECT_EQ(column(*vm.devices(), "subtitle"), QStringList{"Admin | Last seen: "});
    EXPECT_EQ(column(*vm.pending(), "name"), QStringList{"Unknown"});
    EXPECT_EQ(column(*vm.pending(), "requested"), QStringList{"Requested: "});

    // With both device sections absent the manifest still counts as present, and the reload must
    // clear the rows of the earlier one.
    sync::writeManifest(share.path(), Json::parse(R"({"adminDevices": []})"));
    vm.refresh();
    // refresh() raises the flag before it returns; otherwise waitLoaded could end at once on the
    // old lists.
    EXPECT_TRUE(vm.loading());
    waitLoaded(vm);
    EXPECT_TRUE(vm.hasManifest());
    EXPECT_EQ(vm.devices()->rowCount(), 0);
    EXPECT_EQ(vm.pending()->rowCount(), 0);
}

TEST_F(DevicesFixture, NoFolderNoFileOrADamagedFile)
{
    ManageDevicesViewModel noFile(*container);
    waitLoaded(noFile);
    EXPECT_FALSE(noFile.hasManifest());
    EXPECT_EQ(noFile.errorText(), "");

    storage->setSetting("sync_directory", "");
    ManageDevicesViewModel noFolder(*container);
    waitLoaded(noFolder);
    EXPECT_FALSE(noFolder.hasManifest());

    // Told as what it is, not as "no sync folder".
    sync->settings().setSyncDirectory(share.path().string());
    // The array is never closed, so parsing fails. The temporary stream closes at the end of this
    // statement, so the text is on disk before the view model reads it.
    std::ofstream(share.path() / "sync-manifest.json") << "{\"devices\": [";
    ManageDevicesViewModel damaged(*container);
    waitLoaded(damaged);
    EXPECT_FALSE(damaged.hasManifest());
    EXPECT_NE(damaged.errorText(), "");
}

// The steps build on each other: approval adds New Phone as the last row, promotion puts dev-van
// into adminDevices, and removing dev-boss then leaves this device and dev-van there.
TEST_F(DevicesFixture, ActionsChangeTheFileAndTheLists)
{
    writeManifest(true);
    ManageDevicesViewModel vm(*container);
    waitLoaded(vm);

    vm.approve("dev-new");
    waitAnswer();
    EXPECT_EQ(snack(), "New Phone approved");
    EXPECT_EQ(column(*vm.devices(), "name").last(), "New Phone");
    EXPECT_EQ(vm.pending()->rowCount(), 0);
    EXPECT_TRUE(manifest()["devices"].contains("dev-new"));
    // Without this the approval message could still be showing and fail the last check, which
    // expects silence.
    clearSnacks();

    vm.promote("dev-van");
    waitAnswer();
    EXPECT_EQ(cell(*vm.devices(), 2, "subtitle").toString(), "Admin | Last seen: 3/3/2025");
    // Promotion writes to two places: the role in the device's entry here, and the adminDevices
    // list checked after the removal.
    EXPECT_EQ(manifest()["devices"]["dev-van"]["role"], "admin");

    vm.remove("dev-boss");
    waitAnswer();
    EXPECT_EQ(column(*vm.devices(), "name"), (QStringList{"Office PC", "Van Tablet", "New Phone"}));
    EXPECT_EQ(manifest()["adminDevices"], Json::array({kSelf, "dev-van"}));
    EXPECT_FALSE(AppContext::instance()->snackBar()->showing()); // promote and remove say nothing
}

// Approval must work from the file as it is now, not from the lists loaded earlier.
TEST_F(DevicesFixture, RejectAndAnApprovalThatNoLongerApplies)
{
    writeManifest(true);
    ManageDevicesViewModel vm(*container);
    waitLoaded(vm);
    // Another admin rejected the device meanwhile: nothing is approved, nothing claimed.
    Json m = manifest();
    m["pendingDevices"].erase("dev-new");
    // No refresh follows, so the view model still lists New Phone as pending when approve() is
    // called; the answer then brings its list up to date.
    sync::writeManifest(share.path(), m);
    vm.approve("dev-new");
    waitAnswer();
    EXPECT_FALSE(AppContext::instance()->snackBar()->showing());
    EXPECT_EQ(vm.pending()->rowCount(), 0);
    EXPECT_FALSE(manifest()["devices"].contains("dev-new"));

    writeManifest(true);
    vm.refresh();
    waitLoaded(vm);
    vm.reject("dev-new");
    waitAnswer();
    EXPECT_EQ(vm.pending()->rowCount(), 0);
    // Rejecting the last waiting device leaves an empty object; the key itself stays in the file.
    EXPECT_EQ(manifest()["pendingDevices"], Json::object());
}

TEST_F(DevicesFixture, AFailedChangeIsToldAndTheListsStay)
{
    writeManifest(true);
    ManageDevicesViewModel vm(*container);
    waitLoaded(vm);
    // The manifest turns unreadable before the change: the change fails, the page keeps its lists.
    std::ofstream(share.path() / "sync-manifest.json", std::ios::trunc) << R"({"devices": []})";
    // The file is valid JSON, but devices is an array where an object keyed by device id is
    // needed, so the change can't be made.
    vm.promote("dev-van");
    waitAnswer();
    // Only the start of the message is fixed; the reason after it may be worded freely.
    EXPECT_TRUE(snack().startsWith("Promote failed: ")) << snack().toStdString();
    EXPECT_EQ(vm.devices()->rowCount(), 3);
    EXPECT_TRUE(vm.hasManifest());
}

// Entries are stored oldest first and shown in reverse. The job entry has no timestamp and still
// comes out on top, so the position in the file sets the order, not the time.
TEST_F(DevicesFixture, TheSyncLogListsTheFileNewestFirst)
{
    SyncLogViewModel empty(*container);
    waitLoaded(empty);
    // A changelog that doesn't exist yet gives an empty list.
    EXPECT_EQ(empty.entries()->rowCount(), 0);

    std::ofstream(share.path() / "sync-changelog.json") << R"([
        {"action": "create", "recordType": "client", "recordId": "c1", "timestamp": "2025-03-05T13:00:00"},
        {"action": "update", "recordType": "job", "recordId": "j1", "deviceName": "Van",
         "changes": {"status": {"from": "scheduled", "to": "completed"}}}])";
    empty.refresh();
    EXPECT_TRUE(empty.loading());
    waitLoaded(empty);
    const MapListModel &rows = *empty.entries();
    EXPECT_EQ(column(rows, "title"), (QStringList{"UPDATE job", "CREATE client"}));
    EXPECT_EQ(column(rows, "byLine"), (QStringList{"by Van", "by Unknown"}));
    EXPECT_EQ(column(rows, "time"), (QStringList{"", "2025-03-05 13:00"}));
    // Each row carries its change lines as a nested list of maps with the text and the italic
    // flag.
    const QVariantList changes = cell(rows, 0, "changes").toList();
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0].toMap()["text"].toString(), "status: scheduled -> completed");
    EXPECT_TRUE(changes[0].toMap()["italic"].toBool());

    // A file that is not a list of entries shows as no activity.
    std::ofstream(share.path() / "sync-changelog.json", std::ios::trunc) << R"({"action": "create"})";
    // The file now holds a single object instead of an array; the rows from the previous load must
    // go, not stay behind.
    empty.refresh();
    waitLoaded(empty);
    EXPECT_EQ(empty.entries()->rowCount(), 0);
}

} // namespace
} // namespace scrubline::testing
