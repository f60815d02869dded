// The jobs section, the schedule-job dialog and the job page in the app's window offscreen,
// driven by clicks and keys: scheduling a job, the filter, status changes from the list and the
// page, assigning and removing cleaners, and the job page opened from the people pages.
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include "support/scene.h"

// Each test puts records into the container's holders, then works the window as a user would: it
// finds items by name, clicks or types, and checks both the screen and what the holders now store.
// All of it goes through one SceneWindow member, started before each test and stopped after it.
// Changes that arrive through the event loop are waited for with the QTRY macros or the wait
// helpers, and plain comparisons follow once the screen has settled. Popups have to be closed and
// pages at rest before the next click, because a lookup by name or a click position could
// otherwise hit the wrong item.
Q_IMPORT_QML_PLUGIN(ScrublinePlugin)

using namespace scrubline;
using namespace scrubline::testing;

// Qt Test runs the private slots in the order they are declared, with init and cleanup around each
// one. The helpers stay under plain private: a void helper without arguments, such as addJob,
// would be run as a test of its own if it stood among the slots.
class JobsScene : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void scheduleAJobFromTheDialog();
    void listFilterStatusAndAssign();
    void pageAssignRemoveAndStatus();
    void peoplePagesOpenTheJob();
    void listSearchAndRangesByKeysAndClicks();

private:
    // Ann Lee with "Lake House", written through the holders.
    void addClientWithProperty();
    void addJob();
    void showSection(int index);
    // A click at the item's middle, scrolled into view first when it lies outside the window.
    void click(QQuickItem *target);
    void key(int k, Qt::KeyboardModifiers modifiers = {}) { m_scene.key(k, modifiers); }
    void waitPopupsClosed() { QTRY_VERIFY(!m_scene.anyPopupOpen()); }
    void waitPage(int depth);
    QQuickItem *item(const QString &name) const { return m_scene.item(name); }
    QQuickItem *waitItem(const QString &name) const { return m_scene.waitItem(name); }
    QString text(const QString &name) const;
    // Counts over the whole window, for rows that share one name, such as assignedCleaner, where
    // item() would hand back just one of them.
    int count(const QString &name) const
    {
        return countItems(m_scene.window()->contentItem(), name);
    }
    AppContainer &container() { return m_scene.container(); }
    QString headerTitle() const;

    SceneWindow m_scene;
};

void JobsScene::initTestCase()
{
    // This runs once, ahead of the first init, so the fonts and the warning collector are in place
    // before any scene is started.
    registerBundledFonts();
    QmlWarnings::install();
}

void JobsScene::init()
{
    // The tests count on a container without records at this point: one expects the empty list,
    // and the others take list()[0] for the record they have just added.
    QVERIFY(m_scene.start());
}

void JobsScene::cleanup()
{
    // The scene is stopped before the warnings are looked at, so a warning raised while the window
    // is being taken down fails the test as well.
    m_scene.stop();
    if (QmlWarnings::any())
        QFAIL(qPrintable(QStringLiteral("QML warnings:\n") + QmlWarnings::text()));
}

void JobsScene::showSection(int index)
{
    // The index is the place in the rail: 2 is the clients, 3 the jobs and 5 the cleaners. The
    // rail belongs to the shell, so pages opened on top have to be popped before this is called.
    click(waitItem(QStringLiteral("railItem%1").arg(index)));
    QTest::qWait(50);
}

void JobsScene::click(QQuickItem *target)
{
    // A null target is recorded as a failure and ends this function before its width is read.
    QVERIFY(target);
    // The short pause lets a layout change settle, because the position is worked out just once,
    // on the next line.
    QTest::qWait(30);
    // Scene coordinates are compared with the window's height, and only vertically. In a window
    // 600 high, an item 40 high with its top at 590 has its middle at 610, so it is scrolled into
    // view first.
    const QPointF middle = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    if (middle.y() < 0 || middle.y() > m_scene.window()->height())
        QVERIFY(m_scene.scrollIntoView(target));
    QVERIFY(m_scene.click(target));
}

// An absent item gives an empty string instead of a null access, so QTRY_COMPARE can poll this for
// an item that has yet to be created.
QString JobsScene::text(const QString &name) const
{
    QQuickItem *i = item(name);
    return i ? i->property("text").toString() : QString();
}

