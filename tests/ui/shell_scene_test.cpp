// The app's window offscreen over a temp store: shell layouts and navigation driven by clicks,
// screen re-creation, theme changes reaching the kit, the update check and the list error state.
// Any QML warning fails the test that caused it.
#include <QGuiApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <memory>

#include "app/startup.h"
#include "core/storage/storage_service.h"
#include "providers/providers.h"
#include "providers/list_holders.h"
#include "support/qml_warnings.h"
#include "support/temp_dir.h"
#include "ui/app_context.h"
#include "ui/theme/theme_bridge.h"

// Drives the real QML interface with synthetic clicks and keys, then reads the outcome from QML
// properties of items found by object name. The services, engine and window are made only when a
// test calls start(), so a test can first seed the store or load a window of its own. Pages,
// messages and the theme go through singletons that outlive a single test, so init() and cleanup()
// put back what the tests change in them. Many checks retry, because bindings, page transitions
// and popups settle only while the event loop runs.
Q_IMPORT_QML_PLUGIN(ScrublinePlugin)

using namespace scrubline;

namespace {

// Replaces the real update service through the factory set in init(). The count is held outside
// the object, so it adds up over however many services the factory makes and can still be read
// after they are gone.
class CountingUpdateService final : public UpdateService
{
public:
    CountingUpdateService(const std::string &version, int &calls)
        : UpdateService(version), m_calls(calls)
    {
    }
    void checkOnStartup(std::weak_ptr<UpdateContext>) override { ++m_calls; }
    // The shell never asks for the dialog.
    void checkAndPrompt(std::weak_ptr<UpdateContext>, std::function<void(bool)> done) override
    {
        // Answers at once, so a caller that waits for the callback is not left hanging.
        done(false);
    }

private:
    // Refers to ShellScene::m_updateChecks; the test object must outlive every service made for
    // it.
    int &m_calls;
};

// Searches depth first, a parent before its children, and returns the first match. Where a name
// occurs more than once, such as checkMark, pass a narrower root. A null root gives null, so
// lookups can be nested without a check between them.
QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// QML gives its types generated class names, with a suffix after the type's own name, so tests
// compare the start only. Null gives an empty string, which lets a retried check keep polling
// while no screen is there.
QString typeName(const QObject *object)
{
    return object ? QString::fromLatin1(object->metaObject()->className()) : QString();
}

// A null object gives an invalid colour rather than a crash, so nested lookups can be passed
// straight in.
QColor colorOf(const QObject *object, const char *property)
{
    return object ? object->property(property).value<QColor>() : QColor();
}

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(alpha);
    return color;
}

// Colours compared as 8-bit channels, as they are drawn.
bool sameColor(const QColor &a, const QColor &b)
{
    // QColor's own == also compares the colour spec and the full 16-bit channels, so two colours
    // drawn alike could differ there after a blend or a conversion in QML.
    return a.rgba() == b.rgba();
}

} // namespace

// One object runs all the tests: QTest calls init() and cleanup() around each private slot and
// initTestCase() once before them. The helpers are plain private methods, because a helper
// declared as a slot would be run as a test.
class ShellScene : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startsWithoutWarnings();
    void layoutBreakpoint();
    void switchingSectionsMakesTheScreenAfresh();
    void calendarChosenWideStaysWhenNarrowed();
    void settingsChosenNarrowShowsInTheRailWhenWidened();
    void themeChangeReachesEveryRoleColourOfTheKit();
    void updateCheckRunsOnceAcrossResizes();
    void unreadableListShowsItsErrorWhileTheAppKeepsWorking();
    void kitPopupsOpenWithoutWarnings();
    void datePickerKeyboard();
    void snackBarShowsQueuedMessages();
    void timePickerTakesTypedAndSteppedEntries();
    void sheetConfirmAndMenuReportTheChoice();
    void startupErrorWindowShowsTheReason();

private:
    void start();
    // The default height is the one the window starts with, so the tests change only the width.
    void resize(int width, int height = 800);
    void click(QQuickItem *item);
    QObject *shellViewModel() const;
    QQuickItem *shown() const;
    QQuickItem *item(const QString &name) const;
    // Returns null on failure instead of checking, since the QVERIFY macros return without a value
    // and fit only void functions.
    QQuickItem *pushKit(const QString &popup = {});

    // The order matters for destruction, which runs backwards: the engine goes before the services
    // its QML uses, and the services before the folder that holds their store.
    std::unique_ptr<TempDir> m_dir;
    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // Not owned here: it goes with the engine. It is null until start(), and item() then finds
    // nothing.
    QQuickWindow *m_window = nullptr;
    int m_updateChecks = 0;
};

