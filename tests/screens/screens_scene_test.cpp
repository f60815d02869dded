// The clients, properties and cleaners screens in the app's window offscreen over a temp store,
// driven by clicks and keys. Any QML warning fails the test that caused it.
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <functional>
#include <memory>

#include "app/startup.h"
#include "providers/providers.h"
#include "providers/list_holders.h"
#include "support/qml_warnings.h"
#include "support/scene.h"
#include "support/temp_dir.h"
#include "ui/app_context.h"
#include "ui/theme/theme_bridge.h"

// Runs the app's real window and checks both what it shows and what the services then hold. Each
// test calls start(), which opens the services over the temp directory made by init() and loads
// the interface on top of them; cleanup() takes these down in the opposite order. Tests find items
// by object name, send events at their place in the window, and wait for the result, because
// pages, pop-ups and scrolling change over several event-loop turns. The theme, the snack-bar
// queue and the dialog answers are app-wide and outlive the window, so init() and cleanup() reset
// them.
Q_IMPORT_QML_PLUGIN(ScrublinePlugin)

using namespace scrubline;

namespace {

using scrubline::testing::countItems;
using scrubline::testing::findItem;
using scrubline::testing::shownPopups;

} // namespace

class ScreensScene : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void clientsAddSearchFilterOpenAndChangeStatus();
    void recordTextShowsAsTyped();
    void tabBarScrollsWhenCut();
    void propertiesAddAndDelete();
    void cleanersAddEditAndCancel();
    void cleanerDaySheetByKeyboardAndMouse();

private:
    // Called by the test itself and not by init(), so that a test can first change what the window
    // is built with, as the tab bar test does with the UI scale.
    void start();
    void showSection(int index);
    void click(QQuickItem *target);
    void type(QQuickItem *field, const QString &text);
    QQuickItem *item(const QString &name) const;
    // Waits until no dialog, sheet or menu is open or closing (a closing modal pop-up still
    // takes the clicks).
    void waitPopupsClosed();
    // Waits until the named dialog has finished opening (it takes clicks from then on).
    void waitDialogOpen(const QString &name);
    // Needed for items that appear as the result of an earlier event; item() looks once and gives
    // null if they are not there yet.
    QQuickItem *waitItem(const QString &name);
    QQuickItem *currentPage() const;
    QString text(const QString &name) const;

    // Members are destroyed in reverse order, so the engine goes before the services it shows, and
    // those before the directory with their files. Keep this order when adding members.
    std::unique_ptr<TempDir> m_dir;
    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // Not owned: it comes from the interface loaded by the engine, so it is set to null as soon as
    // the engine is gone.
    QQuickWindow *m_window = nullptr;
};

void ScreensScene::initTestCase()
{
    registerBundledFonts();
    QmlWarnings::install();
}

void ScreensScene::init()
{
    QmlWarnings::clear();
    AppContext::instance()->setUpdateServiceFactory({}); // no update check
    // Theme values stay in the singleton from one test to the next. Without this reset the 2.0
    // scale of the tab bar test would carry over and change the layout of whichever test runs
    // after it.
    ThemeBridge::instance()->setFamily(QStringLiteral("solarpunk"));
    ThemeBridge::instance()->setVariant(QStringLiteral("dark"));
    ThemeBridge::instance()->setUiScale(1.0);
    m_dir = std::make_unique<TempDir>();
}

// Qt Test calls this after a failed test too, so every step must also work when start() stopped
// halfway or never ran.
void ScreensScene::cleanup()
{
    SnackBarQueue *queue = AppContext::instance()->snackBar();
    // One dismissal may leave another queued message showing, so the loop goes on until none is
    // left for the next test to read.
    while (queue->showing())
        queue->dismiss();
    // Takes back the fixed path set by the day sheet test, so no later test has a save answered
    // with a file in a deleted directory.
    AppContext::instance()->setDialogAnswer(QStringLiteral("pdf"), std::nullopt);
    // The QML objects use the services, so the engine must go first; the services use the
    // directory, so that goes last of the three.
    m_engine.reset();
    m_window = nullptr;
    m_services.reset();
    m_dir.reset();
    AppContext::instance()->setContainer(nullptr);
    // Checked last, so that warnings raised while the window is being torn down also count.
    if (QmlWarnings::any())
        QFAIL(qPrintable(QStringLiteral("QML warnings:\n") + QmlWarnings::text()));
}