void JobsScene::addClientWithProperty()
{
    container().clientList().add({.email = "ann@lee.com",
                                  .firstName = "Ann",
                                  .lastName = "Lee",
                                  .phone = "207-555-0101",
                                  .clientType = ClientType::residential});
    // Ann's id is read back from the first place in the list, so this helper has to run before any
    // other client is added.
    const std::string clientId = container().clientList().list()[0]->id;
    container().propertyList().add({.clientId = clientId,
                                    .name = "Lake House",
                                    .address = "1 Shore Rd",
                                    .city = "Bath",
                                    .state = "ME",
                                    .zipCode = "04530",
                                    .propertyType = PropertyType::house,
                                    .squareFeet = 1200,
                                    .bedrooms = 3,
                                    .bathrooms = 2.0});
}

// Takes the first client and the first property, so addClientWithProperty comes first and other
// people are added later. No status is given, and the tests rely on the job starting out as
// scheduled.
void JobsScene::addJob()
{
    auto &c = container();
    c.jobList().add({.clientId = c.clientList().list()[0]->id,
                     .propertyId = c.propertyList().list()[0]->id,
                     .serviceType = ServiceType::deepClean,
                     .scheduledDate = Stamp::fromLocal(2025, 3, 15, 9, 0),
                     .scheduledTime = "09:00-11:00",
                     .estimatedHours = 2.0});
}

// Depth 1 is the shell with its sections, and each page opened on top adds one: a client's page is
// 2, and a job opened from it is 3. The depth alone is not enough, since clicks need the pages at
// rest too.
void JobsScene::waitPage(int depth)
{
    QTRY_COMPARE(AppContext::instance()->pageDepth(), depth);
    QVERIFY(m_scene.waitPagesIdle());
}

// Gives an empty string while there is no header, so a caller can poll it during a page change.
QString JobsScene::headerTitle() const
{
    QQuickItem *header = item(QStringLiteral("pageHeader"));
    return header ? header->property("title").toString() : QString();
}

