// The Settings calendar card in the app's window offscreen, driven by clicks and keys: the link
// switched on (and refused), the calendar chosen in "Select Calendar" by keyboard and by mouse.
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <fstream>

#include "services/calendar_service.h"
#include "support/scene.h"

Q_IMPORT_QML_PLUGIN(ScrublinePlugin)

using namespace scrubline;
using namespace scrubline::testing;

class CalendarCardScene : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void switchOnAndChooseACalendar();
    void refusedAccessLeavesTheLinkOff();

private:
    QQuickItem *item(const QString &name) const { return m_scene.item(name); }
    void click(QQuickItem *target)
    {
        QVERIFY(target);
        QVERIFY(m_scene.scrollIntoView(target));
        QVERIFY(m_scene.click(target));
    }
    // The card where the Settings page shows it, or on its own page until the page has it.
    void showCard();
    QString subtitle(const QString &entry) const
    {
        return findItem(item(entry), QStringLiteral("subtitle"))->property("text").toString();
    }

    SceneWindow m_scene;
    std::unique_ptr<TempDir> m_calendars;
};

void CalendarCardScene::initTestCase()
{
    registerBundledFonts();
    QmlWarnings::install();
}

void CalendarCardScene::init()
{
    QVERIFY(m_scene.start());
    m_calendars = std::make_unique<TempDir>();
}

void CalendarCardScene::cleanup()
{
    m_scene.stop();
    m_calendars.reset();
    if (QmlWarnings::any())
        QFAIL(qPrintable(QStringLiteral("QML warnings:\n") + QmlWarnings::text()));
}

void CalendarCardScene::showCard()
{
    QVERIFY(m_scene.click(m_scene.waitItem(QStringLiteral("railItem8"))));
    QVERIFY(m_scene.waitItem(QStringLiteral("settingsBody")));
    if (!item(QStringLiteral("calendarSyncEntry"))) {
        AppContext::instance()->pushPage(
            QUrl(QStringLiteral("qrc:/Scrubline/settings/CalendarCardPage.qml")));
        QVERIFY(m_scene.waitPagesIdle());
    }
    QVERIFY(m_scene.waitItem(QStringLiteral("calendarSyncEntry")));
}