void ScreensScene::start()
{
    m_services = AppServices::open(m_dir->path());
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_window = loadInterface(*m_engine, *m_services);
    // A failed check here returns from start() only, not from the test. The later helpers
    // therefore meet a null window, and item() allows for that.
    QVERIFY(m_window);
    prepareWindow(*m_window);
    showWindow(*m_window);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // An exposed window may still have no shell item, so wait for that as well before any test
    // looks for something inside it.
    QTRY_VERIFY(item(QStringLiteral("appShell")));
}

// The index is the number in the rail item's name: 2 opens clients, 5 cleaners and 6 properties.
// The rail belongs to the wide layout; the narrow one has a bottom bar with its own item names.
void ScreensScene::showSection(int index)
{
    click(waitItem(QStringLiteral("railItem%1").arg(index)));
    QTest::qWait(50);
}

// Sends the event to the window and not to the item, so whatever lies on top at that point
// receives it, as with a real mouse. An item covered by a pop-up or outside its scrolled area does
// not get the click.
void ScreensScene::click(QQuickItem *target)
{
    QVERIFY(target);
    QTest::qWait(30); // let pending layouts (polish) place the target first
    QVERIFY(target->isVisible());
    // The centre is worked out in the item's own coordinates and then mapped: a 100 by 40 item
    // placed at (200, 300) is clicked at (250, 320).
    const QPointF center = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(m_window, Qt::LeftButton, {}, center.toPoint());
}

// Types at the cursor and does not replace text already in the field; to replace it, select it
// first. An empty text only clicks the field and waits for its focus.
void ScreensScene::type(QQuickItem *field, const QString &text)
{
    QVERIFY(field);
    // Composite fields expose their inner editor as "input". A field without that property gives
    // null here and is clicked itself.
    QQuickItem *input = field->property("input").value<QQuickItem *>();
    click(input ? input : field);
    QTRY_VERIFY(field->hasActiveFocus());
    // toLatin1() turns characters outside Latin-1 into 0, so test texts must keep to that range.
    for (QChar c : text)
        QTest::keyClick(m_window, c.toLatin1());
}

QQuickItem *ScreensScene::item(const QString &name) const
{
    return m_window ? findItem(m_window->contentItem(), name) : nullptr;
}

// Fails after the default QTRY timeout of five seconds if something stays open.
void ScreensScene::waitPopupsClosed()
{
    QTRY_VERIFY(shownPopups(m_window).isEmpty());
}

// The items inside a dialog can be found while it is still opening, so finding a button is not
// enough: wait here before clicking it.
void ScreensScene::waitDialogOpen(const QString &name)
{
    QTRY_VERIFY2(scrubline::testing::openPopup(m_window, name), qPrintable(name));
}

QQuickItem *ScreensScene::waitItem(const QString &name)
{
    // The name is looked up again on each pass, because the item may not have been created yet.
    // After three seconds the name is logged and null returned, which click() then reports as a
    // failure.
    if (!QTest::qWaitFor([&] { return item(name) != nullptr; }, 3000))
        qWarning("no visible item named %s", qPrintable(name));
    return item(name);
}

QQuickItem *ScreensScene::currentPage() const
{
    QQuickItem *stack = item(QStringLiteral("pageStack"));
    return stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
}

// A missing item and an item with empty text both give an empty string, so compare with non-empty
// text, or check item() as well.
QString ScreensScene::text(const QString &name) const
{
    QQuickItem *i = item(name);
    return i ? i->property("text").toString() : QString();
}

