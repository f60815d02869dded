// The Settings section in the app's window offscreen, driven by clicks and keys: theme family,
// variant, UI scale and the dyslexia font; the data actions; the automatic backups (how many are
// kept, their folder, Restore…); naming the device, choosing the sync folder (the folder dialog
// answered by a fixed path), switching sync on and Sync Now.
#include <QtQml/qqmlextensionplugin.h>
#include <QSemaphore>
#include <QtTest>

#include <nlohmann/json.hpp>

#include <fstream>

#include "providers/automatic_backups.h"
#include "providers/providers.h"
#include "providers/list_holders.h"
#include "services/client_service.h"
#include "services/sync/sync_service.h"
#include "services/background_work.h"
#include "support/scene.h"
#include "support/temp_dir.h"
#include "ui/theme/theme_bridge.h"

Q_IMPORT_QML_PLUGIN(ScrublinePlugin)

using namespace scrubline;
using namespace scrubline::testing;

class SettingsScene : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void appearanceByMouseAndKeys();
    void dataActionsRoundTrip();
    void bulkChangesWarnAboutPeers();
    void backupsKeptFolderAndRestore();
    void nameFolderEnableAndSyncNow();

private:
    QQuickItem *item(const QString &name) const { return m_scene.item(name); }
    void click(QQuickItem *target)
    {
        QVERIFY(target);
        // Tab moves through the page, which brings the focused entry into view.
        // Inside the page's scrolled area: an entry under the page header takes no clicks.
        QQuickItem *area = target->parentItem();
        while (area && !area->inherits("QQuickFlickable"))
            area = area->parentItem();
        const auto inView = [&] {
            const QRectF r =
                target->mapRectToScene(QRectF(0, 0, target->width(), target->height()));
            const QRectF shown = area ? area->mapRectToScene(QRectF(0, 0, area->width(),
                                                                    area->height()))
                                      : QRectF(0, 0, m_scene.window()->width(),
                                               m_scene.window()->height());
            return r.top() >= shown.top() && r.bottom() <= shown.bottom();
        };
        for (int i = 0; i < 80 && !inView(); ++i) {
            m_scene.key(Qt::Key_Tab);
            QTest::qWait(20);
        }
        QVERIFY(inView());
        // An entry is disabled while an earlier data action finishes.
        QTRY_VERIFY(target->isEnabled());
        QVERIFY(m_scene.click(target));
    }

    SyncService &sync() { return m_scene.container().syncService(); }
    QString snackText() const { return AppContext::instance()->snackBar()->text(); }
    void clearSnacks()
    {
        SnackBarQueue *queue = AppContext::instance()->snackBar();
        while (queue->showing())
            queue->dismiss();
        // The bar fades out, taking clicks meanwhile; so does a question still closing.
        QTRY_VERIFY(!item(QStringLiteral("snackBar")));
        QTRY_VERIFY(!m_scene.anyPopupOpen());
    }
    // Clicks an entry, answers its question with the named button, waits for the snack bar.
    void confirmEntry(const QString &entry, const QString &button)
    {
        click(item(entry));
        QTRY_VERIFY(m_scene.openPopup(QStringLiteral("dataActionDialog")));
        click(item(button));
        QTRY_VERIFY(!m_scene.anyPopupOpen());
    }
    QString subtitleOf(const QString &entry) const
    {
        return findItem(item(entry), QStringLiteral("subtitle"))->property("text").toString();
    }

    SceneWindow m_scene;
};

void SettingsScene::initTestCase()
{
    registerBundledFonts();
    QmlWarnings::install();
}

void SettingsScene::init()
{
    QVERIFY(m_scene.start());
    QVERIFY(m_scene.click(m_scene.waitItem(QStringLiteral("railItem8"))));
    QVERIFY(m_scene.waitItem(QStringLiteral("settingsBody")));
}

void SettingsScene::cleanup()
{
    m_scene.stop();
    if (QmlWarnings::any())
        QFAIL(qPrintable(QStringLiteral("QML warnings:\n") + QmlWarnings::text()));
}