void ShellScene::initTestCase()
{
    // Done once for the process and before the first engine exists, so that warnings from the very
    // first load are collected too.
    registerBundledFonts();
    QmlWarnings::install();
}

void ShellScene::init()
{
    QmlWarnings::clear();
    m_updateChecks = 0;
    // Set before start() loads the interface, since the check being counted belongs to start-up.
    AppContext::instance()->setUpdateServiceFactory([this](const std::string &version) {
        return std::make_unique<CountingUpdateService>(version, m_updateChecks);
    });
    // The theme is shared by the whole process and one test leaves it on another family and
    // variant, so each test begins by setting all three values.
    ThemeBridge *theme = ThemeBridge::instance();
    theme->setFamily(QStringLiteral("solarpunk"));
    theme->setVariant(QStringLiteral("dark"));
    theme->setUiScale(1.0);
    m_dir = std::make_unique<TempDir>();
}

// Kept out of init() because one test must write to the store before it is opened and another
// shows a different window. The services come first, as the interface is loaded over them. On
// return the window is exposed and a screen is in place.
void ShellScene::start()
{
    m_services = AppServices::open(m_dir->path());
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_window = loadInterface(*m_engine, *m_services);
    QVERIFY(m_window);
    prepareWindow(*m_window);
    showWindow(*m_window);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QTRY_VERIFY(shown() != nullptr);
}

void ShellScene::cleanup()
{
    // The queue belongs to AppContext, not to the window, so a message left here would appear in
    // the next test. Dismissing one can bring up the next, hence the loop.
    SnackBarQueue *queue = AppContext::instance()->snackBar();
    while (queue->showing())
        queue->dismiss();
    // The interface is torn down before the services it reads, and the services before the folder
    // with their files. Another order would leave live QML over destroyed objects.
    m_engine.reset();
    m_window = nullptr;
    // The old window's items go now, not during the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_services.reset();
    m_dir.reset();
    // The singleton lives on, so it must keep neither the pointer to the destroyed container nor
    // the factory that captures this test.
    AppContext::instance()->setContainer(nullptr);
    AppContext::instance()->setUpdateServiceFactory({});
    // Checked last, so that warnings raised while the window is torn down count as well.
    if (QmlWarnings::any())
        QFAIL(qPrintable(QStringLiteral("QML warnings:\n") + QmlWarnings::text()));
}

// Waits until both the content item and the shell's view model have the new width, so what follows
// does not read the old one. Visibility may settle later, which is why callers retry their first
// check of it. Needs a started shell.
void ShellScene::resize(int width, int height)
{
    m_window->resize(width, height);
    QTRY_COMPARE(m_window->contentItem()->width(), qreal(width));
    QTRY_COMPARE(shellViewModel()->property("availableWidth").toReal(), qreal(width));
}

// Sends the click to the window at the item's centre, not to the item itself, so it goes through
// normal hit testing and an item covered by another does not get it. An item of 80 by 56 with its
// corner at (0, 100) is clicked at (40, 128).
void ShellScene::click(QQuickItem *target)
{
    QVERIFY(target);
    QVERIFY(target->isVisible());
    const QPointF center = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(m_window, Qt::LeftButton, {}, center.toPoint());
}

QObject *ShellScene::shellViewModel() const
{
    QQuickItem *shell = item(QStringLiteral("appShell"));
    return shell ? shell->property("viewModel").value<QObject *>() : nullptr;
}

// Read from the shell on each call, because changing section replaces the screen. Keep the result
// in a QPointer if it is needed after a switch.
QQuickItem *ShellScene::shown() const
{
    QQuickItem *shell = item(QStringLiteral("appShell"));
    return shell ? shell->property("screen").value<QQuickItem *>() : nullptr;
}

QQuickItem *ShellScene::item(const QString &name) const
{
    return m_window ? findItem(m_window->contentItem(), name) : nullptr;
}