void JobsScene::scheduleAJobFromTheDialog()
{
    showSection(3);
    QTRY_COMPARE(item(QStringLiteral("emptyState"))->property("title").toString(),
                 QStringLiteral("No jobs found"));

    // No client yet: a message and no dialog.
    click(waitItem(QStringLiteral("addJobButton")));
    QTRY_COMPARE(AppContext::instance()->snackBar()->text(), QStringLiteral("Add a client first"));
    // The message is already up here. The extra wait gives a dialog time to appear, as a check
    // made at once could pass merely by being too early.
    QTest::qWait(100);
    QVERIFY(!m_scene.anyPopupOpen());
    AppContext::instance()->snackBar()->dismiss();

    addClientWithProperty();
    click(item(QStringLiteral("addJobButton")));
    QQuickItem *clientBox = waitItem(QStringLiteral("clientBox"));
    QTRY_VERIFY(clientBox->hasActiveFocus()); // the first field
    QQuickItem *schedule = item(QStringLiteral("scheduleButton"));
    // The button follows the choices: it is still disabled with just a client chosen and becomes
    // enabled once a property is chosen too.
    QVERIFY(!schedule->isEnabled());
    QCOMPARE(text(QStringLiteral("hoursText")), QStringLiteral("2.0h"));
    // Kept for comparison after the date picker. Only the prefix is checked here, and its six
    // characters are what mid(6) cuts off further down.
    const QString tomorrow = text(QStringLiteral("dateText"));
    QVERIFY2(tomorrow.startsWith(QStringLiteral("Date: ")), qPrintable(tomorrow));

    // Client, property and service type by keyboard.
    key(Qt::Key_Down);
    QTRY_COMPARE(clientBox->property("currentIndex").toInt(), 0);
    QVERIFY(!schedule->isEnabled());
    key(Qt::Key_Tab);
    QQuickItem *propertyBox = item(QStringLiteral("propertyBox"));
    QTRY_VERIFY(propertyBox->hasActiveFocus());
    QCOMPARE(propertyBox->property("currentIndex").toInt(), -1); // nothing shown as chosen
    key(Qt::Key_Down);
    QTRY_COMPARE(propertyBox->property("currentText").toString(), QStringLiteral("Lake House"));
    QTRY_VERIFY(schedule->isEnabled());
    // A client added elsewhere while the dialog is open is offered; Ann stays chosen.
    container().clientList().add({.email = "bo@berg.com",
                                  .firstName = "Bo",
                                  .lastName = "Berg",
                                  .phone = "1",
                                  .clientType = ClientType::residential});
    // The new client has to reach the open box without disturbing the choices made. Ann is checked
    // by her text and not by an index, so the check holds wherever Bo's row lands.
    QTRY_COMPARE(clientBox->property("count").toInt(), 2);
    QCOMPARE(clientBox->property("currentText").toString(), QStringLiteral("Ann Lee"));
    QCOMPARE(propertyBox->property("currentText").toString(), QStringLiteral("Lake House"));
    QVERIFY(schedule->isEnabled());
    key(Qt::Key_Tab);
    QTRY_VERIFY(item(QStringLiteral("serviceTypeBox"))->hasActiveFocus());
    key(Qt::Key_Down);
    // The box lists the plain value name, deepClean, while the card checked later shows the label
    // "Deep Clean".
    QTRY_COMPARE(item(QStringLiteral("serviceTypeBox"))->property("currentText").toString(),
                 QStringLiteral("deepClean"));

    // The date: the picker opens from the row, one day later, Enter takes it.
    click(item(QStringLiteral("dateRow")));
    // The grid exists only while the picker is open, so it is tested for null before its focus is
    // asked for. The keys below go to whichever item has focus, so they must wait for this.
    QTRY_VERIFY(item(QStringLiteral("dayGrid")) &&
                item(QStringLiteral("dayGrid"))->hasActiveFocus());
    key(Qt::Key_Right);
    key(Qt::Key_Return);
    QTRY_VERIFY(!item(QStringLiteral("dayGrid")));
    QTRY_VERIFY(text(QStringLiteral("dateText")) != tomorrow);
    // For example, "Date: 2025-03-31" leaves "2025-03-31" after mid(6). One day later is then
    // 2025-04-01, as addDays carries over the end of a month.
    const QDate picked = QDate::fromString(text(QStringLiteral("dateText")).mid(6), Qt::ISODate);
    QCOMPARE(picked, QDate::fromString(tomorrow.mid(6), Qt::ISODate).addDays(1));

    // Hours: from the time slot, Tab reaches the slider; two steps right.
    QQuickItem *slot = item(QStringLiteral("timeSlotField"));
    // The click has to land on the inner input item, while the focus is then asked of the field
    // that surrounds it.
    click(slot->property("input").value<QQuickItem *>());
    QTRY_VERIFY(slot->hasActiveFocus());
    key(Qt::Key_Tab);
    QTRY_VERIFY(item(QStringLiteral("hoursSlider"))->hasActiveFocus());
    // Each step adds half an hour, so two of them take the starting 2.0h to 3.0h.
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    QTRY_COMPARE(text(QStringLiteral("hoursText")), QStringLiteral("3.0h"));

    // A new time slot; Enter in it schedules.
    click(slot->property("input").value<QQuickItem *>());
    QTRY_VERIFY(slot->hasActiveFocus());
    // The old slot is selected first so that typing replaces it instead of adding to it.
    key(Qt::Key_A, Qt::ControlModifier);
    m_scene.type(QStringLiteral("13:30-16:30"));
    key(Qt::Key_Return);
    waitPopupsClosed();
    QTRY_VERIFY(item(QStringLiteral("jobCard")));
    QCOMPARE(text(QStringLiteral("cardTitle")), QStringLiteral("Ann Lee - Deep Clean"));
    QCOMPARE(text(QStringLiteral("cardAddress")), QStringLiteral("1 Shore Rd, Bath, ME 04530"));
    QVERIFY(text(QStringLiteral("cardDate")).endsWith(QStringLiteral(" at 13:30-16:30")));

    const Job &j = *container().jobList().list()[0];
    QCOMPARE(j.serviceType, ServiceType::deepClean);
    QCOMPARE(j.scheduledTime, std::string("13:30-16:30"));
    QCOMPARE(j.estimatedHours, 3.0);
    // The stored moment joins two inputs: the day comes from the picker, and the time from the
    // start of the slot, so "13:30-16:30" gives hour 13 and minute 30.
    const CivilTime t = j.scheduledDate.fields();
    QCOMPARE(QDate(t.year, t.month, t.day), picked);
    QCOMPARE(t.hour, 13);
    QCOMPARE(t.minute, 30);
    QCOMPARE(j.status, JobStatus::scheduled);

    // Cancel saves nothing.
    click(item(QStringLiteral("addJobButton")));
    click(waitItem(QStringLiteral("cancelButton")));
    waitPopupsClosed();
    QCOMPARE(container().jobList().size(), std::size_t(1));
}