void CalendarCardScene::switchOnAndChooseACalendar()
{
    CalendarSettings &settings = m_scene.container().calendarSettings();
    m_scene.container().setCalendarFolder(m_calendars->path() / "calendars");
    showCard();
    QVERIFY(!item(QStringLiteral("calendarChoiceEntry")));

    click(item(QStringLiteral("calendarSyncSwitch")));
    QTRY_VERIFY(settings.syncEnabled());
    QTRY_VERIFY(item(QStringLiteral("calendarSyncSwitch"))->property("checked").toBool());
    QTRY_VERIFY(item(QStringLiteral("calendarChoiceEntry")));
    QTRY_VERIFY(item(QStringLiteral("calendarChoiceEntry"))->height() > 0); // laid out
    QTest::qWait(50);
    QCOMPARE(subtitle(QStringLiteral("calendarChoiceEntry")),
             QStringLiteral("Tap to choose a calendar"));

    // Turning on made "Scrubline Jobs.ics"; the user has a calendar of their own beside it.
    std::ofstream(m_calendars->path() / "calendars/work.ics", std::ios::binary)
        << "BEGIN:VCALENDAR\r\nX-WR-CALNAME:Work\r\nCOLOR:#AA0000\r\nEND:VCALENDAR\r\n";

    // By keyboard: the list has the focus on its first row; Down, then Enter.
    click(item(QStringLiteral("calendarChoiceEntry")));
    QTRY_VERIFY(m_scene.openPopup(QStringLiteral("selectCalendarDialog")));
    QCOMPARE(countItems(m_scene.window()->contentItem(), QStringLiteral("calendarOption")), 2);
    QCOMPARE(countItems(m_scene.window()->contentItem(), QStringLiteral("calendarCheck")), 0);
    QTRY_VERIFY(m_scene.focused() &&
                isInside(m_scene.focused(), item(QStringLiteral("calendarList"))));
    m_scene.key(Qt::Key_Down);
    m_scene.key(Qt::Key_Return);
    QTRY_VERIFY(!m_scene.anyPopupOpen());
    QCOMPARE(settings.calendarId(), std::optional<std::string>("work.ics"));
    QTRY_COMPARE(subtitle(QStringLiteral("calendarChoiceEntry")),
                 QStringLiteral("Calendar selected"));

    // By mouse: the check mark sits on "Work"; a click on the other row picks it.
    click(item(QStringLiteral("calendarChoiceEntry")));
    QTRY_VERIFY(m_scene.openPopup(QStringLiteral("selectCalendarDialog")));
    QQuickItem *check = item(QStringLiteral("calendarCheck"));
    QVERIFY(check);
    QCOMPARE(countItems(m_scene.window()->contentItem(), QStringLiteral("calendarCheck")), 1);
    QQuickItem *checkedRow = check;
    while (checkedRow && checkedRow->objectName() != QStringLiteral("calendarOption"))
        checkedRow = checkedRow->parentItem();
    QVERIFY(checkedRow);
    QCOMPARE(findItem(checkedRow, QStringLiteral("calendarName"))->property("text").toString(),
             QStringLiteral("Work"));
    QQuickItem *other = findItem(m_scene.window()->contentItem(), QStringLiteral("calendarOption"),
                                 [&](QQuickItem *row) { return row != checkedRow; });
    QCOMPARE(findItem(other, QStringLiteral("calendarName"))->property("text").toString(),
             QStringLiteral("Scrubline Jobs"));
    click(other);
    QTRY_VERIFY(!m_scene.anyPopupOpen());
    QCOMPARE(settings.calendarId(), std::optional<std::string>("Scrubline Jobs.ics"));

    // Escape closes the dialog and changes nothing.
    click(item(QStringLiteral("calendarChoiceEntry")));
    QTRY_VERIFY(m_scene.openPopup(QStringLiteral("selectCalendarDialog")));
    m_scene.key(Qt::Key_Escape);
    QTRY_VERIFY(!m_scene.anyPopupOpen());
    QCOMPARE(settings.calendarId(), std::optional<std::string>("Scrubline Jobs.ics"));

    // Off again: the choice entry goes, the flag is stored off.
    click(item(QStringLiteral("calendarSyncSwitch")));
    QTRY_VERIFY(!settings.syncEnabled());
    QTRY_VERIFY(!item(QStringLiteral("calendarChoiceEntry")));
}

void CalendarCardScene::refusedAccessLeavesTheLinkOff()
{
    // A file stands where the calendar folder would be made: access cannot be had.
    std::ofstream(m_calendars->path() / "blocked") << "x";
    m_scene.container().setCalendarFolder(m_calendars->path() / "blocked");
    showCard();

    // A click on the entry's title toggles it like the switch does.
    QQuickItem *entry = item(QStringLiteral("calendarSyncEntry"));
    QVERIFY(m_scene.scrollIntoView(entry));
    QVERIFY(m_scene.click(entry, QPointF(entry->width() / 3, entry->height() / 2)));
    QTRY_COMPARE(AppContext::instance()->snackBar()->text(),
                 QStringLiteral("Calendar permission denied"));
    QVERIFY(!m_scene.container().calendarSettings().syncEnabled());
    QVERIFY(!item(QStringLiteral("calendarSyncSwitch"))->property("checked").toBool());
    QVERIFY(!item(QStringLiteral("calendarChoiceEntry")));

    // The switch itself: it flips under the click, is refused the same way, then shows the
    // stored "off" again.
    SnackBarQueue *snacks = AppContext::instance()->snackBar();
    while (snacks->showing())
        snacks->dismiss();
    QTRY_VERIFY(!item(QStringLiteral("snackBar")));
    click(item(QStringLiteral("calendarSyncSwitch")));
    QTRY_COMPARE(snacks->text(), QStringLiteral("Calendar permission denied"));
    QTRY_VERIFY(!item(QStringLiteral("calendarSyncSwitch"))->property("checked").toBool());
    QVERIFY(!m_scene.container().calendarSettings().syncEnabled());
}

QTEST_MAIN(CalendarCardScene)
#include "calendar_card_scene_test.moc"