// Puts the kit page over the shell and returns it once the stack has settled. It expects the shell
// alone on the stack: with another page still there the depth would be 3, the wait would time out
// and the result would be null. An empty popup name leaves the page's own default in force.
QQuickItem *ShellScene::pushKit(const QString &popup)
{
    QVariantMap properties;
    if (!popup.isEmpty())
        properties.insert(QStringLiteral("showPopup"), popup);
    AppContext::instance()->pushPage(QUrl(QStringLiteral("qrc:/Scrubline/components/KitScreen.qml")),
                                     properties);
    QQuickItem *stack = item(QStringLiteral("pageStack"));
    if (!stack)
        return nullptr;
    // The transition is waited out as well as the depth, because clicks are aimed at where an item
    // is at that moment.
    const bool pushed = QTest::qWaitFor([&] {
        return !stack->property("busy").toBool() && stack->property("depth").toInt() == 2;
    });
    return pushed ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
}

// The check for warnings is in cleanup(); the wait at the end only gives late bindings and
// animations time to raise one.
void ShellScene::startsWithoutWarnings()
{
    start();
    QCOMPARE(m_window->title(), QStringLiteral("Scrubline"));
    QCOMPARE(m_window->size(), QSize(1200, 800));
    QCOMPARE(m_window->minimumSize(), QSize(600, 400));
    QVERIFY(typeName(shown()).startsWith(QLatin1String("DashboardScreen")));
    QCOMPARE(AppContext::instance()->pageDepth(), 1);
    QTest::qWait(300); // a few frames and the theme's blend
}

// Pins both sides of the breakpoint: 839 must still give the bottom bar and 840 the rail.
void ShellScene::layoutBreakpoint()
{
    start();
    QQuickItem *rail = item(QStringLiteral("navRail"));
    QQuickItem *bar = item(QStringLiteral("bottomBar"));
    QVERIFY(rail && bar);

    resize(839);
    // Only this change is waited for; by then the bar and the divider must have switched too.
    QTRY_VERIFY(!rail->isVisible());
    QVERIFY(bar->isVisible());
    QVERIFY(!item(QStringLiteral("railDivider"))->isVisible());

    resize(840);
    QTRY_VERIFY(rail->isVisible());
    QVERIFY(!bar->isVisible());
    QVERIFY(item(QStringLiteral("railDivider"))->isVisible());
    QCOMPARE(item(QStringLiteral("railDivider"))->width(), 1.0);
    // Only a lower bound is fixed, and the next check uses the rail's real width. With a rail of
    // exactly 80 the screen must be 840 - 80 - 1 = 759 wide.
    QVERIFY(rail->width() >= 80);
    // The screen fills what the rail and divider leave.
    QCOMPARE(shown()->width(), 840 - rail->width() - 1);
}

void ShellScene::switchingSectionsMakesTheScreenAfresh()
{
    start();
    // A QPointer becomes null when its object is deleted, so it shows that the old screen is
    // destroyed and not merely hidden.
    QPointer<QQuickItem> book;
    click(item(QStringLiteral("railItem1")));
    QTRY_VERIFY(typeName(shown()).startsWith(QLatin1String("BookingScreen")));
    book = shown();

    click(item(QStringLiteral("railItem2")));
    QTRY_VERIFY(typeName(shown()).startsWith(QLatin1String("ClientsScreen")));
    QTRY_VERIFY(book.isNull()); // the booking screen and its entries are gone

    click(item(QStringLiteral("railItem1")));
    QTRY_VERIFY(typeName(shown()).startsWith(QLatin1String("BookingScreen")));
    QVERIFY(book.isNull());

    // Tapping the shown section keeps its screen.
    QPointer<QQuickItem> again = shown();
    click(item(QStringLiteral("railItem1")));
    // The expected result is that nothing happens, so there is no condition to wait for; the pause
    // gives an unwanted replacement time to show.
    QTest::qWait(50);
    // A screen deleted and made anew would fail here even at the same address, as the QPointer
    // would be null.
    QCOMPARE(shown(), again.data());

    // A layout change keeps the screen, and what was typed into it.
    click(item(QStringLiteral("railItem2")));
    QTRY_VERIFY(typeName(shown()).startsWith(QLatin1String("ClientsScreen")));
    QPointer<QQuickItem> clients = shown();
    QQuickItem *search = item(QStringLiteral("searchField"));
    QVERIFY(search);
    // The click goes to the inner input, so that it has the focus for the key events sent to the
    // window below.
    click(search->property("input").value<QQuickItem *>());
    for (char c : {'a', 'n', 'n'})
        QTest::keyClick(m_window, c);
    QTRY_COMPARE(search->property("text").toString(), QStringLiteral("ann"));
    resize(700);
    QTRY_VERIFY(item(QStringLiteral("bottomBar"))->isVisible());
    QCOMPARE(shown(), clients.data());
    QCOMPARE(item(QStringLiteral("searchField"))->property("text").toString(), QStringLiteral("ann"));
    resize(1200);
    QTRY_VERIFY(item(QStringLiteral("railItem2"))->isVisible());
    QCOMPARE(shown(), clients.data());
}