void JobsScene::listFilterStatusAndAssign()
{
    addClientWithProperty();
    container().cleanerList().add({.firstName = "Kim", .lastName = "Park"});
    addJob();
    showSection(3);

    // Assign the one active cleaner: the job becomes assigned and the button goes.
    click(waitItem(QStringLiteral("assignButton")));
    QTRY_COMPARE(text(QStringLiteral("menuItem0")), QStringLiteral("Kim Park"));
    click(item(QStringLiteral("menuItem0")));
    // The menus use the same item names, so one has to be gone before the next is opened, or a
    // lookup of menuItem0 could find an entry of the old one.
    waitPopupsClosed();
    QTRY_VERIFY(item(QStringLiteral("assignButton")) == nullptr);
    const Job &assigned = *container().jobList().list()[0];
    QCOMPARE(assigned.status, JobStatus::assigned);
    QCOMPARE(assigned.assignedCleanerIds.size(), std::size_t(1));
    QCOMPARE(item(QStringLiteral("statusIcon"))->property("name").toString(),
             QStringLiteral("assignment_ind"));

    // Status menu: "completed".
    click(item(QStringLiteral("statusButton")));
    // The status menu starts with the first status at 0, which puts completed at 3. The filter
    // menu further down has "All" at 0, so every status stands one place later there and scheduled
    // is 1.
    QTRY_COMPARE(text(QStringLiteral("menuItem3")), QStringLiteral("completed"));
    click(item(QStringLiteral("menuItem3")));
    waitPopupsClosed();
    QTRY_COMPARE(item(QStringLiteral("statusIcon"))->property("name").toString(),
                 QStringLiteral("check_circle"));
    // Read from the list again instead of through the reference taken above, which dates from
    // before this status change and need not show it.
    QCOMPARE(container().jobList().list()[0]->status, JobStatus::completed);
    QVERIFY(container().jobList().list()[0]->completedAt.has_value());

    // Filter "scheduled": nothing; "All" brings the job back.
    click(item(QStringLiteral("filterButton")));
    QTRY_COMPARE(text(QStringLiteral("menuItem1")), QStringLiteral("scheduled"));
    click(item(QStringLiteral("menuItem1")));
    waitPopupsClosed();
    QTRY_VERIFY(item(QStringLiteral("emptyState")));
    // The job was completed a moment ago, so the "scheduled" filter must leave no card behind the
    // empty message.
    QVERIFY(item(QStringLiteral("jobCard")) == nullptr);
    click(item(QStringLiteral("filterButton")));
    click(waitItem(QStringLiteral("menuItem0")));
    waitPopupsClosed();
    QTRY_VERIFY(item(QStringLiteral("jobCard")));

    // The card opens the job's page.
    click(item(QStringLiteral("jobCard")));
    waitPage(2);
    QTRY_COMPARE(text(QStringLiteral("bannerLabel")), QStringLiteral("Completed"));
}

