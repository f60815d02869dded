// The UPDATES card in the app's window offscreen, checking against a real HTTP server on
// 127.0.0.1: the update dialog (keys, clicks, Download, a click outside) and "No updates
// available"; the stored Auto-Check switch.
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include "services/update_checker.h"
#include "support/http_server.h"
#include "support/scene.h"

// Each test gets a freshly started app window showing one updates card, with the update service
// replaced by a real checker that asks the test's own server. A test that checks for updates sets
// the canned answer first, presses the check entry, then polls until the dialog or the snack bar
// shows the outcome. Addresses the dialog would open land in a list instead of a browser. Cleanup
// takes the window down, removes the factory and fails the test if QML warnings were collected, so
// a broken binding counts even when the assertions pass.
Q_IMPORT_QML_PLUGIN(ScrublinePlugin)

using namespace scrubline;
using namespace scrubline::testing;

class UpdateScene : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void updateDialogByMouseAndKeys();
    void noUpdateShowsASnack();
    void autoCheckSwitchIsStored();
    void dialogKeepsItsColoursInEveryTheme();

private:
    // Dialogs and the snack bar live in the window's overlay, beside the content.
    QQuickItem *item(const QString &name) const
    {
        QQuickItem *root = m_scene.window()->contentItem();
        // Climbs until there is no parent left, so the search also covers siblings of the content
        // and not just its descendants.
        while (root->parentItem())
            root = root->parentItem();
        return findItem(root, name);
    }
    // Polls for up to 5 seconds and aborts the whole program if the item never appears, so callers
    // may dereference the result without a null check.
    QQuickItem *waitItem(const QString &name) const
    {
        QTest::qWaitFor([&] { return item(name) != nullptr; }, 5000);
        QQuickItem *found = item(name);
        if (!found)
            qFatal("no visible item %s", qPrintable(name));
        return found;
    }
    bool dialogOpen() const { return m_scene.openPopup(QStringLiteral("updateDialog")) != nullptr; }
    // The answer stays in force until the next call: the dialog test presses the entry twice after
    // one respond() and gets the same update both times.
    void respond(const QByteArray &body)
    {
        CannedResponse r;
        r.body = body;
        m_server.respond(r);
    }

    SceneWindow m_scene;
    HttpTestServer m_server;
    // Filled by the opener that init() installs and emptied before each test, so its size counts
    // the addresses opened by the current test.
    std::vector<std::string> m_opened;
    // Owns the component that pushPage() receives as a plain pointer, so it has to stay alive
    // while the window shows the page.
    std::unique_ptr<QQmlComponent> m_page;
};

void UpdateScene::initTestCase()
{
    registerBundledFonts();
    QmlWarnings::install();
    // A failure here keeps Qt Test from running the test functions, so init() can rely on
    // baseUrl(). The one server then serves the whole run.
    QVERIFY(m_server.listen());
}

void UpdateScene::init()
{
    // Has to come first: the page component below is built with this window's QML engine.
    QVERIFY(m_scene.start());
    m_opened.clear();
    AppContext::instance()->setUpdateServiceFactory([this](const std::string &version) {
        UpdateChecker::Options options;
        options.opener = [this](const std::string &address) {
            m_opened.push_back(address);
            return true;
        };
        return std::make_unique<UpdateChecker>(version, m_server.baseUrl(), std::move(options));
    });
    // The card on a page of its own over the shell, as the Settings page holds it.
    m_page = std::make_unique<QQmlComponent>(qmlEngine(m_scene.window()));
    // The URL only gives the inline source a base path and a name in error messages; nothing is
    // loaded from it.
    m_page->setData("import QtQuick\nimport Scrubline\n"
                    "Rectangle { color: Theme.background\n"
                    "  UpdatesCard { x: 16; y: 16; width: 560 } }",
                    QUrl(QStringLiteral("qrc:/update_scene_page.qml")));
    QVERIFY2(m_page->isReady(), qPrintable(m_page->errorString()));
    AppContext::instance()->pushPage(QVariant::fromValue<QObject *>(m_page.get()));
    // The entry can exist while the page is still settling, so both waits are needed before a
    // click relies on its position.
    QVERIFY(m_scene.waitItem(QStringLiteral("checkUpdatesEntry")));
    QVERIFY(m_scene.waitPagesIdle());
}