// The calendar is item 4 of the rail, yet the narrow bar reports index 0 while the calendar stays
// on screen. Tapping item 0 must therefore still open the dashboard, and not count as tapping the
// section already shown.
void ShellScene::calendarChosenWideStaysWhenNarrowed()
{
    start();
    click(item(QStringLiteral("railItem4")));
    QTRY_VERIFY(typeName(shown()).startsWith(QLatin1String("CalendarScreen")));
    QVERIFY(item(QStringLiteral("railItem4"))->property("selected").toBool());

    resize(700);
    QTRY_VERIFY(item(QStringLiteral("bottomBar"))->isVisible());
    QVERIFY(typeName(shown()).startsWith(QLatin1String("CalendarScreen")));
    QCOMPARE(item(QStringLiteral("bottomBar"))->property("currentIndex").toInt(), 0);
    QVERIFY(item(QStringLiteral("barItem0"))->property("active").toBool());

    click(item(QStringLiteral("barItem0")));
    QTRY_VERIFY(typeName(shown()).startsWith(QLatin1String("DashboardScreen")));
}

// Settings is item 4 in the bar but item 8 in the rail, so the index has to be translated between
// layouts. Carried over unchanged, 4 would mark the calendar in the rail.
void ShellScene::settingsChosenNarrowShowsInTheRailWhenWidened()
{
    start();
    resize(700);
    QTRY_VERIFY(item(QStringLiteral("bottomBar"))->isVisible());
    click(item(QStringLiteral("barItem4")));
    QTRY_VERIFY(typeName(shown()).startsWith(QLatin1String("SettingsScreen")));
    QVERIFY(item(QStringLiteral("barItem4"))->property("active").toBool());

    resize(1200);
    QTRY_VERIFY(item(QStringLiteral("navRail"))->isVisible());
    QCOMPARE(item(QStringLiteral("navRail"))->property("currentIndex").toInt(), 8);
    QVERIFY(item(QStringLiteral("railItem8"))->property("selected").toBool());
    QVERIFY(!item(QStringLiteral("railItem0"))->property("selected").toBool());
    QVERIFY(typeName(shown()).startsWith(QLatin1String("SettingsScreen")));
}

