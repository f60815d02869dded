// The calendar section in the app's window offscreen, driven by clicks and keys: the arrows and
// Page Down through the months, the format button through its three formats, the arrow keys
// on the grid, choosing a day, and opening a job from the day's list.
#include <QLocale>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include "support/scene.h"

// Pulls the statically linked QML plugin into this executable, so the engine can find the module's
// types.
Q_IMPORT_QML_PLUGIN(ScrublinePlugin)

using namespace scrubline;
using namespace scrubline::testing;

// Drives the calendar page through real clicks and key presses and reads the results back from
// named QML items. Each test starts its own scene and opens the calendar from the navigation rail.
// Expected dates are computed from the current day, so the checks have to hold on whichever day
// they run. Changes arrive through the event loop, which is why the first check after an action
// usually polls and the ones after it compare directly.
class CalendarScene : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void monthsFormatsAndKeys();
    void chooseADayAndOpenItsJob();

private:
    void showCalendar();
    void click(QQuickItem *target) { QVERIFY(m_scene.click(target)); }
    void key(int k, Qt::KeyboardModifiers modifiers = {}) { m_scene.key(k, modifiers); }
    QQuickItem *item(const QString &name) const { return m_scene.item(name); }
    QQuickItem *waitItem(const QString &name) const { return m_scene.waitItem(name); }
    // A missing item reads as an empty string, so a polling comparison can keep trying while the
    // item is still being created.
    QString text(const QString &name) const
    {
        QQuickItem *i = item(name);
        return i ? i->property("text").toString() : QString();
    }
    // The shown day cell of a date, or null.
    QQuickItem *dayCell(QDate date) const;
    int cellCount() const;
    // The locale is fixed to US English, so the expected text does not vary with the machine's
    // language.
    static QString monthText(QDate date)
    {
        return QLocale(QLocale::English, QLocale::UnitedStates).toString(date, "MMMM yyyy");
    }
    static QString dayText(QDate date)
    {
        return QLocale(QLocale::English, QLocale::UnitedStates).toString(date, "MMMM d, yyyy");
    }

    SceneWindow m_scene;
};

void CalendarScene::initTestCase()
{
    registerBundledFonts();
    QmlWarnings::install();
}

void CalendarScene::init()
{
    QVERIFY(m_scene.start());
}

void CalendarScene::cleanup()
{
    // The scene is stopped before the warnings are read, so those raised during its teardown fail
    // the test too.
    m_scene.stop();
    if (QmlWarnings::any())
        QFAIL(qPrintable(QStringLiteral("QML warnings:\n") + QmlWarnings::text()));
}

void CalendarScene::showCalendar()
{
    click(waitItem(QStringLiteral("railItem4")));
    QVERIFY(waitItem(QStringLiteral("calendarGrid")));
    // The grid item can exist before its cells are laid out; the pause lets the event loop settle
    // before a cell is clicked.
    QTest::qWait(50);
}

QQuickItem *CalendarScene::dayCell(QDate date) const
{
    const QString iso = date.toString(Qt::ISODate);
    // Cells are named by position, not by date, so the date is matched through their iso property.
    // 42 is six weeks of seven days; shorter formats have fewer cells, and the missing ones are
    // skipped.
    for (int i = 0; i < 42; ++i) {
        QQuickItem *c = item(QStringLiteral("calendarDay%1").arg(i));
        if (c && c->property("iso").toString() == iso)
            return c;
    }
    return nullptr;
}

int CalendarScene::cellCount() const
{
    int n = 0;
    // Relies on the cells being numbered from 0 without gaps, as counting ends at the first
    // missing name.
    while (item(QStringLiteral("calendarDay%1").arg(n)))
        ++n;
    return n;
}

void CalendarScene::monthsFormatsAndKeys()
{
    showCalendar();
    const QDate today = QDate::currentDate();
    const QDate firstOfMonth(today.year(), today.month(), 1);
    QCOMPARE(text("monthTitle"), monthText(today));
    QCOMPARE(text("selectedDayText"), dayText(today));
    QCOMPARE(text("jobCountText"), QStringLiteral("0 jobs"));
    QVERIFY(item("dayEmptyState"));

    // The arrows, then Page Down on the grid.
    click(item("nextPage"));
    QTRY_COMPARE(text("monthTitle"), monthText(firstOfMonth.addMonths(1)));
    click(item("previousPage"));
    // Two steps back from next month land on the month before the current one: +1 - 2 = -1.
    click(item("previousPage"));
    QTRY_COMPARE(text("monthTitle"), monthText(firstOfMonth.addMonths(-1)));
    QCOMPARE(text("selectedDayText"), dayText(today)); // moving keeps the selection

    // Today may lie outside the previous month's grid, where dayCell would return null, so the
    // current month is brought back first.
    click(item("todayButton"));
    QTRY_COMPARE(text("monthTitle"), monthText(today));
    click(dayCell(today)); // the grid takes the keyboard
    QTRY_VERIFY(item("calendarGrid")->hasActiveFocus());
    key(Qt::Key_PageDown);
    QTRY_COMPARE(text("monthTitle"), monthText(firstOfMonth.addMonths(1)));
    key(Qt::Key_PageUp);
    key(Qt::Key_PageUp);
    QTRY_COMPARE(text("monthTitle"), monthText(firstOfMonth.addMonths(-1)));

    // Arrows move the day and select it; Down is a week.
    click(item("todayButton"));
    click(dayCell(today));
    key(Qt::Key_Right);
    QTRY_COMPARE(text("selectedDayText"), dayText(today.addDays(1)));
    // Right and then Down add 1 + 7 = 8 days; the Up and Left that follow take the same 8 off
    // again.
    key(Qt::Key_Down);
    QTRY_COMPARE(text("selectedDayText"), dayText(today.addDays(8)));
    key(Qt::Key_Up);
    key(Qt::Key_Left);
    QTRY_COMPARE(text("selectedDayText"), dayText(today));

    // The format button shows the next format and switches to it.
    QQuickItem *format = item("formatButton");
    // The label sits on the button's content item and names the format a click leads to, so "2
    // weeks" means the month is showing now.
    QCOMPARE(format->property("contentItem").value<QQuickItem *>()->property("text").toString(),
             QStringLiteral("2 weeks"));
    // The number of week rows depends on the month, so only a lower bound is checked: four rows of
    // seven.
    QVERIFY(cellCount() >= 28);
    click(format);
    QTRY_COMPARE(cellCount(), 14);
    QVERIFY(dayCell(today));
    QCOMPARE(format->property("contentItem").value<QQuickItem *>()->property("text").toString(),
             QStringLiteral("Week"));
    click(format);
    QTRY_COMPARE(cellCount(), 7);
    QVERIFY(dayCell(today));
    click(item("nextPage"));
    // In the week format the arrow moves by seven days. The same weekday one week on must be shown
    // and today must be gone, whatever day the test runs.
    QTRY_VERIFY(dayCell(today.addDays(7)));
    QVERIFY(!dayCell(today));
    click(format);
    QTRY_VERIFY(cellCount() >= 28);
    QCOMPARE(format->property("contentItem").value<QQuickItem *>()->property("text").toString(),
             QStringLiteral("2 weeks"));
}