void SettingsScene::appearanceByMouseAndKeys()
{
    ThemeBridge *theme = ThemeBridge::instance();
    click(item(QStringLiteral("familyChip_nord")));
    QTRY_COMPARE(theme->familyId(), QStringLiteral("nord"));
    QTRY_VERIFY(item(QStringLiteral("familyChip_nord"))->property("selected").toBool());

    // Variant: a click on "Light", then the right arrow moves on to "High Contrast".
    QQuickItem *light =
        findItem(item(QStringLiteral("variantSegments")), QStringLiteral("segment1"));
    click(light);
    QTRY_COMPARE(theme->variant(), QStringLiteral("light"));
    m_scene.key(Qt::Key_Right);
    QTRY_COMPARE(theme->variant(), QStringLiteral("highContrast"));

    // Scale: the slider by keyboard, a step of 5 %; the label follows.
    QQuickItem *slider = item(QStringLiteral("scaleSlider"));
    click(slider);
    QTRY_VERIFY(slider->hasActiveFocus());
    QTRY_COMPARE(theme->uiScale(), 1.25); // the click took the middle of 50 % to 200 %
    m_scene.key(Qt::Key_Right);
    QTRY_COMPARE(item(QStringLiteral("scalePercent"))->property("text").toString(),
                 QStringLiteral("130%"));
    m_scene.key(Qt::Key_End);
    QTRY_COMPARE(theme->uiScale(), 2.0);
    QTRY_COMPARE(item(QStringLiteral("scalePercent"))->property("text").toString(),
                 QStringLiteral("200%"));
    m_scene.key(Qt::Key_Home);
    QTRY_COMPARE(item(QStringLiteral("scalePercent"))->property("text").toString(),
                 QStringLiteral("50%"));

    // Dyslexia font: Tab reaches the entry, Space turns it on; a click turns it off.
    m_scene.key(Qt::Key_Tab);
    QTRY_VERIFY(item(QStringLiteral("dyslexiaEntry"))->hasActiveFocus());
    m_scene.key(Qt::Key_Space);
    QTRY_VERIFY(theme->dyslexiaFont());
    QTRY_VERIFY(item(QStringLiteral("dyslexiaSwitch"))->property("checked").toBool());
    click(item(QStringLiteral("dyslexiaSwitch")));
    QTRY_VERIFY(!theme->dyslexiaFont());
}

// Load demo, export, clear, import the export again: the lists follow each step, the catalog
// included; a cancelled question changes nothing.
void SettingsScene::dataActionsRoundTrip()
{
    AppContainer &app = m_scene.container();
    clearSnacks();
    confirmEntry(QStringLiteral("demoEntry"), QStringLiteral("confirmButton"));
    QTRY_COMPARE(snackText(), QStringLiteral("Demo data loaded"));
    QCOMPARE(app.clientList().size(), std::size_t(15));
    QCOMPARE(app.jobList().size(), std::size_t(15));

    clearSnacks();
    click(item(QStringLiteral("exportEntry")));
    QTRY_VERIFY(snackText().startsWith(QStringLiteral("Exported to ")));
    const QString exported = snackText().mid(int(std::strlen("Exported to ")));
    QVERIFY2(QFileInfo::exists(exported), qPrintable(exported));

    // Escape answers no.
    click(item(QStringLiteral("clearEntry")));
    QTRY_VERIFY(m_scene.openPopup(QStringLiteral("dataActionDialog")));
    m_scene.key(Qt::Key_Escape);
    QTRY_VERIFY(!m_scene.anyPopupOpen());
    QCOMPARE(app.clientList().size(), std::size_t(15));

    clearSnacks();
    const std::size_t services = app.serviceCatalog().size();
    sync().storage().remove("service_catalog", app.serviceCatalog().list().front()->id);
    app.serviceCatalog().refresh();
    QCOMPARE(app.serviceCatalog().size(), services - 1);
    confirmEntry(QStringLiteral("clearEntry"), QStringLiteral("confirmButton"));
    QTRY_COMPARE(snackText(), QStringLiteral("All data cleared"));
    QVERIFY(app.clientList().size() == 0);
    QVERIFY(app.jobList().size() == 0);
    QVERIFY(app.invoiceList().size() == 0);
    QCOMPARE(app.serviceCatalog().size(), services); // the defaults again, list reloaded

    // Import: the file dialog answers the export; the question names the file.
    clearSnacks();
    AppContext::instance()->setDialogAnswer(QStringLiteral("file"), exported);
    click(item(QStringLiteral("importEntry")));
    QObject *question = nullptr;
    QTRY_VERIFY((question = m_scene.openPopup(QStringLiteral("dataActionDialog"))));
    QCOMPARE(question->property("title").toString(), QStringLiteral("Import Data?"));
    QVERIFY(question->property("text").toString().contains(QFileInfo(exported).fileName()));
    click(item(QStringLiteral("confirmButton")));
    QTRY_VERIFY(snackText().startsWith(QStringLiteral("Imported ")));
    QCOMPARE(app.clientList().size(), std::size_t(15));

    // A file that is no backup changes nothing and says why.
    clearSnacks();
    TempDir dir;
    const auto bad = dir / "bad.json";
    std::ofstream(bad) << R"({"clients": [{"id": 7}]})";
    AppContext::instance()->setDialogAnswer(QStringLiteral("file"),
                                            QString::fromStdString(bad.string()));
    confirmEntry(QStringLiteral("importEntry"), QStringLiteral("confirmButton"));
    QTRY_VERIFY(snackText().startsWith(QStringLiteral("Import failed: ")));
    QCOMPARE(app.clientList().size(), std::size_t(15));
    AppContext::instance()->setDialogAnswer(QStringLiteral("file"), std::nullopt);
}