void ShellScene::themeChangeReachesEveryRoleColourOfTheKit()
{
    start();
    QQuickItem *kit = pushKit();
    QVERIFY(kit);
    ThemeBridge *theme = ThemeBridge::instance();
    // Copies of the old colours prove that the theme really moved; without them the comparisons
    // below could pass with nothing changed.
    const QColor oldAccent = theme->accent();
    const QColor oldSurface = theme->surface();

    theme->setFamily(QStringLiteral("kde-breeze"));
    theme->setVariant(QStringLiteral("light"));
    QTest::qWait(ThemeBridge::kBlendMs + 150); // past the blend
    QVERIFY(!sameColor(theme->accent(), oldAccent));
    QVERIFY(!sameColor(theme->surface(), oldSurface));

    QVERIFY(sameColor(m_window->color(), theme->background()));
    QQuickItem *card = item(QStringLiteral("kitButtonsCard"));
    QVERIFY(card);
    QVERIFY(sameColor(colorOf(card, "color"), theme->surface()));
    // The border is a grouped property, so it is read as an object first and its colour from that.
    QVERIFY(sameColor(card->property("border").value<QObject *>()->property("color").value<QColor>(),
                      theme->border()));
    QVERIFY(sameColor(colorOf(card->property("titleItem").value<QObject *>(), "color"), theme->text()));

    QQuickItem *filled = item(QStringLiteral("kitFilled"));
    QQuickItem *destructive = item(QStringLiteral("kitDestructive"));
    QVERIFY(sameColor(colorOf(filled->property("background").value<QObject *>(), "color"),
                      theme->accent()));
    QVERIFY(sameColor(filled->property("foreground").value<QColor>(), theme->onAccent()));
    QVERIFY(sameColor(colorOf(destructive->property("background").value<QObject *>(), "color"),
                      theme->error()));
    QVERIFY(sameColor(item(QStringLiteral("kitOutlined"))->property("foreground").value<QColor>(),
                      theme->accent()));

    // Filled after the blend, so it holds the new theme's colours. Each name is also the end of a
    // chip's object name: "muted" stands for kitChip_muted, whose colour is mutedText().
    const struct
    {
        const char *name;
        QColor color;
    } roles[] = {{"accent", theme->accent()},
                 {"success", theme->success()},
                 {"warning", theme->warning()},
                 {"error", theme->error()},
                 {"muted", theme->mutedText()}};
    for (const auto &role : roles) {
        QQuickItem *chip = item(QStringLiteral("kitChip_") + QLatin1String(role.name));
        QVERIFY2(chip, role.name);
        QVERIFY2(sameColor(colorOf(chip, "tint"), role.color), role.name);
        // The chip is filled with its own tint at 0.15 opacity, which is 38 of 255 once reduced to
        // 8 bits.
        QVERIFY2(sameColor(colorOf(chip, "color"), withAlpha(role.color, 0.15)), role.name);
    }

    QQuickItem *errorField = item(QStringLiteral("kitErrorField"));
    QVERIFY(sameColor(colorOf(errorField, "outlineColor"), theme->error()));
    // Searched for below this field, since a search from the window's root would return the first
    // errorLabel in the tree.
    QVERIFY(sameColor(colorOf(findItem(errorField, QStringLiteral("errorLabel")), "color"),
                      theme->error()));
    QVERIFY(sameColor(colorOf(findItem(item(QStringLiteral("kitEmpty")), QStringLiteral("emptyTitle")), "color"),
                      theme->mutedText()));

    // The shell under the page follows as well.
    QVERIFY(sameColor(colorOf(item(QStringLiteral("navRail")), "color"), theme->surface()));
    QVERIFY(sameColor(colorOf(item(QStringLiteral("railDivider")), "color"), theme->border()));
}

void ShellScene::updateCheckRunsOnceAcrossResizes()
{
    start();
    QTRY_COMPARE(m_updateChecks, 1);
    // Even steps go to 700 and odd ones to 1100. As the window starts at 1200, each of the 12
    // steps crosses the breakpoint at 840 and swaps the layout.
    for (int i = 0; i < 12; ++i) {
        resize(i % 2 ? 1100 : 700);
        QTest::qWait(30); // let frames be drawn in each layout
    }
    QCOMPARE(m_updateChecks, 1);
    // Pages pushed over the shell and popped again do not make a new shell either.
    QVERIFY(pushKit());
    AppContext::instance()->popPage();
    QTRY_COMPARE(AppContext::instance()->pageDepth(), 1);
    // A second check would come without notice, so a fixed pause is given before counting again.
    QTest::qWait(50);
    QCOMPARE(m_updateChecks, 1);
}

void ShellScene::unreadableListShowsItsErrorWhileTheAppKeepsWorking()
{
    {
        // Kept in a block of its own so that the store is closed again before start() opens the
        // same folder; an open store holds a lock.
        StorageService seed(m_dir->path());
        seed.init();
        // This is well-formed JSON with only three members, so storing it succeeds and the failure
        // comes when the client list reads it.
        seed.putMany("clients", {{"bad", R"({"id":"bad","email":"e","firstName":"f"})"}});
    }
    start();
    QQuickItem *error = item(QStringLiteral("dashboardError"));
    QVERIFY(error);
    QTRY_VERIFY(error->isVisible());
    QCOMPARE(error->property("title").toString(), QStringLiteral("Clients could not be loaded"));
    QVERIFY(error->property("reason").toString().contains(QLatin1String("clients")));

    // Other sections still open.
    click(item(QStringLiteral("railItem3")));
    QTRY_VERIFY(typeName(shown()).startsWith(QLatin1String("JobsScreen")));
    click(item(QStringLiteral("railItem0")));
    QTRY_VERIFY(typeName(shown()).startsWith(QLatin1String("DashboardScreen")));

    // Once the record is gone and the list reloads, the dashboard shows its content again.
    m_services->storage().remove("clients", "bad");
    m_services->container().clientList().refresh();
    // Looked up again, because going to the jobs and back made a new dashboard; the earlier
    // pointer belongs to the old one.
    QTRY_VERIFY(!item(QStringLiteral("dashboardError"))->isVisible());
}

