// The Manage Devices and Sync Log pages in the app's window offscreen, over a real sync folder,
// driven by clicks and keys: an admin approves, promotes and removes; a member only looks; the
// log shows the changelog file.
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <fstream>

#include "services/sync/sync_manifest.h"
#include "services/sync/sync_service.h"
#include "support/scene.h"

// Drives two settings pages through clicks and keys and checks both what they show and what they
// leave in the sync folder's files. Before each test a scene is started, a temporary folder
// becomes the sync directory and the app gets the device id "dev-self". The device tests then
// write a manifest, and openPage pushes a page and waits for it to load, so the file has to be in
// place first. Later changes made straight on disk reach the page through its refresh button.
// Afterwards the scene is stopped before the folder object is released, and any QML warning fails
// the test.
Q_IMPORT_QML_PLUGIN(ScrublinePlugin)

using namespace scrubline;
using namespace scrubline::testing;
using Json = nlohmann::ordered_json;

class DevicesScene : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void adminApprovesPromotesAndRemoves();
    void memberSeesNoControls();
    void syncLogShowsTheChangelog();

private:
    QQuickItem *item(const QString &name) const { return m_scene.item(name); }
    // A null item gives an empty string, so looking up a missing label ends in a failed comparison
    // and not in a crash.
    QString text(QQuickItem *i) const { return i ? i->property("text").toString() : QString(); }
    void click(QQuickItem *target)
    {
        QVERIFY(target);
        QVERIFY(m_scene.scrollIntoView(target));
        QVERIFY(m_scene.click(target));
    }
    // The approved device's row whose name is `name`.
    QQuickItem *deviceRow(const QString &name) const
    {
        // Rows share one object name, so the match is made on the text of the deviceName label
        // inside the row; the result is null when none fits.
        return findItem(m_scene.currentPage(), QStringLiteral("deviceRow"), [&](QQuickItem *row) {
            return text(findItem(row, QStringLiteral("deviceName"))) == name;
        });
    }
    QString subtitleOf(const QString &name) const
    {
        QQuickItem *row = deviceRow(name);
        return row ? text(findItem(row, QStringLiteral("deviceSubtitle"))) : QString();
    }
    int count(const QString &name) const { return countItems(m_scene.currentPage(), name); }
    void writeManifest(bool selfAdmin);
    Json manifest() const
    {
        // The file is read again on each call, so a check sees what the app has written. The
        // result is dereferenced directly, so call this only while the folder holds a readable
        // manifest.
        return *sync::readManifest(m_share->path(), std::chrono::milliseconds(5));
    }
    void openPage(const char *file);

    SceneWindow m_scene;
    std::unique_ptr<TempDir> m_share;
};

void DevicesScene::initTestCase()
{
    registerBundledFonts();
    QmlWarnings::install();
}

void DevicesScene::init()
{
    QVERIFY(m_scene.start());
    m_share = std::make_unique<TempDir>();
    SyncService &sync = m_scene.container().syncService();
    // The same id as a manifest entry: it makes "Office PC" this computer, which decides the badge
    // and whose admin rights count.
    m_scene.container().storage().setSetting("sync_device_id", "dev-self");
    sync.settings().setSyncDirectory(m_share->path().string());
}

void DevicesScene::cleanup()
{
    m_scene.stop();
    m_share.reset();
    // Looked at after the stop, so warnings raised while the window closes count too.
    if (QmlWarnings::any())
        QFAIL(qPrintable(QStringLiteral("QML warnings:\n") + QmlWarnings::text()));
}

void DevicesScene::writeManifest(bool selfAdmin)
{
    const std::string now = Stamp::nowUtc().toIso();
    Json m = Json::object();
    m["createdBy"] = "dev-boss";
    // Admin rights follow this array and not the role field: dev-self keeps the role "member" in
    // both cases, yet with selfAdmin its row is expected to read "Admin".
    m["adminDevices"] =
        selfAdmin ? Json::array({"dev-boss", "dev-self"}) : Json::array({"dev-boss"});
    m["devices"] = Json::object();
    // lastSeen is the present moment, so the row of Office PC reads "Just now"; the pending device
    // has a fixed request time, which shows as 3/5/2025 once it is approved.
    m["devices"]["dev-boss"] = {{"name", "Boss Laptop"}, {"role", "admin"}, {"lastSeen", now}};
    m["devices"]["dev-self"] = {{"name", "Office PC"}, {"role", "member"}, {"lastSeen", now}};
    m["devices"]["dev-van"] = {{"name", "Van Tablet"}, {"role", "member"}, {"lastSeen", now}};
    m["pendingDevices"] = Json::object();
    m["pendingDevices"]["dev-new"] = {{"name", "New Phone"},
                                      {"requestedAt", "2025-03-05T18:00:00.000Z"}};
    sync::writeManifest(m_share->path(), m);
}