// Follows one client through the whole section. It starts as a lead, which is why the "active"
// filter hides it and why the later status change can be seen in the badge.
void ScreensScene::clientsAddSearchFilterOpenAndChangeStatus()
{
    start();
    showSection(2);
    QTRY_COMPARE(text(QStringLiteral("emptyText")), QStringLiteral("No clients found"));

    // A save with empty fields shows the checks and keeps the dialog.
    click(waitItem(QStringLiteral("addClientButton")));
    QQuickItem *save = waitItem(QStringLiteral("saveButton"));
    waitDialogOpen(QStringLiteral("addClientDialog"));
    click(save);
    QTRY_COMPARE(item(QStringLiteral("firstNameField"))->property("errorText").toString(),
                 QStringLiteral("Required"));
    // The same save set both messages, so once the first has been waited for, the second needs no
    // wait.
    QCOMPARE(item(QStringLiteral("emailField"))->property("errorText").toString(),
             QStringLiteral("Valid email required"));

    type(item(QStringLiteral("firstNameField")), QStringLiteral("Ann"));
    type(item(QStringLiteral("lastNameField")), QStringLiteral("Lee"));
    type(item(QStringLiteral("emailField")), QStringLiteral("Ann@Lee.com"));
    type(item(QStringLiteral("phoneField")), QStringLiteral("207-555-0101"));
    click(item(QStringLiteral("saveButton")));
    waitPopupsClosed();
    // Counts the tiles instead of looking for one, so a save that stored the client twice would
    // fail here.
    QTRY_COMPARE(countItems(m_window->contentItem(), QStringLiteral("clientTile")), 1);
    QCOMPARE(text(QStringLiteral("tileTitle")), QStringLiteral("Ann Lee"));

    // Search: nothing, then the clear button brings the list back.
    type(item(QStringLiteral("searchField")), QStringLiteral("zzz"));
    QTRY_VERIFY(item(QStringLiteral("emptyText")));
    QVERIFY(item(QStringLiteral("clientTile")) == nullptr);
    QQuickItem *search = item(QStringLiteral("searchField"));
    QCOMPARE(search->property("trailingIcon").toString(), QStringLiteral("clear"));
    QQuickItem *input = search->property("input").value<QQuickItem *>();
    QQuickItem *clear = nullptr;
    // The clear button is found by its place and kind: a visible button beside the editor, under
    // the same parent. If there is none, clear stays null and click() fails the test.
    for (QQuickItem *child : input->parentItem()->childItems())
        if (child->inherits("QQuickAbstractButton") && child->isVisible())
            clear = child;
    click(clear);
    QTRY_VERIFY(item(QStringLiteral("clientTile")));
    QCOMPARE(search->property("text").toString(), QString());
    QTRY_COMPARE(search->property("trailingIcon").toString(), QString());

    // Filter "active": the new lead goes; the chip clears it.
    click(item(QStringLiteral("filterButton")));
    // Entry 4 of this sheet and item 3 of the status menu further down both mean "active"; the two
    // lists are numbered differently.
    click(waitItem(QStringLiteral("sheetEntry4")));
    waitPopupsClosed();
    QTRY_VERIFY(item(QStringLiteral("statusChip")));
    QCOMPARE(item(QStringLiteral("statusChip"))->property("label").toString(),
             QStringLiteral("Status: active"));
    QTRY_VERIFY(item(QStringLiteral("clientTile")) == nullptr);
    click(item(QStringLiteral("statusChip")));
    QTRY_VERIFY(item(QStringLiteral("clientTile")));
    QVERIFY(item(QStringLiteral("statusChip")) == nullptr);

    // The detail page; change the status through its menu.
    click(item(QStringLiteral("clientTile")));
    // Depth 1 is the list alone, and 2 is the list with a detail page over it.
    QTRY_COMPARE(AppContext::instance()->pageDepth(), 2);
    // The stack is busy while its transition runs. click() aims at a point computed once, so the
    // page must have stopped moving before anything on it is clicked.
    QTRY_VERIFY(!item(QStringLiteral("pageStack"))->property("busy").toBool());
    QTRY_COMPARE(text(QStringLiteral("pageTitle")), QStringLiteral("Ann Lee"));
    QCOMPARE(item(QStringLiteral("headerBadge"))->property("text").toString(),
             QStringLiteral("lead"));
    click(item(QStringLiteral("statusButton")));
    click(waitItem(QStringLiteral("menuItem3")));
    waitPopupsClosed();
    QTRY_COMPARE(item(QStringLiteral("headerBadge"))->property("text").toString(),
                 QStringLiteral("active"));
    // The badge proves only what is drawn; this checks the record itself. Index 0 is enough
    // because the test made just one client.
    QCOMPARE(m_services->container().clientList().list()[0]->status, ClientStatus::active);
    QCOMPARE(m_services->container().clientList().list()[0]->email, std::string("ann@lee.com"));

    // The tabs switch; the Notes tab announces what is to come.
    click(item(QStringLiteral("tab4")));
    QTRY_VERIFY(item(QStringLiteral("notesTab")));
    click(item(QStringLiteral("backButton")));
    QTRY_COMPARE(AppContext::instance()->pageDepth(), 1);
}