void ShellScene::kitPopupsOpenWithoutWarnings()
{
    start();
    for (const QString &popup : {QStringLiteral("date"), QStringLiteral("time"),
                                QStringLiteral("sheet"), QStringLiteral("confirm"),
                                QStringLiteral("menu")}) {
        QQuickItem *kit = pushKit(popup);
        QVERIFY(kit);
        // Maps the name given to showPopup to the kit page's property holding that popup, so
        // "date" leads to datePicker. The name is also the message if the popup never opens.
        const char *name = popup == QLatin1String("date")      ? "datePicker"
                           : popup == QLatin1String("time")    ? "timePicker"
                           : popup == QLatin1String("sheet")   ? "sheet"
                           : popup == QLatin1String("confirm") ? "confirm"
                                                               : "menu";
        QObject *dialog = kit->property(name).value<QObject *>();
        QVERIFY(dialog);
        QTRY_VERIFY2(dialog->property("opened").toBool(), name);
        QMetaObject::invokeMethod(dialog, "close");
        QTRY_VERIFY(!dialog->property("visible").toBool());
        // The page must be gone before the next round, as pushKit() waits for a depth of exactly
        // 2.
        AppContext::instance()->popPage();
        QTRY_COMPARE(AppContext::instance()->pageDepth(), 1);
    }

    // A drop-down over a list of {id, text} entries lists the texts.
    QQuickItem *kit = pushKit();
    QQuickItem *combo = findItem(kit, QStringLiteral("kitCombo"));
    QVERIFY(combo);
    QCOMPARE(combo->property("displayText").toString(), QStringLiteral("Ada Lovelace"));
    QObject *popup = combo->property("popup").value<QObject *>();
    QMetaObject::invokeMethod(popup, "open");
    QTRY_VERIFY(popup->property("opened").toBool());
    QStringList shown;
    QQuickItem *list = popup->property("contentItem").value<QQuickItem *>();
    QTRY_VERIFY(list && list->property("count").toInt() == 2);
    // A ListView's delegates are children of its inner content item, not of the list. Children
    // without a contentItem of their own are skipped.
    for (QQuickItem *delegate : list->property("contentItem").value<QQuickItem *>()->childItems()) {
        if (auto *text = delegate->property("contentItem").value<QQuickItem *>())
            shown << text->property("text").toString();
    }
    // The order of child items need not be that of the model, so the texts are compared sorted.
    shown.sort();
    QCOMPARE(shown, QStringList({QStringLiteral("Ada Lovelace"), QStringLiteral("Grace Hopper")}));
}

void ShellScene::datePickerKeyboard()
{
    start();
    QQuickItem *kit = pushKit(QStringLiteral("date"));
    QObject *picker = kit->property("datePicker").value<QObject *>();
    QVERIFY(picker);
    QTRY_VERIFY(picker->property("opened").toBool());
    QObject *model = picker->property("model").value<QObject *>();
    // The signal is declared in QML and has no C++ member to point to, so it is named by its
    // signature.
    QSignalSpy picked(picker, SIGNAL(picked(QString)));
    // Opened at 2025-03-05 with the range 2025-03-03 .. 2026-03-03.
    QCOMPARE(model->property("selectedIso").toString(), QStringLiteral("2025-03-05"));

    QTest::keyClick(m_window, Qt::Key_Right);
    QCOMPARE(model->property("selectedIso").toString(), QStringLiteral("2025-03-06"));
    // Up goes back a week: from 6 March that is 27 February, before the first allowed day, so the
    // selection stops at 3 March.
    QTest::keyClick(m_window, Qt::Key_Up);
    QCOMPARE(model->property("selectedIso").toString(), QStringLiteral("2025-03-03")); // clamped
    // Page Down keeps the day and moves on a month, and Down then adds a week: 3 March, 3 April,
    // 10 April.
    QTest::keyClick(m_window, Qt::Key_PageDown);
    QCOMPARE(model->property("selectedIso").toString(), QStringLiteral("2025-04-03"));
    QCOMPARE(model->property("monthTitle").toString(), QStringLiteral("April 2025"));
    QTest::keyClick(m_window, Qt::Key_Down);
    QCOMPARE(model->property("selectedIso").toString(), QStringLiteral("2025-04-10"));

    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_VERIFY(!picker->property("visible").toBool());
    QCOMPARE(picked.count(), 0);

    // Functions written in QML without type annotations take QVariant arguments, so the strings
    // are wrapped. Opening again starts from the given day and not from the 10 April reached
    // before, so Left leads to 4 March.
    QMetaObject::invokeMethod(picker, "openAt", Q_ARG(QVariant, QStringLiteral("2025-03-05")),
                              Q_ARG(QVariant, QStringLiteral("2025-03-03")),
                              Q_ARG(QVariant, QStringLiteral("2026-03-03")));
    QTRY_VERIFY(picker->property("opened").toBool());
    QTest::keyClick(m_window, Qt::Key_Left);
    QTest::keyClick(m_window, Qt::Key_Return);
    QTRY_COMPARE(picked.count(), 1);
    QCOMPARE(picked.at(0).at(0).toString(), QStringLiteral("2025-03-04"));
    QTRY_VERIFY(!picker->property("visible").toBool());
}

