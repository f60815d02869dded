// Repeat cleanings in the app's window offscreen, by clicks and keys: a series booked from the
// booking form, then on its visits' pages one visit skipped and a change carried to "this and
// following" visits.
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <set>

#include "services/recurring_job_service.h"
#include "support/scene.h"
#include "ui/lists/record_index.h"

// The QML module is linked in statically; without this reference its types would not be registered
// for the engine.
Q_IMPORT_QML_PLUGIN(ScrublinePlugin)

using namespace scrubline;
using namespace scrubline::testing;

// Qt Test runs each private slot as a test, apart from the reserved initTestCase, init and
// cleanup. The helpers sit in the plain private section so that they are not run as tests. Each
// test starts its own scene in init() and drives it through m_scene.
class RecurringScene : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void seriesBookedFromTheBookingForm();
    void visitSkippedThenThisAndFollowingChanged();

private:
    void addClientWithProperty();
    // QVERIFY returns only from the function it stands in. A failure here marks the test as
    // failed, but the calling test goes on with its next line.
    void click(QQuickItem *target)
    {
        QVERIFY(target);
        QTest::qWait(30); // pending layouts place the target first
        // The position is taken in scene coordinates after the wait, and scrolling is done only
        // when the target sticks out above or below the window.
        const QRectF r = target->mapRectToScene(QRectF(0, 0, target->width(), target->height()));
        if (r.top() < 0 || r.bottom() > m_scene.window()->height())
            QVERIFY(m_scene.scrollIntoView(target));
        QVERIFY(m_scene.click(target));
    }
    void choose(const QString &comboName, int downs) { QVERIFY(m_scene.choose(comboName, downs)); }
    void retype(const QString &field, const QString &text) { QVERIFY(m_scene.retype(field, text)); }
    // The jobs list's card of that job.
    QQuickItem *jobCard(const std::string &jobId)
    {
        const QString id = QString::fromStdString(jobId);
        (void)QTest::qWaitFor([&] { return cardOf(id) != nullptr; }, 3000);
        return cardOf(id);
    }
    // All cards share one object name, so the job's id tells them apart.
    QQuickItem *cardOf(const QString &id) const
    {
        return findItem(m_scene.window()->contentItem(), QStringLiteral("jobCard"),
                        [&](QQuickItem *i) { return i->property("jobId").toString() == id; });
    }
    // Returns copies in the order of the jobs list. Copies taken before an edit keep their old
    // values and ids, which the tests use to find the same visits afterwards. The tests also count
    // on the first visit being at index 0.
    std::vector<Job> visitsOf(const std::string &seriesId)
    {
        std::vector<Job> out;
        for (const auto &j : *m_scene.container().jobList().state())
            if (j->recurringJobId == seriesId)
                out.push_back(*j);
        return out;
    }
    AppContainer &container() { return m_scene.container(); }

    SceneWindow m_scene;
};

void RecurringScene::initTestCase()
{
    registerBundledFonts();
    // Installed before the first scene starts, so warnings from loading the QML are collected too.
    QmlWarnings::install();
}

void RecurringScene::init()
{
    QVERIFY(m_scene.start());
}

void RecurringScene::cleanup()
{
    // The scene is stopped before the warnings are read, so those raised while it closes fail the
    // test as well.
    m_scene.stop();
    if (QmlWarnings::any())
        QFAIL(qPrintable(QStringLiteral("QML warnings:\n") + QmlWarnings::text()));
}

void RecurringScene::addClientWithProperty()
{
    container().clientList().add({.email = "ann@lee.com",
                                  .firstName = "Ann",
                                  .lastName = "Lee",
                                  .phone = "207-555-0101",
                                  .clientType = ClientType::residential});
    // The client has to be added first: its id is not given above but read back from the list, and
    // the property needs it.
    container().propertyList().add({.clientId = container().clientList().list()[0]->id,
                                    .name = "Lake House",
                                    .address = "1 Shore Rd",
                                    .city = "Bath",
                                    .state = "ME",
                                    .zipCode = "04530",
                                    .propertyType = PropertyType::house});
}