void UpdateScene::cleanup()
{
    // The window goes before the component it shows, and the warnings are read last so that those
    // raised during teardown count too.
    m_scene.stop();
    m_page.reset();
    AppContext::instance()->setUpdateServiceFactory({});
    if (QmlWarnings::any())
        QFAIL(qPrintable(QStringLiteral("QML warnings:\n") + QmlWarnings::text()));
}

void UpdateScene::updateDialogByMouseAndKeys()
{
    // In a raw string the \n stays two characters, a JSON escape. Parsing turns it into the real
    // line break that the notes are compared with below.
    respond(R"({"update_available": true, "latest_version": "2.0.0",
                "download_url": "https://quillfen.com/dl/scrubline-2.0.0.exe",
                "release_notes": "Faster sync.\nNew calendar.", "release_date": "2026-12-01"})");
    QVERIFY(m_scene.click(m_scene.item(QStringLiteral("checkUpdatesEntry"))));
    QTRY_VERIFY_WITH_TIMEOUT(dialogOpen(), 10000);
    QCOMPARE(waitItem(QStringLiteral("versionLine"))->property("text").toString(),
             QStringLiteral("Scrubline v2.0.0"));
    // 1.0.8 is not in the canned answer but comes from the app's side, so this expectation has to
    // follow when the app's version changes.
    QCOMPARE(waitItem(QStringLiteral("currentLine"))->property("text").toString(),
             QStringLiteral("Current: v1.0.8"));
    QCOMPARE(waitItem(QStringLiteral("notesText"))->property("text").toString(),
             QStringLiteral("Faster sync.\nNew calendar."));
    // Polled, as focus may arrive after the dialog already counts as open. The Tab steps below
    // count from this button.
    QTRY_COMPARE(m_scene.focused(), item(QStringLiteral("laterButton")));
    QVERIFY(!AppContext::instance()->snackBar()->showing());

    // Tab reaches both buttons; Escape closes like "Later".
    m_scene.key(Qt::Key_Tab);
    QCOMPARE(m_scene.focused(), item(QStringLiteral("downloadButton")));
    // From the last button, Tab wraps to the first instead of leaving the dialog for the page
    // behind it.
    m_scene.key(Qt::Key_Tab);
    QCOMPARE(m_scene.focused(), item(QStringLiteral("laterButton")));
    m_scene.key(Qt::Key_Escape);
    QTRY_VERIFY(!m_scene.anyPopupOpen());
    QVERIFY(m_opened.empty());

    // "Download" closes the dialog, then opens the address.
    QVERIFY(m_scene.click(m_scene.item(QStringLiteral("checkUpdatesEntry"))));
    QTRY_VERIFY_WITH_TIMEOUT(dialogOpen(), 10000);
    QVERIFY(m_scene.click(waitItem(QStringLiteral("downloadButton"))));
    QTRY_VERIFY(!m_scene.anyPopupOpen());
    // Comparing the whole list shows that the address was opened exactly once, and that the
    // earlier Escape added nothing.
    QCOMPARE(m_opened, std::vector<std::string>{"https://quillfen.com/dl/scrubline-2.0.0.exe"});

    // Without notes there is no notes box; a click outside closes like "Later".
    respond(R"({"update_available": true, "latest_version": "2.1.0", "release_notes": ""})");
    QVERIFY(m_scene.click(m_scene.item(QStringLiteral("checkUpdatesEntry"))));
    QTRY_VERIFY_WITH_TIMEOUT(dialogOpen(), 10000);
    QTRY_COMPARE(item(QStringLiteral("versionLine"))->property("text").toString(),
                 QStringLiteral("Scrubline v2.1.0"));
    QVERIFY(!item(QStringLiteral("notesBox")));
    // A point by the window's top left corner, away from the dialog, sent to the window itself
    // since there is no item to aim at.
    QTest::mouseClick(m_scene.window(), Qt::LeftButton, {}, QPoint(5, 5));
    QTRY_VERIFY(!m_scene.anyPopupOpen());
    // Still the single entry left by "Download" above.
    QCOMPARE(m_opened.size(), size_t(1));
    QVERIFY(!AppContext::instance()->snackBar()->showing());
}