void ShellScene::snackBarShowsQueuedMessages()
{
    start();
    SnackBarQueue *queue = AppContext::instance()->snackBar();
    QQuickItem *bar = item(QStringLiteral("snackBar"));
    if (!bar) // the host lives in the window's overlay
        bar = findItem(m_window->contentItem()->parentItem(), QStringLiteral("snackBar"));
    QVERIFY(bar);
    QVERIFY(!bar->isVisible());

    // Both messages are queued at once. The first must show alone and without an action button,
    // and the second must follow when its 300 ms are over.
    queue->show(QStringLiteral("Add a client first"), 300);
    queue->showAction(QStringLiteral("Update available: v2.0.0"), QStringLiteral("Download"), 300, true);
    QTRY_VERIFY(bar->isVisible());
    QQuickItem *text = findItem(bar, QStringLiteral("snackText"));
    QCOMPARE(text->property("text").toString(), QStringLiteral("Add a client first"));
    QVERIFY(!findItem(bar, QStringLiteral("snackAction"))->isVisible());

    QTRY_COMPARE(text->property("text").toString(), QStringLiteral("Update available: v2.0.0"));
    QTRY_VERIFY(findItem(bar, QStringLiteral("snackAction"))->isVisible());
    QTest::qWait(500); // persistent: outlives its display time
    QVERIFY(queue->showing());
    QSignalSpy triggered(queue, &SnackBarQueue::actionTriggered);
    // Using the action must both report it once and end the message, which would otherwise stay
    // up.
    click(findItem(bar, QStringLiteral("snackAction")));
    QTRY_COMPARE(triggered.count(), 1);
    QTRY_VERIFY(!bar->isVisible());
}

void ShellScene::timePickerTakesTypedAndSteppedEntries()
{
    start();
    QQuickItem *kit = pushKit(QStringLiteral("time")); // opened at 14:07
    QObject *picker = kit->property("timePicker").value<QObject *>();
    QTRY_VERIFY(picker->property("opened").toBool());
    QSignalSpy picked(picker, SIGNAL(picked(int, int)));

    // The hour box has the focus with its text selected: typing replaces it.
    QTest::keyClick(m_window, Qt::Key_9);
    QTest::keyClick(m_window, Qt::Key_Tab); // leaving the box applies it
    QTest::keyClick(m_window, Qt::Key_Up);  // minute 07 -> 08
    QTest::keyClick(m_window, Qt::Key_Return);
    QTRY_COMPARE(picked.count(), 1);
    QCOMPARE(picked.at(0).at(0).toInt(), 21); // 9 in the afternoon
    QCOMPARE(picked.at(0).at(1).toInt(), 8);

    // A typed hour out of range is refused and the box shows the time again.
    QMetaObject::invokeMethod(picker, "openAt", Q_ARG(QVariant, 9), Q_ARG(QVariant, 30));
    QTRY_VERIFY(picker->property("opened").toBool());
    QTest::keyClick(m_window, Qt::Key_1);
    QTest::keyClick(m_window, Qt::Key_3);
    // Return still reports a time, so the refusal shows in the value: the hour is the 9 it was
    // opened with, not 13.
    QTest::keyClick(m_window, Qt::Key_Return);
    QTRY_COMPARE(picked.count(), 2);
    QCOMPARE(picked.at(1).at(0).toInt(), 9);
    QCOMPARE(picked.at(1).at(1).toInt(), 30);
}