void RecurringScene::seriesBookedFromTheBookingForm()
{
    addClientWithProperty();
    click(m_scene.waitItem(QStringLiteral("railItem1")));
    choose(QStringLiteral("clientBox"), 1);
    choose(QStringLiteral("propertyBox"), 1);
    click(m_scene.waitItem(QStringLiteral("serviceCard0")));
    // The choice of how a series ends appears only once a repeat is chosen.
    QVERIFY(!m_scene.item(QStringLiteral("repeatEndBox")));

    // Every week, four visits in all.
    choose(QStringLiteral("repeatBox"), 1);
    // No date is picked anywhere in this test, so the form's own default, tomorrow, is what the
    // first visit must fall on. dayOfWeek() runs from 1 for Monday to 7 for Sunday, hence the
    // minus one for the table below.
    const QDate first = QDate::currentDate().addDays(1);
    static const char *const days[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                       "Friday", "Saturday", "Sunday"};
    QCOMPARE(m_scene.item(QStringLiteral("repeatBox"))->property("displayText").toString(),
             QStringLiteral("Every week on ") + QLatin1String(days[first.dayOfWeek() - 1]));
    choose(QStringLiteral("repeatEndBox"), 1);
    retype(QStringLiteral("repeatCountField"), QStringLiteral("1"));
    // One visit is no series: the form says so and holds the booking back.
    QQuickItem *submit = m_scene.item(QStringLiteral("submitButton"));
    // The button follows the typed text through bindings, so its state is polled and not read
    // once.
    QTRY_VERIFY(!submit->isEnabled());
    QCOMPARE(m_scene.item(QStringLiteral("repeatCountField"))->property("errorText").toString(),
             QStringLiteral("Enter a number of visits from 2 to 520"));
    retype(QStringLiteral("repeatCountField"), QStringLiteral("4"));
    QTRY_VERIFY(submit->isEnabled());
    click(submit);

    // A second page on the stack means the booking went through. Waiting for the pages to settle
    // keeps later lookups off a page still in transition.
    QTRY_COMPARE(AppContext::instance()->pageDepth(), 2);
    QVERIFY(m_scene.waitPagesIdle());
    const auto series = container().recurringJobService().getAll();
    QCOMPARE(series.size(), std::size_t(1));
    QCOMPARE(series[0]->maxVisits, std::optional<std::int64_t>(4));
    const std::vector<Job> visits = visitsOf(series[0]->id);
    QCOMPARE(visits.size(), std::size_t(4));
    for (std::size_t i = 0; i < visits.size(); ++i) {
        const CivilTime t = visits[i].scheduledDate.fields();
        // Four weekly visits: the first on day 0, the last at i = 3, 21 days later. The hour is
        // compared as a calendar field, so every visit must read 9 o'clock whatever the number of
        // hours between them.
        QCOMPARE(QDate(t.year, t.month, t.day), first.addDays(7 * int(i)));
        QCOMPARE(t.hour, 9);
        QCOMPARE(visits[i].scheduledTime, std::string("09:00-11:00"));
    }
    // The confirmation names the first visit and the series.
    QTRY_COMPARE(m_scene.item(QStringLiteral("referenceNumber"))->property("text").toString(),
                 QString::fromStdString(visits[0].jobNumber));
}