// While a sync folder is set, the questions before Clear and Load Demo say what the other
// devices will do.
void SettingsScene::bulkChangesWarnAboutPeers()
{
    TempDir share;
    click(item(QStringLiteral("demoEntry")));
    QObject *question = nullptr;
    QTRY_VERIFY((question = m_scene.openPopup(QStringLiteral("dataActionDialog"))));
    QVERIFY(!question->property("text").toString().contains(QStringLiteral("sync folder")));
    m_scene.key(Qt::Key_Escape);
    QTRY_VERIFY(!m_scene.anyPopupOpen());

    m_scene.container().syncService().settings().setSyncDirectory(share.path().string());
    click(item(QStringLiteral("demoEntry")));
    QTRY_VERIFY((question = m_scene.openPopup(QStringLiteral("dataActionDialog"))));
    QVERIFY(question->property("text").toString().contains(
        QStringLiteral("the demo records will be shared with every device")));
    m_scene.key(Qt::Key_Escape);
    QTRY_VERIFY(!m_scene.anyPopupOpen());
    click(item(QStringLiteral("clearEntry")));
    QTRY_VERIFY((question = m_scene.openPopup(QStringLiteral("dataActionDialog"))));
    QVERIFY(question->property("text").toString().contains(
        QStringLiteral("will send their records back")));
    m_scene.key(Qt::Key_Escape);
    QTRY_VERIFY(!m_scene.anyPopupOpen());
}