void CalendarScene::chooseADayAndOpenItsJob()
{
    // Ann Lee with a job on another day of the shown month (or the grid's edge).
    auto &c = m_scene.container();
    // The records are added in order of dependence: the property needs the client's id, and the
    // job needs both. No id is given here, so it is read back from the list.
    c.clientList().add({.email = "ann@lee.com",
                        .firstName = "Ann",
                        .lastName = "Lee",
                        .phone = "207-555-0101",
                        .clientType = ClientType::residential});
    const std::string clientId = c.clientList().list()[0]->id;
    c.propertyList().add({.clientId = clientId,
                          .name = "Lake House",
                          .address = "1 Shore Rd",
                          .city = "Bath",
                          .state = "ME",
                          .zipCode = "04530",
                          .propertyType = PropertyType::house,
                          .squareFeet = 1200,
                          .bedrooms = 3,
                          .bathrooms = 2.0});
    showCalendar();

    const QDate today = QDate::currentDate();
    QDate day = today.addDays(1);
    // When today is the grid's last cell, tomorrow is not shown; yesterday then is, in the cell
    // before it.
    if (!dayCell(day))
        day = today.addDays(-1);
    // Starting at 23:30, two hours run past midnight to 01:30, yet the job belongs to the day it
    // starts. The stamp is built from local time to match the local dates of the grid.
    c.jobList().add({.clientId = clientId,
                     .propertyId = c.propertyList().list()[0]->id,
                     .serviceType = ServiceType::deepClean,
                     .scheduledDate = Stamp::fromLocal(day.year(), day.month(), day.day(), 23, 30),
                     .scheduledTime = "23:30-01:30",
                     .estimatedHours = 2.0});

    // The new job shows at once as a dot on its day.
    QTRY_COMPARE(countItems(dayCell(day), QStringLiteral("dayDot")), 1);
    QCOMPARE(countItems(dayCell(today), QStringLiteral("dayDot")), 0);

    click(dayCell(day));
    QTRY_COMPARE(text("selectedDayText"), dayText(day));
    QCOMPARE(text("jobCountText"), QStringLiteral("1 job"));
    QQuickItem *card = waitItem("dayJobCard");
    QVERIFY(card);
    QCOMPARE(findItem(card, "cardClient")->property("text").toString(), QStringLiteral("Ann Lee"));
    QCOMPARE(findItem(card, "cardService")->property("text").toString(),
             QStringLiteral("Deep Clean | 23:30-01:30"));
    QCOMPARE(findItem(card, "cardProperty")->property("text").toString(),
             QStringLiteral("Lake House"));
    QVERIFY(!item("dayEmptyState"));

    QCOMPARE(AppContext::instance()->pageDepth(), 1); // the shell alone
    click(card);
    QTRY_COMPARE(AppContext::instance()->pageDepth(), 2);
    // The page depth can change before the transition has ended, so the test waits for it before
    // asking for the current page.
    QVERIFY(m_scene.waitPagesIdle());
    QQuickItem *page = m_scene.currentPage();
    QVERIFY(page);
    QCOMPARE(page->property("jobId").toString(), QString::fromStdString(c.jobList().list()[0]->id));

    // Back, then the same job by keyboard: Tab from the grid to the list, Enter.
    key(Qt::Key_Left, Qt::AltModifier);
    QTRY_COMPARE(AppContext::instance()->pageDepth(), 1);
    QVERIFY(m_scene.waitPagesIdle());
    // Clicking the cell gives the grid the keyboard focus, the known starting point from which one
    // Tab reaches the job list.
    click(dayCell(day));
    QTRY_VERIFY(item("calendarGrid")->hasActiveFocus());
    key(Qt::Key_Tab);
    QTRY_VERIFY(item("dayJobList")->hasActiveFocus());
    // Return is pressed without an arrow key first, so the list must already have its first job as
    // the current row.
    key(Qt::Key_Return);
    QTRY_COMPARE(AppContext::instance()->pageDepth(), 2);
}

// Generates main for this class. The moc output is included below because a Q_OBJECT class defined
// in a source file needs its meta-object code in the same unit.
QTEST_MAIN(CalendarScene)
#include "calendar_scene_test.moc"