void JobsScene::pageAssignRemoveAndStatus()
{
    addClientWithProperty();
    container().cleanerList().add({.firstName = "Kim", .lastName = "Park"});
    container().cleanerList().add({.firstName = "Lee", .lastName = "Ray"});
    addJob();
    showSection(3);
    click(waitItem(QStringLiteral("jobCard")));
    waitPage(2);
    // Copied as a string, so that it does not depend on the list's record staying the same through
    // later writes.
    const std::string number = container().jobList().list()[0]->jobNumber;
    QTRY_COMPARE(headerTitle(), QString::fromStdString(number));
    QCOMPARE(text(QStringLiteral("bannerLabel")), QStringLiteral("Scheduled"));
    QVERIFY(item(QStringLiteral("noCleanersText")));

    // Assign both cleaners through the menu: the button goes when nobody is left to offer.
    click(item(QStringLiteral("assignCleanerButton")));
    click(waitItem(QStringLiteral("assignItem0")));
    waitPopupsClosed();
    QTRY_COMPARE(count(QStringLiteral("assignedCleaner")), 1);
    QCOMPARE(text(QStringLiteral("bannerLabel")), QStringLiteral("Assigned"));
    QVERIFY(item(QStringLiteral("noCleanersText")) == nullptr);
    click(item(QStringLiteral("assignCleanerButton")));
    // Item 0 is a different person this time: whoever was assigned first is no longer offered, so
    // the remaining cleaner has moved up to the first place.
    click(waitItem(QStringLiteral("assignItem0")));
    waitPopupsClosed();
    QTRY_COMPARE(count(QStringLiteral("assignedCleaner")), 2);
    QTRY_VERIFY(item(QStringLiteral("assignCleanerButton")) == nullptr);

    // Remove one (still assigned), then the other (back to scheduled).
    click(item(QStringLiteral("removeCleanerButton")));
    QTRY_COMPARE(count(QStringLiteral("assignedCleaner")), 1);
    QCOMPARE(text(QStringLiteral("bannerLabel")), QStringLiteral("Assigned"));
    // The cleaner just removed can be offered again, which brings the assign button back.
    QTRY_VERIFY(item(QStringLiteral("assignCleanerButton")));
    click(item(QStringLiteral("removeCleanerButton")));
    QTRY_VERIFY(item(QStringLiteral("noCleanersText")));
    QCOMPARE(text(QStringLiteral("bannerLabel")), QStringLiteral("Scheduled"));
    QVERIFY(container().jobList().list()[0]->assignedCleanerIds.empty());

    // The pencil's menu: "Follow Up" gives the long banner label; the completed row comes
    // and goes with the completed status.
    click(item(QStringLiteral("statusButton")));
    // This menu shows labels, unlike the list's menu with its plain value names. The banner has
    // its own longer wording for this status.
    QTRY_COMPARE(text(QStringLiteral("menuItem6")), QStringLiteral("Follow Up"));
    click(item(QStringLiteral("menuItem6")));
    waitPopupsClosed();
    QTRY_COMPARE(text(QStringLiteral("bannerLabel")), QStringLiteral("Requires Follow-Up"));
    QCOMPARE(container().jobList().list()[0]->status, JobStatus::requiresFollowup);

    // Keyboard: focus the pencil, open its menu with Space, choose "Completed" with arrows.
    item(QStringLiteral("statusButton"))->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_Space);
    QTRY_VERIFY(item(QStringLiteral("menuItem0")));
    // The first Down lands on item 0, so four presses are needed to reach item 3, "Completed".
    for (int i = 0; i < 4; ++i)
        key(Qt::Key_Down);
    key(Qt::Key_Return);
    waitPopupsClosed();
    QTRY_COMPARE(text(QStringLiteral("bannerLabel")), QStringLiteral("Completed"));

    click(item(QStringLiteral("backButton")));
    waitPage(1);
}

void JobsScene::peoplePagesOpenTheJob()
{
    addClientWithProperty();
    container().cleanerList().add({.firstName = "Kim", .lastName = "Park"});
    addJob();
    auto &c = container();
    // Assigned before either page is opened, since the cleaner's page shows the job only if it is
    // the cleaner's own.
    c.jobList().assignCleaner(c.jobList().list()[0]->id, c.cleanerList().list()[0]->id);
    const QString number = QString::fromStdString(c.jobList().list()[0]->jobNumber);

    // The cleaner's page: its open job row.
    showSection(5);
    click(waitItem(QStringLiteral("cleanerTile")));
    waitPage(2);
    click(waitItem(QStringLiteral("jobRow")));
    waitPage(3);
    QTRY_COMPARE(headerTitle(), number);
    click(item(QStringLiteral("backButton")));
    waitPage(2);
    // The client's section is picked from the rail, so the cleaner's page has to be taken off
    // first.
    AppContext::instance()->popToShell();
    waitPage(1);

    // The client's page: the jobs tab.
    showSection(2);
    click(waitItem(QStringLiteral("clientTile")));
    waitPage(2);
    click(waitItem(QStringLiteral("tab2")));
    click(waitItem(QStringLiteral("jobCard")));
    waitPage(3);
    QTRY_COMPARE(headerTitle(), number);
}