// Markup in a record is shown as typed: every text item that shows the name holds the literal
// text in plain format and is as wide as that literal (rich text would draw "Bold" and an image).
void ScreensScene::recordTextShowsAsTyped()
{
    const QString name = QStringLiteral("<b>Bold</b> <img src='x'>");
    start();
    m_services->container().clientList().add({.email = "b@x.com",
                                              .firstName = "<b>Bold</b>",
                                              .lastName = "<img src='x'>",
                                              .phone = "1",
                                              .clientType = ClientType::residential});
    // Collects every visible text item that contains the name, not just equals it, so lines with
    // other words around the name are checked too.
    const auto namedItems = [&] {
        QList<QQuickItem *> out;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
            // An item whose parent is hidden is not visible either, so the whole branch can be
            // skipped.
            if (!i->isVisible())
                return;
            if (i->inherits("QQuickText") && i->property("text").toString().contains(name))
                out << i;
            for (QQuickItem *child : i->childItems())
                walk(child);
        };
        walk(m_window->contentItem());
        return out;
    };
    const auto checkShownAsTyped = [&](const QList<QQuickItem *> &items) {
        // With no items the loop below would check nothing and pass, so an empty list has to fail
        // first.
        QVERIFY(!items.isEmpty());
        for (QQuickItem *i : items) {
            const QString shown = i->property("text").toString();
            // Qt Quick's default format guesses from the content and would treat these tags as
            // markup, so plain text has to be set explicitly.
            QCOMPARE(i->property("textFormat").toInt(), int(Qt::PlainText));
            // Measured with the item's own font, so titles and small lines can share the same
            // check. The two-pixel allowance covers rounding; dropping the tags would make the
            // text narrower by far more.
            const QFontMetricsF metrics(i->property("font").value<QFont>());
            QVERIFY2(qAbs(i->property("contentWidth").toReal() - metrics.horizontalAdvance(shown)) <
                         2.0,
                     qPrintable(i->objectName() + QLatin1Char(' ') + shown));
        }
    };

    showSection(2);
    QTRY_VERIFY(item(QStringLiteral("clientTile")));
    QTRY_COMPARE(text(QStringLiteral("tileTitle")), name);
    checkShownAsTyped(namedItems());

    click(item(QStringLiteral("clientTile")));
    QTRY_COMPARE(AppContext::instance()->pageDepth(), 2);
    QTRY_VERIFY(!item(QStringLiteral("pageStack"))->property("busy").toBool());
    QTRY_COMPARE(text(QStringLiteral("pageTitle")), name);
    checkShownAsTyped(namedItems());
}