void ShellScene::sheetConfirmAndMenuReportTheChoice()
{
    start();
    QQuickItem *kit = pushKit(QStringLiteral("sheet"));
    QObject *sheet = kit->property("sheet").value<QObject *>();
    QTRY_VERIFY(sheet->property("opened").toBool());
    QSignalSpy chosen(sheet, SIGNAL(chosen(int)));
    QQuickItem *sheetContent = sheet->property("contentItem").value<QQuickItem *>();
    // The selected entry carries the check mark, the others none.
    QVERIFY(findItem(findItem(sheetContent, QStringLiteral("sheetEntry4")), QStringLiteral("checkMark"))->isVisible());
    // Every entry can have an item of this name, so the entry is found first and the mark is
    // searched for inside it.
    QVERIFY(!findItem(findItem(sheetContent, QStringLiteral("sheetEntry2")), QStringLiteral("checkMark"))->isVisible());
    click(findItem(sheetContent, QStringLiteral("sheetEntry2")));
    QTRY_COMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toInt(), 2);
    QTRY_VERIFY(!sheet->property("visible").toBool());

    // The dialog is opened twice on the same page: cancelling must report nothing, so the single
    // signal at the end can come only from the confirm button.
    QObject *confirm = kit->property("confirm").value<QObject *>();
    QSignalSpy confirmed(confirm, SIGNAL(confirmed()));
    QMetaObject::invokeMethod(confirm, "open");
    QTRY_VERIFY(confirm->property("opened").toBool());
    QQuickItem *footer = confirm->property("footer").value<QQuickItem *>();
    click(findItem(footer, QStringLiteral("cancelButton")));
    QTRY_VERIFY(!confirm->property("visible").toBool());
    QCOMPARE(confirmed.count(), 0);
    QMetaObject::invokeMethod(confirm, "open");
    QTRY_VERIFY(confirm->property("opened").toBool());
    QVERIFY(sameColor(colorOf(findItem(footer, QStringLiteral("confirmButton"))
                                  ->property("background").value<QObject *>(), "color"),
                      ThemeBridge::instance()->error()));
    click(findItem(footer, QStringLiteral("confirmButton")));
    QTRY_COMPARE(confirmed.count(), 1);
    QTRY_VERIFY(!confirm->property("visible").toBool());

    QObject *menu = kit->property("menu").value<QObject *>();
    QSignalSpy triggered(menu, SIGNAL(triggered(int)));
    QMetaObject::invokeMethod(menu, "open");
    QTRY_VERIFY(menu->property("opened").toBool());
    QQuickItem *deleteItem = nullptr;
    // The assignment is inside the retried condition, so the search is repeated until the menu has
    // made its items, and the item found is kept for the click.
    QTRY_VERIFY((deleteItem = findItem(menu->property("contentItem").value<QQuickItem *>(),
                                       QStringLiteral("menuItem1"))) != nullptr);
    click(deleteItem);
    QTRY_COMPARE(triggered.count(), 1);
    QCOMPARE(triggered.at(0).at(0).toInt(), 1);
}

// Runs without start(): there are no services and m_window stays null, so item() and click()
// cannot be used and items are searched for from this window's own content. The engine is kept in
// m_engine so that cleanup() destroys it and counts its warnings.
void ShellScene::startupErrorWindowShowsTheReason()
{
    m_engine = std::make_unique<QQmlApplicationEngine>();
    // Needed before load(), or the window's module imports might not be found.
    addModuleImportPath(*m_engine);
    // Must be set before load(), which applies the values while it creates the root object.
    m_engine->setInitialProperties(
        {{QStringLiteral("reason"), QStringLiteral("The store is in use by another process.")}});
    m_engine->load(QUrl(QStringLiteral("qrc:/Scrubline/app/StartupErrorWindow.qml")));
    // A failed load leaves the list empty, so the size is checked before the first element is
    // taken.
    QCOMPARE(m_engine->rootObjects().size(), 1);
    auto *window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
    QVERIFY(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(findItem(window->contentItem(), QStringLiteral("reason"))->property("text").toString(),
             QStringLiteral("The store is in use by another process."));
    QVERIFY(findItem(window->contentItem(), QStringLiteral("quitButton"))->isVisible());
}

int main(int argc, char **argv)
{
    // QGuiApplication chooses its platform plugin as it is constructed, so this must come first.
    // It replaces any value already in the environment, and the tests need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Made after the application, and so destroyed before it; windows and engines must not outlive
    // the application object.
    ShellScene test;
    return QTest::qExec(&test, argc, argv);
}

#include "shell_scene_test.moc"