void DevicesScene::openPage(const char *file)
{
    AppContext::instance()->pushPage(
        QUrl(QStringLiteral("qrc:/Scrubline/settings/") + QLatin1String(file)));
    QVERIFY(m_scene.waitPagesIdle());
    // Both waits are needed: the page has to exist before it can be searched, and its loading
    // indicator has to go before rows can be counted.
    QTRY_VERIFY(m_scene.currentPage());
    QTRY_VERIFY(!findItem(m_scene.currentPage(), QStringLiteral("loadingIndicator")));
}

void DevicesScene::adminApprovesPromotesAndRemoves()
{
    writeManifest(true);
    openPage("ManageDevicesScreen.qml");
    // Boss, self and van; the waiting New Phone is a pendingRow and is not counted.
    QTRY_COMPARE(count(QStringLiteral("deviceRow")), 3);
    QCOMPARE(count(QStringLiteral("thisDeviceBadge")), 1);
    // This computer's own row has no menu, so it offers no way to demote or remove oneself.
    QVERIFY(!findItem(deviceRow(QStringLiteral("Office PC")), QStringLiteral("deviceMenuButton")));
    QCOMPARE(subtitleOf(QStringLiteral("Office PC")),
             QStringLiteral("Admin | Last seen: Just now"));
    QVERIFY(!item(QStringLiteral("adminNote")));

    // Approve: a message, and the device moves up to the approved ones.
    click(item(QStringLiteral("approveButton")));
    QTRY_COMPARE(AppContext::instance()->snackBar()->text(), QStringLiteral("New Phone approved"));
    QTRY_COMPARE(count(QStringLiteral("deviceRow")), 4);
    QCOMPARE(count(QStringLiteral("pendingRow")), 0);
    QVERIFY(item(QStringLiteral("noPending")));
    QCOMPARE(subtitleOf(QStringLiteral("New Phone")),
             QStringLiteral("Member | Last seen: 3/5/2025"));

    // Promote a member from its menu.
    click(findItem(deviceRow(QStringLiteral("Van Tablet")), QStringLiteral("deviceMenuButton")));
    QTRY_VERIFY(m_scene.openPopup(QStringLiteral("deviceMenu")));
    QCOMPARE(text(item(QStringLiteral("menuItem0"))), QStringLiteral("Promote to Admin"));
    QCOMPARE(text(item(QStringLiteral("menuItem1"))), QStringLiteral("Remove Device"));
    click(item(QStringLiteral("menuItem0")));
    QTRY_VERIFY(subtitleOf(QStringLiteral("Van Tablet")).startsWith(QLatin1String("Admin |")));
    QVERIFY(manifest()["adminDevices"].size() == 3);
    QTRY_VERIFY(!m_scene.anyPopupOpen()); // the menu has faded out: no stale items remain

    // Another admin offers only removal; Escape in the question keeps the device.
    click(findItem(deviceRow(QStringLiteral("Boss Laptop")), QStringLiteral("deviceMenuButton")));
    QTRY_VERIFY(m_scene.openPopup(QStringLiteral("deviceMenu")));
    QCOMPARE(text(item(QStringLiteral("menuItem0"))), QStringLiteral("Remove Device"));
    QVERIFY(!item(QStringLiteral("menuItem1")));
    click(item(QStringLiteral("menuItem0")));
    QObject *dialog = nullptr;
    QTRY_VERIFY((dialog = m_scene.openPopup(QStringLiteral("removeDialog"))));
    QCOMPARE(dialog->property("title").toString(), QStringLiteral("Remove Device?"));
    QCOMPARE(dialog->property("text").toString(),
             QStringLiteral("Remove \"Boss Laptop\" from this sync group? They will need to be "
                            "re-approved to rejoin."));
    m_scene.key(Qt::Key_Escape);
    QTRY_VERIFY(!m_scene.anyPopupOpen());
    // A removal set off by mistake would need a moment to appear; without the pause the next
    // checks could pass too early.
    QTest::qWait(100);
    QCOMPARE(count(QStringLiteral("deviceRow")), 4);
    QVERIFY(manifest()["devices"].contains("dev-boss"));

    // Again, and "Remove" this time.
    click(findItem(deviceRow(QStringLiteral("Boss Laptop")), QStringLiteral("deviceMenuButton")));
    QTRY_VERIFY(m_scene.openPopup(QStringLiteral("deviceMenu")));
    click(item(QStringLiteral("menuItem0")));
    QTRY_VERIFY(m_scene.openPopup(QStringLiteral("removeDialog")));
    click(item(QStringLiteral("confirmButton")));
    QTRY_COMPARE(count(QStringLiteral("deviceRow")), 3);
    QVERIFY(!deviceRow(QStringLiteral("Boss Laptop")));
    QVERIFY(!manifest()["devices"].contains("dev-boss"));
    // Removal takes the device out of both devices and adminDevices, even the one named in
    // createdBy. The order counts in this comparison: dev-van was added behind dev-self.
    QCOMPARE(manifest()["adminDevices"], Json::array({"dev-self", "dev-van"}));
}