// Scale 2.0 in the smallest window: the client page's tabs do not fit. The cut edge shows an
// arrow, the arrow scrolls, and a chosen tab is brought wholly into view.
void ScreensScene::tabBarScrollsWhenCut()
{
    // Set before start(), so the window is first laid out at this scale.
    ThemeBridge::instance()->setUiScale(2.0);
    start();
    // At this size the navigation rail gives way to a bottom bar, so showSection() cannot be used
    // in this test.
    m_window->resize(m_window->minimumSize());
    m_services->container().clientList().add({.email = "a@b.c",
                                              .firstName = "Ann",
                                              .lastName = "Lee",
                                              .phone = "1",
                                              .clientType = ClientType::residential});
    click(waitItem(QStringLiteral("barItem2"))); // the narrow layout's bottom bar
    click(waitItem(QStringLiteral("clientTile")));
    QTRY_COMPARE(AppContext::instance()->pageDepth(), 2);
    QTRY_VERIFY(!item(QStringLiteral("pageStack"))->property("busy").toBool());

    QQuickItem *strip = waitItem(QStringLiteral("tabStrip"));
    QVERIFY(strip);
    QTRY_VERIFY(item(QStringLiteral("tabScrollEndButton")));
    QVERIFY(!item(QStringLiteral("tabScrollStartButton")));
    // Maps the tab into the strip's coordinates, which takes the scroll position into account. In
    // a strip 400 wide, a tab from 350 to 430 is cut, since 430 is more than 400.5. The half pixel
    // allows for fractional positions. A tab lying under an arrow still counts as whole.
    const auto shownWhole = [&](const QString &name) {
        QQuickItem *tab = item(name);
        if (!tab)
            return false;
        const QRectF r = tab->mapRectToItem(strip, QRectF(0, 0, tab->width(), tab->height()));
        return r.left() >= -0.5 && r.right() <= strip->width() + 0.5;
    };
    QVERIFY(!shownWhole(QStringLiteral("tab4"))); // "Notes" is cut off

    click(item(QStringLiteral("tabScrollEndButton")));
    QTRY_VERIFY(item(QStringLiteral("tabScrollStartButton")));

    // Limited to eight clicks, so a strip that does not scroll fails at the check below instead of
    // looping for ever.
    for (int i = 0; i < 8 && !shownWhole(QStringLiteral("tab4")); ++i)
        click(item(QStringLiteral("tabScrollEndButton")));
    QTRY_VERIFY(shownWhole(QStringLiteral("tab4")));
    QTRY_VERIFY(!item(QStringLiteral("tabScrollEndButton")));
    click(item(QStringLiteral("tab4")));
    QTRY_VERIFY(item(QStringLiteral("notesTab")));
    for (int i = 0; i < 8 && item(QStringLiteral("tabScrollStartButton")); ++i)
        click(item(QStringLiteral("tabScrollStartButton")));
    QTRY_VERIFY(!item(QStringLiteral("tabScrollStartButton")));
    QVERIFY(item(QStringLiteral("tabScrollEndButton")));
    QVERIFY(item(QStringLiteral("notesTab"))); // scrolling does not change the tab

    // Choosing a tab that is partly under the end's fade (a click on its part clear of it)
    // scrolls it clear of the arrow. At scale 2.0 the arrow is 60 px wide, the fade 90.
    const qreal arrow = 60, fade = 90;
    QQuickItem *cut = nullptr;
    QPointF visiblePart;
    // Takes the first tab that reaches under the arrow but has more than 10 px clear of the fade.
    // In a strip 400 wide the fade starts at 310 and the arrow at 340, so a tab from 250 to 370
    // fits: 250 is below 300 and 370 above 340. The click goes midway between its left edge and
    // the fade, at 280.
    for (int i = 0; i < 5 && !cut; ++i) {
        QQuickItem *tab = item(QStringLiteral("tab%1").arg(i));
        const QRectF r = tab->mapRectToItem(strip, QRectF(0, 0, tab->width(), tab->height()));
        if (r.left() < strip->width() - fade - 10 && r.right() > strip->width() - arrow) {
            cut = tab;
            visiblePart = strip->mapToScene(
                QPointF((r.left() + strip->width() - fade) / 2, strip->height() / 2));
        }
    }
    QVERIFY(cut);
    // Sent directly, because click() would aim at the tab's centre, which may lie under the fade
    // or the arrow.
    QTest::mouseClick(m_window, Qt::LeftButton, {}, visiblePart.toPoint());
    QTRY_VERIFY(cut->property("checked").toBool());
    // The tab is checked before the scrolling has ended, so its position is waited for separately.
    QTRY_VERIFY(cut->mapRectToItem(strip, QRectF(0, 0, cut->width(), cut->height())).right() <=
                strip->width() - arrow + 0.5);
    // The check above looks at the right edge only; this one also makes sure that scrolling did
    // not push the left edge out.
    QVERIFY(shownWhole(cut->objectName()));
}