// The number kept by mouse and keys (a number out of range is refused in place), the backup
// folder from its dialog, then Restore… by keyboard alone: the oldest backup comes back.
void SettingsScene::backupsKeptFolderAndRestore()
{
    AppContainer &app = m_scene.container();
    AutomaticBackups &backups = app.automaticBackups();
    // The start made today's backup (of an empty store) in the default folder.
    const std::filesystem::path folder = backups.schedule().folder();
    QTRY_VERIFY(!backups.writing());
    QTRY_COMPARE(BackupFolder::list(folder).size(), std::size_t(1));

    clearSnacks();
    click(item(QStringLiteral("backupKeepEntry")));
    QTRY_VERIFY(m_scene.openPopup(QStringLiteral("backupKeepDialog")));
    QQuickItem *field = item(QStringLiteral("backupKeepField"));
    QTRY_VERIFY(m_scene.focusInside(m_scene.openPopup(QStringLiteral("backupKeepDialog"))));
    m_scene.key(Qt::Key_A, Qt::ControlModifier);
    m_scene.type(QStringLiteral("400"));
    m_scene.key(Qt::Key_Return);
    QTRY_COMPARE(field->property("errorText").toString(),
                 QStringLiteral("Enter a whole number from 1 to 365"));
    QVERIFY(m_scene.openPopup(QStringLiteral("backupKeepDialog")));
    QCOMPARE(backups.schedule().keep(), 14);
    m_scene.key(Qt::Key_A, Qt::ControlModifier);
    m_scene.type(QStringLiteral("3"));
    QVERIFY(m_scene.click(item(QStringLiteral("saveButton"))));
    QTRY_VERIFY(!m_scene.anyPopupOpen());
    QCOMPARE(backups.schedule().keep(), 3);
    QCOMPARE(subtitleOf(QStringLiteral("backupKeepEntry")),
             QStringLiteral("The newest 3 backups are kept"));

    // Another folder: a backup goes there at once.
    TempDir chosen;
    AppContext::instance()->setDialogAnswer(QStringLiteral("folder"),
                                            QString::fromStdString(chosen.path().string()));
    click(item(QStringLiteral("backupFolderEntry")));
    QTRY_COMPARE(subtitleOf(QStringLiteral("backupFolderEntry")),
                 QString::fromStdString(chosen.path().string()));
    QTRY_COMPARE(BackupFolder::list(chosen.path()).size(), std::size_t(1));
    QTRY_VERIFY(subtitleOf(QStringLiteral("restoreEntry")).startsWith(QStringLiteral("Last backup ")));
    AppContext::instance()->setDialogAnswer(QStringLiteral("folder"), std::nullopt);

    // Two older backups there, of one client and of two.
    ClientService &clients = app.clientService();
    const auto backUpAt = [&](const char *stamp) {
        BackupService::Snapshot snapshot = app.backupService().snapshot();
        snapshot.exportedAt = stamp;
        QVERIFY(BackupFolder::write(chosen.path(), false, 14, snapshot).ok);
    };
    clients.create({.email = "ada@example.com", .firstName = "Ada", .lastName = "Lovelace",
                    .phone = "555-0100"});
    backUpAt("2025-01-02T09:00:00.000");
    clients.create({.email = "bo@example.com", .firstName = "Bo", .lastName = "Kim",
                    .phone = "555-0101"});
    backUpAt("2025-01-03T09:00:00.000");
    app.refreshAll();
    QCOMPARE(app.clientList().size(), std::size_t(2));

    // Keyboard alone: Tab to Restore…, Space; the list has the focus; End, Enter; then the
    // question: Tab to Restore, Space.
    clearSnacks();
    QQuickItem *restore = item(QStringLiteral("restoreEntry"));
    for (int i = 0; i < 80 && !restore->hasActiveFocus(); ++i)
        m_scene.key(Qt::Key_Tab);
    QVERIFY(restore->hasActiveFocus());
    m_scene.key(Qt::Key_Space);
    QObject *dialog = nullptr;
    QTRY_VERIFY((dialog = m_scene.openPopup(QStringLiteral("restoreBackupDialog"))));
    QQuickItem *list = item(QStringLiteral("backupList"));
    QTRY_COMPARE(list->property("count").toInt(), 3);
    QTRY_VERIFY(list->hasActiveFocus());
    QTRY_COMPARE(findItem(list, QStringLiteral("backupDetail"), [](QQuickItem *detail) {
                     return detail->property("text").toString().startsWith(QStringLiteral("1 client"));
                 }) != nullptr,
                 true);
    // The question comes over the list; Escape answers no and gives the list the keys back.
    m_scene.key(Qt::Key_Return);
    QTRY_VERIFY(m_scene.openPopup(QStringLiteral("dataActionDialog")));
    m_scene.key(Qt::Key_Escape);
    QTRY_VERIFY(!m_scene.openPopup(QStringLiteral("dataActionDialog")));
    QVERIFY(m_scene.openPopup(QStringLiteral("restoreBackupDialog")));
    QTRY_VERIFY(list->hasActiveFocus());
    QCOMPARE(app.clientList().size(), std::size_t(2));
    m_scene.key(Qt::Key_End);
    m_scene.key(Qt::Key_Return);
    QObject *question = nullptr;
    QTRY_VERIFY((question = m_scene.openPopup(QStringLiteral("dataActionDialog"))));
    QCOMPARE(question->property("title").toString(), QStringLiteral("Restore This Backup?"));
    QVERIFY2(question->property("text").toString().contains(
                 QStringLiteral("Thu, Jan 2, 2025 at 9:00 AM")),
             qPrintable(question->property("text").toString()));
    QTRY_VERIFY(m_scene.focusInside(question));
    m_scene.key(Qt::Key_Tab);
    QTRY_VERIFY(item(QStringLiteral("confirmButton"))->hasActiveFocus());
    m_scene.key(Qt::Key_Space);
    QTRY_VERIFY(snackText().startsWith(QStringLiteral("Imported 1 records")));
    QTRY_VERIFY(!m_scene.anyPopupOpen());
    QCOMPARE(app.clientList().size(), std::size_t(1));
    QCOMPARE(app.clientList().list().front()->firstName, std::string("Ada"));
    // The backup made first holds the two clients; three are kept.
    const auto kept = BackupFolder::list(chosen.path());
    QCOMPARE(kept.size(), std::size_t(3));
    QCOMPARE(BackupFolder::summarize(kept.front().path).counts[0], std::size_t(2));
}