void RecurringScene::visitSkippedThenThisAndFollowingChanged()
{
    addClientWithProperty();
    auto &c = container();
    const QDate first = QDate::currentDate().addDays(1);
    // The series is made through the service, since booking by the form has its own test. Five
    // visits two weeks apart fall on days 0, 14, 28, 42 and 56 after the first.
    const auto made = c.recurringJobService().create(
        {.clientId = c.clientList().list()[0]->id,
         .propertyId = c.propertyList().list()[0]->id,
         .serviceType = ServiceType::standardClean,
         .scheduledDate = Stamp::fromLocal(first.year(), first.month(), first.day(), 9),
         .scheduledTime = "09:00-11:00",
         .estimatedHours = 2.0},
        {.frequency = RepeatFrequency::everyTwoWeeks, .maxVisits = 5});
    // visitsOf() reads the jobs list, so the list is read again after the service has booked the
    // visits.
    c.jobList().refresh();
    const std::vector<Job> visits = visitsOf(made.series.id);
    QCOMPARE(visits.size(), std::size_t(5));

    // Skip the first visit from its page.
    click(m_scene.waitItem(QStringLiteral("railItem3")));
    click(jobCard(visits[0].id));
    QTRY_COMPARE(AppContext::instance()->pageDepth(), 2);
    QVERIFY(m_scene.waitPagesIdle());
    // Day and month names are taken in English to match the page's text, whatever the language of
    // the machine.
    QTRY_COMPARE(m_scene.item(QStringLiteral("seriesText"))->property("text").toString(),
                 QStringLiteral("Every 2 weeks on %1, since %2 · 5 visits")
                     .arg(QLocale(QLocale::English).dayName(first.dayOfWeek()),
                          QLocale(QLocale::English).toString(first, QStringLiteral("MMM d, yyyy"))));
    // A job that already belongs to a series is not offered a repeat of its own.
    QVERIFY(!m_scene.item(QStringLiteral("repeatJobButton")));
    click(m_scene.waitItem(QStringLiteral("skipVisitButton")));
    QTRY_VERIFY(m_scene.openPopup(QStringLiteral("skipVisitDialog")));
    click(m_scene.waitItem(QStringLiteral("confirmButton")));
    // Confirming also closes the visit's page, so the stack is back to the jobs list alone.
    QTRY_COMPARE(AppContext::instance()->pageDepth(), 1);
    QCOMPARE(visitsOf(made.series.id).size(), std::size_t(4));
    QCOMPARE(c.topUpRecurringJobs(), std::size_t(0)); // a skipped visit is not made again

    // The third visit moves to two days later at 13:00, and the ones after it follow.
    QVERIFY(m_scene.waitPagesIdle());
    // The copies were taken before the skip, so index 2 is still the third of the original five
    // visits, 28 days after the first.
    click(jobCard(visits[2].id));
    QTRY_COMPARE(AppContext::instance()->pageDepth(), 2);
    QVERIFY(m_scene.waitPagesIdle());
    click(m_scene.waitItem(QStringLiteral("editJobButton")));
    QTRY_VERIFY(m_scene.openPopup(QStringLiteral("addJobDialog")));
    QVERIFY(!m_scene.item(QStringLiteral("addJobRepeat")));
    click(m_scene.waitItem(QStringLiteral("dateRow")));
    // Keys go to the item with the focus. Sent before the grid has it, the arrow presses below
    // would not reach the grid.
    QTRY_VERIFY(m_scene.item(QStringLiteral("dayGrid")) &&
                m_scene.item(QStringLiteral("dayGrid"))->hasActiveFocus());
    // Two steps to the right move the date from day 28 to day 30, and Return accepts it and closes
    // the grid.
    m_scene.key(Qt::Key_Right);
    m_scene.key(Qt::Key_Right);
    m_scene.key(Qt::Key_Return);
    QTRY_VERIFY(!m_scene.item(QStringLiteral("dayGrid")));
    // Only the job dialog may be left open before typing goes on; the date picker's popup has to
    // be gone.
    QTRY_COMPARE(shownPopups(m_scene.window()).size(), 1);
    retype(QStringLiteral("timeSlotField"), QStringLiteral("13:00-15:00"));
    QQuickItem *scope = m_scene.waitItem(QStringLiteral("scopeControl"));
    QCOMPARE(scope->property("currentIndex").toInt(), 0); // this visit alone, unless asked
    // Searched inside the scope control, so a segment of the same name elsewhere cannot be hit.
    // Index 1 is "this and following".
    click(findItem(scope, QStringLiteral("segment1")));
    QTRY_COMPARE(scope->property("currentIndex").toInt(), 1);
    click(m_scene.waitItem(QStringLiteral("scheduleButton")));
    QTRY_VERIFY(!m_scene.anyPopupOpen());

    // A copy of the series as it stands after the edit, looked up by its original id.
    const RecurringJob old = *c.recurringJobService().getById(made.series.id);
    const std::vector<Job> before = visitsOf(made.series.id);
    QCOMPARE(before.size(), std::size_t(1)); // the second visit; the first was skipped
    QCOMPARE(before[0].id, visits[1].id);
    // The edited visit keeps its job id but now belongs to another series, so the new series is
    // found through the visit. The check comes first because both the record and its series id are
    // dereferenced next.
    const auto edited = findById(*c.jobList().state(), visits[2].id);
    QVERIFY(edited && edited->recurringJobId);
    const std::vector<Job> after = visitsOf(*edited->recurringJobId);
    QCOMPARE(after.size(), std::size_t(3)); // what was left of the five
    // 28 days is the third visit's old place and 2 the days it was moved. The visits now fall on
    // days 30, 44 and 58, so the later ones shift along and keep the two-week step.
    const QDate moved = first.addDays(28 + 2);
    for (std::size_t i = 0; i < after.size(); ++i) {
        const CivilTime t = after[i].scheduledDate.fields();
        QCOMPARE(QDate(t.year, t.month, t.day), moved.addDays(14 * int(i)));
        QCOMPARE(t.hour, 13);
        QCOMPARE(after[i].scheduledTime, std::string("13:00-15:00"));
    }
    // The edit splits the series: the old one gets an end date and the rest goes to the new one.
    // The top-up then finds nothing to add to either, so the moved visits are not booked a second
    // time.
    QVERIFY(old.endDate);
    QCOMPARE(c.topUpRecurringJobs(), std::size_t(0));
}

// Supplies main() with the application object the window needs. The class is declared in a source
// file and not in a header, so its generated meta-object code has to be included after it.
QTEST_MAIN(RecurringScene)
#include "recurring_scene_test.moc"