void ScreensScene::propertiesAddAndDelete()
{
    start();
    showSection(6);
    QTRY_VERIFY(item(QStringLiteral("emptyState")));

    // No client yet: a message and no dialog.
    click(waitItem(QStringLiteral("addPropertyButton")));
    QTRY_COMPARE(AppContext::instance()->snackBar()->text(), QStringLiteral("Add a client first"));
    waitPopupsClosed();
    AppContext::instance()->snackBar()->dismiss();

    // Added through the holder instead of the dialog, since only the property form is under test
    // here.
    m_services->container().clientList().add({.email = "a@l.com",
                                              .firstName = "Ann",
                                              .lastName = "Lee",
                                              .phone = "1",
                                              .clientType = ClientType::residential});
    click(item(QStringLiteral("addPropertyButton")));
    QQuickItem *save = waitItem(QStringLiteral("saveButton"));
    waitDialogOpen(QStringLiteral("addPropertyDialog"));
    click(save);
    QTRY_VERIFY(item(QStringLiteral("clientError")));
    QCOMPARE(text(QStringLiteral("clientError")), QStringLiteral("Required"));

    // Choose the client with the keyboard, then fill the rest.
    QQuickItem *box = item(QStringLiteral("clientBox"));
    // Nothing is selected yet, as the refused save has just shown, so one press of Down moves from
    // no entry to entry 0, the only client.
    box->forceActiveFocus();
    QTest::keyClick(m_window, Qt::Key_Down);
    QTRY_COMPARE(box->property("currentIndex").toInt(), 0);
    type(item(QStringLiteral("nameField")), QStringLiteral("Lake House"));
    type(item(QStringLiteral("addressField")), QStringLiteral("1 Shore Rd"));
    type(item(QStringLiteral("cityField")), QStringLiteral("Bath"));
    type(item(QStringLiteral("zipField")), QStringLiteral("04530"));
    // "1,800" is refused with a message under the field, and the dialog stays.
    type(item(QStringLiteral("squareFeetField")), QStringLiteral("1,800"));
    click(item(QStringLiteral("saveButton")));
    QTRY_COMPARE(item(QStringLiteral("squareFeetField"))->property("errorText").toString(),
                 QStringLiteral("Must be a whole number"));
    QVERIFY(item(QStringLiteral("saveButton")));
    // Typing an empty text only puts the focus in the field. Ctrl+A then selects the refused
    // "1,800", so the digits replace it; without that they would be added to it.
    type(item(QStringLiteral("squareFeetField")), QString());
    QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
    for (QChar c : QStringLiteral("1800"))
        QTest::keyClick(m_window, c.toLatin1());
    click(item(QStringLiteral("saveButton")));
    waitPopupsClosed();
    QTRY_VERIFY(item(QStringLiteral("propertyTile")));
    QCOMPARE(text(QStringLiteral("tileTitle")), QStringLiteral("Lake House"));
    QCOMPARE(text(QStringLiteral("clientLine")), QStringLiteral("Client: Ann Lee"));
    QCOMPARE(text(QStringLiteral("sizeText")), QStringLiteral("1800 sqft"));
    const Property &stored = *m_services->container().propertyList().list()[0];
    // The test never fills in a state, so "ME" is the value a new property gets by itself.
    QCOMPARE(stored.state, std::string("ME"));
    QCOMPARE(stored.squareFeet, std::optional<std::int64_t>(1800));

    // Delete: cancelling keeps it, confirming removes it.
    click(item(QStringLiteral("tileMenuButton")));
    click(waitItem(QStringLiteral("menuItem1")));
    click(waitItem(QStringLiteral("cancelButton")));
    waitPopupsClosed();
    // No wait is needed: the pop-ups are closed, so a wrong deletion would have been started
    // already.
    QVERIFY(item(QStringLiteral("propertyTile")));
    click(item(QStringLiteral("tileMenuButton")));
    click(waitItem(QStringLiteral("menuItem1")));
    click(waitItem(QStringLiteral("confirmButton")));
    QTRY_VERIFY(item(QStringLiteral("propertyTile")) == nullptr);
    QTRY_VERIFY(item(QStringLiteral("emptyState")));
    QCOMPARE(m_services->container().propertyList().size(), std::size_t(0));
}