void JobsScene::listSearchAndRangesByKeysAndClicks()
{
    addClientWithProperty();
    // Added while Ann and Lake House are still the only client and property, because addJob takes
    // the first of each.
    addJob(); // Mar 15, 2025: long past
    auto &c = container();
    c.clientList().add({.email = "bo@berg.com",
                        .firstName = "Bo",
                        .lastName = "Berg",
                        .phone = "1",
                        .clientType = ClientType::residential});
    std::string bo;
    // Looked up by name, so the test does not depend on where the list places a new client. The
    // property below is found in the same way, by its owner.
    for (const auto &client : c.clientList().list())
        if (client->lastName == "Berg")
            bo = client->id;
    c.propertyList().add({.clientId = bo,
                          .name = "Elm",
                          .address = "9 Elm St",
                          .city = "Bath",
                          .state = "ME",
                          .zipCode = "04530",
                          .propertyType = PropertyType::house});
    std::string elm;
    for (const auto &p : c.propertyList().list())
        if (p->clientId == bo)
            elm = p->id;
    // Counted from the real current date, so that Bo's job is upcoming on whatever day the test
    // runs.
    const QDate tomorrow = QDate::currentDate().addDays(1);
    c.jobList().add({.clientId = bo,
                     .propertyId = elm,
                     .serviceType = ServiceType::standardClean,
                     .scheduledDate =
                         Stamp::fromLocal(tomorrow.year(), tomorrow.month(), tomorrow.day(), 9),
                     .scheduledTime = "09:00-11:00",
                     .estimatedHours = 2.0});
    showSection(3);
    // The rows the list shows, by their titles (a list keeps spare cards for reuse, so the
    // cards on the window are not counted).
    auto titles = [this] {
        // Goes from the shown screen to its view model and on to the jobs model, then finds the
        // role number by its name, so no role constant is needed here.
        auto *model = m_scene.shownScreen()
                          ->property("viewModel")
                          .value<QObject *>()
                          ->property("jobs")
                          .value<QAbstractItemModel *>();
        QStringList out;
        const int role = model->roleNames().key("title");
        for (int row = 0; row < model->rowCount(); ++row)
            out << model->index(row, 0).data(role).toString();
        return out;
    };
    QTRY_COMPARE(titles().size(), 2);

    // Ctrl+F, then the address typed: only Bo's job.
    key(Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(item(QStringLiteral("searchField"))->hasActiveFocus());
    // Matches "9 Elm St" in spite of the different case, while Ann's "1 Shore Rd" does not contain
    // it.
    m_scene.type(QStringLiteral("elm st"));
    QTRY_COMPARE(titles(), QStringList{QStringLiteral("Bo Berg - Standard Clean")});
    // "Past" with that search: nothing; the clear mark and "Past" alone: Ann's old job.
    click(waitItem(QStringLiteral("rangeChip3")));
    QTRY_VERIFY(item(QStringLiteral("emptyState")));
    click(waitItem(QStringLiteral("searchField"))->property("input").value<QQuickItem *>());
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_Delete);
    QTRY_COMPARE(titles(), QStringList{QStringLiteral("Ann Lee - Deep Clean")});
    // "Upcoming" by the keyboard: Tab onto its chip, Enter.
    QQuickItem *upcoming = item(QStringLiteral("rangeChip2"));
    // Stops as soon as the chip has the focus. The limit of ten presses means an unreachable chip
    // fails the check below instead of looping for ever.
    for (int i = 0; i < 10 && !upcoming->hasActiveFocus(); ++i)
        key(Qt::Key_Tab);
    QVERIFY(upcoming->hasActiveFocus());
    key(Qt::Key_Return);
    QTRY_COMPARE(titles(), QStringList{QStringLiteral("Bo Berg - Standard Clean")});
}

// Supplies main with an application object for the tests. The moc include after it is needed
// because a class with Q_OBJECT is defined in this .cpp file.
QTEST_MAIN(JobsScene)
#include "jobs_scene_test.moc"