void UpdateScene::noUpdateShowsASnack()
{
    respond(R"({"update_available": false})");
    QVERIFY(m_scene.click(m_scene.item(QStringLiteral("checkUpdatesEntry"))));
    // Finding the item says nothing about its text yet, so the text is polled separately.
    QQuickItem *text = waitItem(QStringLiteral("snackText"));
    QVERIFY(text);
    QTRY_COMPARE(text->property("text").toString(), QStringLiteral("No updates available"));
    QVERIFY(!dialogOpen());
}

void UpdateScene::autoCheckSwitchIsStored()
{
    StorageService &storage = m_scene.container().storage();
    // Nothing is stored, yet the switch below shows as on: a missing setting counts as on, and
    // showing the card does not write it.
    QVERIFY(!storage.getSetting("update_auto_check"));
    QQuickItem *toggle = m_scene.item(QStringLiteral("autoCheckSwitch"));
    QVERIFY(toggle->property("checked").toBool());
    QVERIFY(m_scene.click(m_scene.item(QStringLiteral("autoCheckEntry"))));
    QTRY_VERIFY(!toggle->property("checked").toBool());
    QCOMPARE(storage.getSetting("update_auto_check"), std::optional<std::string>("false"));
    // The switch itself, too.
    QVERIFY(m_scene.click(toggle));
    QTRY_VERIFY(toggle->property("checked").toBool());
    QCOMPARE(storage.getSetting("update_auto_check"), std::optional<std::string>("true"));
}

void UpdateScene::dialogKeepsItsColoursInEveryTheme()
{
    respond(R"({"update_available": true, "latest_version": "2.0.0",
                "release_notes": "Faster sync for shared folders.\nThe calendar shows cleaners."})");
    // Both rounds use the one answer above. Each round has to close its dialog before the next
    // click can reach the card.
    for (const char *variant : {"dark", "light"}) {
        ThemeBridge::instance()->setVariant(QString::fromLatin1(variant));
        QVERIFY(m_scene.click(m_scene.item(QStringLiteral("checkUpdatesEntry"))));
        QTRY_VERIFY_WITH_TIMEOUT(dialogOpen(), 10000);
        QObject *dialog = m_scene.openPopup(QStringLiteral("updateDialog"));
        auto *background = dialog->property("background").value<QQuickItem *>();
        QVERIFY(background);
        QTest::qWait(300); // the open transition and the theme blend
        const QImage shot = m_scene.window()->grabWindow();
        // Pictures are saved only when the variable names a folder; the checks do not depend on
        // it.
        if (const QByteArray dir = qgetenv("SCRUBLINE_SHOT_DIR"); !dir.isEmpty())
            shot.save(QString::fromLocal8Bit(dir) + QStringLiteral("/update-dialog-") +
                      QLatin1String(variant) + QStringLiteral(".png"));
        // A corner of the dialog clear of text and buttons.
        const QPointF corner = background->mapToScene(QPointF(14, background->height() - 14));
        // The grab is in device pixels while scene positions are logical. With a ratio of 2, a
        // corner at (100, 300) is read at pixel (200, 600); without the factor the sample would
        // miss the dialog's corner on a scaled screen.
        const qreal ratio = shot.devicePixelRatio();
        // The same colour is expected in both rounds, so the dialog does not follow the theme
        // variant.
        QCOMPARE(shot.pixelColor((corner * ratio).toPoint()).name(), QStringLiteral("#1e1e2e"));
        m_scene.key(Qt::Key_Escape);
        QTRY_VERIFY(!m_scene.anyPopupOpen());
    }
}

// The Q_OBJECT class is defined in a .cpp, so moc's output has to be included here, after the
// class.
QTEST_MAIN(UpdateScene)
#include "update_scene_test.moc"