void ScreensScene::cleanersAddEditAndCancel()
{
    start();
    showSection(5);
    QTRY_COMPARE(item(QStringLiteral("emptyState"))->property("title").toString(),
                 QStringLiteral("No cleaners yet"));

    click(waitItem(QStringLiteral("addCleanerButton")));
    QQuickItem *add = waitItem(QStringLiteral("addButton"));
    waitDialogOpen(QStringLiteral("addCleanerDialog"));
    click(add); // both names blank: nothing happens
    // Here the right outcome is that nothing changes, so there is no condition to wait for; the
    // pause gives a wrongly closing dialog time to show it.
    QTest::qWait(100);
    // A pop-up is a QObject but not a QQuickItem, so item() cannot return the dialog; it is
    // searched for among the root object's children.
    QObject *dialog =
        m_engine->rootObjects().value(0)->findChild<QObject *>(QStringLiteral("addCleanerDialog"));
    QVERIFY(dialog && dialog->property("opened").toBool()); // still open
    // Only the first name is filled in: one of the two names is enough to save, and the tile then
    // shows "Kim" alone.
    type(item(QStringLiteral("firstNameField")), QStringLiteral("Kim"));
    type(item(QStringLiteral("rateField")), QStringLiteral("25"));
    click(item(QStringLiteral("addButton")));
    waitPopupsClosed();
    QTRY_VERIFY(item(QStringLiteral("cleanerTile")));
    QCOMPARE(text(QStringLiteral("tileTitle")), QStringLiteral("Kim"));
    QCOMPARE(*m_services->container().cleanerList().list()[0]->hourlyRate, 25.0);

    // Open it, edit the last name, save.
    click(item(QStringLiteral("cleanerTile")));
    QTRY_COMPARE(AppContext::instance()->pageDepth(), 2);
    QTRY_VERIFY(!item(QStringLiteral("pageStack"))->property("busy").toBool());
    QTRY_VERIFY(item(QStringLiteral("editButton")));
    click(item(QStringLiteral("editButton")));
    QTRY_VERIFY(item(QStringLiteral("firstNameField")));
    QCOMPARE(item(QStringLiteral("firstNameField"))->property("text").toString(),
             QStringLiteral("Kim"));
    // The rate was typed as "25" and stored as 25.0; the edit form shows it with two decimals.
    QCOMPARE(item(QStringLiteral("rateField"))->property("text").toString(),
             QStringLiteral("25.00"));
    type(item(QStringLiteral("lastNameField")), QStringLiteral("Park"));
    click(item(QStringLiteral("saveButton")));
    QTRY_COMPARE(text(QStringLiteral("bannerName")), QStringLiteral("Kim Park"));
    QCOMPARE(m_services->container().cleanerList().list()[0]->lastName, std::string("Park"));

    // Typing then cancelling keeps the stored name; editing again shows it.
    click(item(QStringLiteral("editButton")));
    QTRY_VERIFY(item(QStringLiteral("firstNameField")));
    type(item(QStringLiteral("firstNameField")), QStringLiteral("XYZ"));
    click(item(QStringLiteral("cancelButton")));
    QTRY_VERIFY(item(QStringLiteral("editButton")));
    QCOMPARE(text(QStringLiteral("bannerName")), QStringLiteral("Kim Park"));
    QCOMPARE(m_services->container().cleanerList().list()[0]->firstName, std::string("Kim"));
    click(item(QStringLiteral("editButton")));
    // The form is filled from the stored record each time editing starts, so the text given up
    // before must not come back.
    QTRY_COMPARE(item(QStringLiteral("firstNameField"))->property("text").toString(),
                 QStringLiteral("Kim"));
}