void DevicesScene::memberSeesNoControls()
{
    writeManifest(false);
    openPage("ManageDevicesScreen.qml");
    QTRY_COMPARE(count(QStringLiteral("deviceRow")), 3);
    QCOMPARE(subtitleOf(QStringLiteral("Office PC")),
             QStringLiteral("Member | Last seen: Just now"));
    QCOMPARE(count(QStringLiteral("deviceMenuButton")), 0);
    QCOMPARE(count(QStringLiteral("pendingRow")), 1);
    QCOMPARE(count(QStringLiteral("approveButton")), 0);
    QCOMPARE(count(QStringLiteral("rejectButton")), 0);
    QVERIFY(item(QStringLiteral("adminNote")));

    // Made an admin elsewhere: the refresh button shows it.
    Json m = manifest();
    m["adminDevices"].push_back("dev-self");
    sync::writeManifest(m_share->path(), m);
    click(item(QStringLiteral("refreshButton")));
    QTRY_COMPARE(count(QStringLiteral("approveButton")), 1);
    QVERIFY(!item(QStringLiteral("adminNote")));

    // Without a manifest the page says there is nothing to manage; back goes to the shell.
    std::filesystem::remove(m_share->path() / "sync-manifest.json");
    click(item(QStringLiteral("refreshButton")));
    QTRY_VERIFY(item(QStringLiteral("noManifest")));
    QCOMPARE(text(findItem(item(QStringLiteral("noManifest")), QStringLiteral("emptyTitle"))),
             QStringLiteral("No sync directory configured"));
    click(item(QStringLiteral("backButton")));
    QTRY_COMPARE(AppContext::instance()->pageDepth(), 1);
}

void DevicesScene::syncLogShowsTheChangelog()
{
    openPage("SyncLogScreen.qml");
    QTRY_VERIFY(item(QStringLiteral("noEntries")));

    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the refresh reads it. The second entry has no deviceName, hence "by Unknown" below.
    std::ofstream(m_share->path() / "sync-changelog.json") << R"([
        {"action": "create", "recordType": "client", "recordId": "c1", "deviceName": "Van",
         "timestamp": "2025-03-05T13:00:00"},
        {"action": "update", "recordType": "job", "recordId": "3f2a9c1e-8b7d-4e6f-9a0b-1c2d3e4f5a6b",
         "changes": {"status": {"from": "scheduled", "to": "completed"}, "hours": 3, "a": 1, "b": 2}}])";
    click(item(QStringLiteral("refreshButton")));
    QTRY_COMPARE(count(QStringLiteral("logEntry")), 2);
    QQuickItem *list = item(QStringLiteral("logList"));
    QVERIFY(list);
    // The entry near the window's top is picked by position, since the order of items in the tree
    // need not be the order on screen. The file's last entry is expected there.
    QQuickItem *first = findItem(list, QStringLiteral("logEntry"), [](QQuickItem *e) {
        return e->mapToScene(QPointF(0, 0)).y() < 200;
    });
    QVERIFY(first);
    QCOMPARE(text(findItem(first, QStringLiteral("entryTitle"))), QStringLiteral("UPDATE job"));
    QCOMPARE(text(findItem(first, QStringLiteral("entryBy"))), QStringLiteral("by Unknown"));
    // The first eight characters of the id, then dots.
    QCOMPARE(text(findItem(first, QStringLiteral("entryId"))), QStringLiteral("ID: 3f2a9c1e..."));
    // Four fields changed (status, hours, a, b): three get a line and the fourth is summed up as
    // "...and 1 more field(s)".
    QCOMPARE(countItems(first, QStringLiteral("changeLine")), 3);
    QQuickItem *italic = findItem(first, QStringLiteral("changeLine"));
    QCOMPARE(text(italic), QStringLiteral("status: scheduled -> completed"));
    QVERIFY(italic->property("font").value<QFont>().italic());
    QCOMPARE(text(findItem(first, QStringLiteral("moreLine"))),
             QStringLiteral("...and 1 more field(s)"));
}

// The class is declared in this source file, so its moc output has to be included here, after the
// declaration.
QTEST_MAIN(DevicesScene)
#include "devices_scene_test.moc"