void SettingsScene::nameFolderEnableAndSyncNow()
{
    AppContainer &app = m_scene.container();
    SyncService &sync = app.syncService();
    const QStringList needFolder = {"enableSyncEntry", "syncNowEntry", "syncLogEntry",
                                    "manageDevicesEntry"};
    for (const QString &name : needFolder)
        QVERIFY2(!item(name)->isEnabled(), qPrintable(name));
    QCOMPARE(subtitleOf(QStringLiteral("syncDirectoryEntry")),
             QStringLiteral("Not configured — tap to choose a shared folder"));

    // A peer already shares the folder and has approved this device.
    TempDir share;
    const std::string me = sync.settings().deviceId();
    nlohmann::ordered_json manifest = {
        {"createdBy", "peer-1"},
        {"adminDevices", {"peer-1"}},
        {"devices",
         {{"peer-1",
           {{"name", "Front Desk"}, {"role", "admin"}, {"lastSeen", "2025-03-05T19:00:00.000Z"}}},
          {me,
           {{"name", "Unnamed Device"},
            {"role", "member"},
            {"lastSeen", "2025-03-05T19:00:00.000Z"}}}}},
        {"pendingDevices", nlohmann::ordered_json::object()}};
    std::ofstream(share / "sync-manifest.json") << manifest.dump(2);
    nlohmann::ordered_json client = {{"id", "c-peer"},
                                     {"userId", nullptr},
                                     {"email", "ada@example.com"},
                                     {"firstName", "Ada"},
                                     {"lastName", "Lovelace"},
                                     {"phone", "555-0100"},
                                     {"businessName", nullptr},
                                     {"clientType", "residential"},
                                     {"status", "lead"},
                                     {"leadSource", nullptr},
                                     {"tags", nlohmann::ordered_json::array()},
                                     {"createdAt", "2025-01-01T08:00:00.000"},
                                     {"updatedAt", "2025-01-02T08:00:00.000"}};
    nlohmann::ordered_json peerExport = {{"deviceId", "peer-1"},
                                         {"deviceName", "Front Desk"},
                                         {"exportedAt", "2025-03-05T19:07:09.123Z"},
                                         {"version", "1.0.8"},
                                         {"clients", {client}}};
    std::ofstream(share / "scrubline_peer-1.json") << peerExport.dump(2);
    AppContext::instance()->setDialogAnswer(QStringLiteral("folder"),
                                            QString::fromStdString(share.path().string()));

    // No name yet: the name dialog comes first; a blank name stores nothing and no folder is set.
    click(item(QStringLiteral("syncDirectoryEntry")));
    QTRY_VERIFY(m_scene.openPopup(QStringLiteral("deviceNameDialog")));
    QTRY_VERIFY(item(QStringLiteral("deviceNameField"))->findChild<QObject *>() != nullptr);
    m_scene.type(QStringLiteral("   "));
    m_scene.key(Qt::Key_Return);
    QTRY_VERIFY(!m_scene.anyPopupOpen());
    QVERIFY(!sync.settings().hasDeviceName());
    QVERIFY(!sync.settings().syncDirectory());
    QCOMPARE(subtitleOf(QStringLiteral("deviceNameEntry")),
             QStringLiteral("Not set — tap to name this device"));

    // Named (Enter saves, trimmed), then the folder dialog's answer is taken.
    clearSnacks();
    click(item(QStringLiteral("syncDirectoryEntry")));
    QTRY_VERIFY(m_scene.openPopup(QStringLiteral("deviceNameDialog")));
    m_scene.type(QStringLiteral(" Office Mac "));
    m_scene.key(Qt::Key_Return);
    QTRY_VERIFY(!m_scene.anyPopupOpen());
    QCOMPARE(sync.settings().deviceName().value_or(""), std::string("Office Mac"));
    QTRY_COMPARE(sync.settings().syncDirectory().value_or(""), share.path().string());
    QTRY_COMPARE(snackText(), QStringLiteral("Sync directory set to ") +
                                  QString::fromStdString(share.path().string()));
    // Choosing the folder joined the group (on the files' worker): this device's entry carries
    // its new name, and it is still a member, not an admin.
    {
        const auto joined = sync::readManifest(share.path(), sync::ManifestRetry{});
        QVERIFY(joined && sync::isMember(*joined, me) && !sync::isAdminIn(*joined, me));
        QCOMPARE((*joined)["devices"][me]["name"].get<std::string>(), std::string("Office Mac"));
    }
    QCOMPARE(subtitleOf(QStringLiteral("deviceNameEntry")), QStringLiteral("Office Mac"));
    for (const QString &name : needFolder)
        QTRY_VERIFY2(item(name)->isEnabled(), qPrintable(name));
    QCOMPARE(subtitleOf(QStringLiteral("lastSyncedEntry")), QStringLiteral("Never"));

    // The switch starts the watcher.
    click(item(QStringLiteral("enableSyncSwitch")));
    QTRY_VERIFY(sync.settings().syncEnabled());
    QVERIFY(sync.isWatching());

    // Sync Now merges the peer's client; the clients section lists it.
    clearSnacks();
    click(item(QStringLiteral("syncNowEntry")));
    QTRY_COMPARE(snackText(), QStringLiteral("Synced — 1 record(s) updated from other devices"));
    QTRY_COMPARE(subtitleOf(QStringLiteral("lastSyncedEntry")), QStringLiteral("Just now"));
    QVERIFY(std::filesystem::exists(share / ("scrubline_" + me + ".json")));

    // While an export runs, Sync Now waits and says why. The export is held in the queue by a
    // task that occupies the general pool's only thread until the check is done.
    {
        QThreadPool &general = workPool(WorkPool::general);
        const int threads = general.maxThreadCount();
        general.setMaxThreadCount(1);
        auto gate = std::make_shared<QSemaphore>();
        general.start([gate] { gate->acquire(); });
        // Opened when the block ends, also when a check fails first.
        const auto open = qScopeGuard([gate] { gate->release(); });
        clearSnacks();
        click(item(QStringLiteral("exportEntry")));
        QTRY_VERIFY(!item(QStringLiteral("syncNowEntry"))->isEnabled());
        QCOMPARE(subtitleOf(QStringLiteral("syncNowEntry")),
                 QStringLiteral("Exporting\u2026 Sync Now can run when it has finished."));
        gate->release();
        QTRY_VERIFY(snackText().startsWith(QStringLiteral("Exported to ")));
        QTRY_VERIFY(item(QStringLiteral("syncNowEntry"))->isEnabled());
        general.setMaxThreadCount(threads);
    }
    QVERIFY(m_scene.click(item(QStringLiteral("railItem2"))));
    QQuickItem *tile = m_scene.waitItem(QStringLiteral("clientTile"));
    QVERIFY(tile);
    QCOMPARE(app.clientList().size(), std::size_t(1));
    AppContext::instance()->setDialogAnswer(QStringLiteral("folder"), std::nullopt);
    sync.settings().setSyncEnabled(false);
}

QTEST_MAIN(SettingsScene)
#include "settings_scene_test.moc"