// The cleaner page's day sheet: today's job is counted, Tab and Space save it to the file
// chosen; another day picked with the mouse and the date picker's keys has nothing to save.
void ScreensScene::cleanerDaySheetByKeyboardAndMouse()
{
    start();
    AppContainer &c = m_services->container();
    // The records are written straight to storage with fixed ids, since they must refer to each
    // other: the job names the client, the house and Kim, and the house names the client. The
    // holders know nothing of them until refreshAll() reads the store again.
    Cleaner kim;
    kim.id = "c1";
    kim.userId = "u1";
    kim.firstName = "Kim";
    kim.lastName = "Park";
    Client ada;
    ada.id = "a1";
    ada.firstName = "Ada";
    ada.lastName = "Lovelace";
    Property house;
    house.id = "p1";
    house.clientId = ada.id;
    house.address = "1 Shore Rd";
    Job job;
    job.id = "j1";
    job.jobNumber = "JOB-2025-777777";
    job.clientId = ada.id;
    job.propertyId = house.id;
    // The sheet opens on the current day, so the job takes the real clock's date; a fixed date
    // would not be counted.
    job.scheduledDate = Stamp::nowLocal();
    job.scheduledTime = "09:00-11:00";
    job.assignedCleanerIds = {kim.id};
    c.storage().put("cleaners", kim.id, kim.toJson());
    c.storage().put("clients", ada.id, ada.toJson());
    c.storage().put("properties", house.id, house.toJson());
    c.storage().put("jobs", job.id, job.toJson());
    c.refreshAll();

    showSection(5);
    click(waitItem(QStringLiteral("cleanerTile")));
    QTRY_COMPARE(AppContext::instance()->pageDepth(), 2);
    QTRY_VERIFY(!item(QStringLiteral("pageStack"))->property("busy").toBool());
    click(waitItem(QStringLiteral("daySheetButton")));
    waitDialogOpen(QStringLiteral("daySheetDialog"));
    // Only the start is compared, because the date that follows changes from day to day.
    QVERIFY(text(QStringLiteral("daySheetSummary")).startsWith("1 job for Kim Park on "));
    QTRY_VERIFY(item(QStringLiteral("daySheetDayField"))->hasActiveFocus());

    const QString path = QString::fromStdString((m_dir->path() / "sheet.pdf").string());
    // Set before the button is pressed, so that the save takes this path and no file dialog waits
    // for an answer.
    AppContext::instance()->setDialogAnswer(QStringLiteral("pdf"), path);
    QTest::keyClick(m_window, Qt::Key_Tab);
    QTRY_VERIFY(item(QStringLiteral("daySheetSaveButton"))->hasActiveFocus());
    QTest::keyClick(m_window, Qt::Key_Space);
    waitPopupsClosed();
    QVERIFY(QFile::exists(path));
    QCOMPARE(AppContext::instance()->snackBar()->text(), QStringLiteral("Saved ") + path);
    // Removed so that the last check of the test proves something: a file found there could only
    // come from the second sheet.
    QFile::remove(path);

    // Tomorrow has no job: said, and nothing to save or print.
    click(waitItem(QStringLiteral("daySheetButton")));
    waitDialogOpen(QStringLiteral("daySheetDialog"));
    click(item(QStringLiteral("daySheetDayField")));
    waitDialogOpen(QStringLiteral("daySheetDatePicker"));
    // Right moves the picker on by one day and Return accepts it, which takes the sheet from today
    // to tomorrow.
    QTest::keyClick(m_window, Qt::Key_Right);
    QTest::keyClick(m_window, Qt::Key_Return);
    QTRY_VERIFY(text(QStringLiteral("daySheetSummary")).startsWith("No jobs for Kim Park on "));
    QVERIFY(!item(QStringLiteral("daySheetSaveButton"))->isEnabled());
    QVERIFY(!item(QStringLiteral("daySheetPrintButton"))->isEnabled());
    // The one pop-up left is the day sheet. If the picker were still closing, Escape could go to
    // it instead and leave the sheet open.
    QTRY_COMPARE(shownPopups(m_window).size(), 1); // the picker has finished closing
    QTest::keyClick(m_window, Qt::Key_Escape);
    waitPopupsClosed();
    QVERIFY(!QFile::exists(path));
}

// Creates the application object and runs the slots above. The .moc file is included below because
// the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(ScreensScene)
#include "screens_scene_test.moc"
