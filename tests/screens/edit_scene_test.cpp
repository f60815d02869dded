// Correcting what was entered, in the app's window offscreen with clicks and keys: a client
// from its page (every field and the status, with the same checks as adding), a property from
// its tile and from the client page (its access and cleaning notes too), and a job rescheduled
// from its page with the warning for its cleaner's other job, then deleted after the question.
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include "support/scene.h"
#include "ui/booking/booking_view_model.h"
#include "ui/lists/record_index.h"

// Edits records through the app's own dialogs and then reads the container's lists to see what was
// stored. Tests begin on a new store, fill it directly through the lists where they need records,
// open a section with showSection, and from there go by clicks and retype. Waiting checks come
// before an action's result is read, because pages and popups open and close over time. Records
// are mostly copied before an edit, so ids and timestamps can be compared with the state
// afterwards. A dialog is taken as saved when no popup is left open and as refused when it stays
// with an error text.
Q_IMPORT_QML_PLUGIN(ScrublinePlugin)

using namespace scrubline;
using namespace scrubline::testing;

class EditScene : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void clientFromItsPage();
    void propertyFromItsTileAndTheClientPage();
    void jobRescheduledWithItsClashThenDeleted();
    void assigningABusyCleanerNamesTheirOtherJob();
    void cleanersWeeklyAvailability();
    void catalogEditReachesBooking();
    void aDeletedCleanerIsNamedAndCanBeTakenOff();
    void leavingAPageWithUnsavedEditsAsksFirst();

private:
    void addClientWithProperty();
    void showSection(int index);
    // A click at the item's middle, scrolled into view first when it lies outside the window.
    void click(QQuickItem *target)
    {
        QVERIFY(target);
        const QRectF r = target->mapRectToScene(QRectF(0, 0, target->width(), target->height()));
        // A target partly cut off at the top or bottom is scrolled too; one that fits is clicked
        // where it stands.
        if (r.top() < 0 || r.bottom() > m_scene.window()->height())
            QVERIFY(m_scene.scrollIntoView(target));
        QVERIFY(m_scene.click(target));
    }
    // Selects what the field holds and types text over it.
    void retype(const QString &field, const QString &text);
    QString text(const QString &name) const
    {
        QQuickItem *i = m_scene.item(name);
        return i ? i->property("text").toString() : QString();
    }
    QQuickItem *waitItem(const QString &name) const { return m_scene.waitItem(name); }
    AppContainer &container() { return m_scene.container(); }

    // Started before and stopped after every test, so records from one test are not there in the
    // next.
    SceneWindow m_scene;
};

void EditScene::initTestCase()
{
    // Runs once for the whole class: the fonts and the warning collector have to be in place
    // before init starts the first window.
    registerBundledFonts();
    QmlWarnings::install();
}

void EditScene::init()
{
    QVERIFY(m_scene.start());
}

void EditScene::cleanup()
{
    m_scene.stop();
    // Checked after the stop, so that warnings from closing the window fail the test as well.
    if (QmlWarnings::any())
        QFAIL(qPrintable(QStringLiteral("QML warnings:\n") + QmlWarnings::text()));
}

void EditScene::addClientWithProperty()
{
    container().clientList().add({.email = "ann@lee.com",
                                  .firstName = "Ann",
                                  .lastName = "Lee",
                                  .phone = "207-555-0101",
                                  .clientType = ClientType::residential});
    // The client goes in first because the property stores its id. Index 0 is that client as long
    // as the list was empty, so call this once at the start of a test.
    container().propertyList().add({.clientId = container().clientList().list()[0]->id,
                                    .name = "Lake House",
                                    .address = "1 Shore Rd",
                                    .city = "Bath",
                                    .state = "ME",
                                    .zipCode = "04530",
                                    .propertyType = PropertyType::house,
                                    .squareFeet = 1200,
                                    .bathrooms = 2.5});
}

void EditScene::showSection(int index)
{
    // The index picks the rail entry: here 1 is booking, 2 clients, 3 jobs, 5 cleaners, 6
    // properties and 8 the service catalog.
    click(waitItem(QStringLiteral("railItem%1").arg(index)));
    // A short pause in which events run, so the next look-up does not meet the section being left.
    QTest::qWait(50);
}

void EditScene::retype(const QString &field, const QString &text)
{
    QQuickItem *f = waitItem(field);
    QVERIFY(f);
    // Some fields keep their editable part in an inner item given by the input property; the click
    // goes there, or to the field itself if there is none.
    QQuickItem *input = f->property("input").value<QQuickItem *>();
    click(input ? input : f);
    // Keys go to whatever has focus, so Ctrl+A before this point could select text elsewhere.
    QTRY_VERIFY(f->hasActiveFocus());
    m_scene.key(Qt::Key_A, Qt::ControlModifier);
    // Typing an empty text would send no keys and leave the old text selected, so Delete clears
    // it.
    if (text.isEmpty())
        m_scene.key(Qt::Key_Delete);
    else
        m_scene.type(text);
    // The field has to hold exactly what was typed, also for wrong input such as "12 00": refusing
    // it is left to Save.
    QTRY_COMPARE(f->property("text").toString(), text);
}

void EditScene::clientFromItsPage()
{
    addClientWithProperty();
    // A copy, so it keeps the id and timestamps from before the edit.
    const Client before = *container().clientList().list()[0];
    showSection(2);
    click(waitItem(QStringLiteral("clientTile")));
    QTRY_COMPARE(text(QStringLiteral("pageTitle")), QStringLiteral("Ann Lee"));
    // The title can be right while the page is still moving in, so the button is clicked after the
    // transition.
    QVERIFY(m_scene.waitPagesIdle());

    click(waitItem(QStringLiteral("editClientButton")));
    QTRY_VERIFY(m_scene.openPopup(QStringLiteral("addClientDialog")));
    QObject *dialog = m_scene.openPopup(QStringLiteral("addClientDialog"));
    // Adding and editing share one dialog; its title and filled fields tell which it is.
    QCOMPARE(dialog->property("title").toString(), QStringLiteral("Edit Client"));
    QCOMPARE(text(QStringLiteral("firstNameField")), QStringLiteral("Ann"));
    QCOMPARE(text(QStringLiteral("emailField")), QStringLiteral("ann@lee.com"));
    QCOMPARE(text(QStringLiteral("phoneField")), QStringLiteral("207-555-0101"));

    // The checks of adding: a blank name and an e-mail without "@" keep the dialog open.
    retype(QStringLiteral("lastNameField"), QString());
    retype(QStringLiteral("emailField"), QStringLiteral("ann.lee"));
    click(waitItem(QStringLiteral("saveButton")));
    // One Save reports both faults, so after waiting for the first error the second is read at
    // once.
    QTRY_COMPARE(m_scene.item(QStringLiteral("lastNameField"))->property("errorText").toString(),
                 QStringLiteral("Required"));
    QCOMPARE(m_scene.item(QStringLiteral("emailField"))->property("errorText").toString(),
             QStringLiteral("Valid email required"));
    QVERIFY(m_scene.openPopup(QStringLiteral("addClientDialog")));

    retype(QStringLiteral("lastNameField"), QStringLiteral("Leigh"));
    retype(QStringLiteral("emailField"), QStringLiteral("Ann@Leigh.com"));
    retype(QStringLiteral("businessNameField"), QStringLiteral("Leigh Lodge"));
    // Status by keyboard: lead -> contacted -> quoted.
    QQuickItem *status = waitItem(QStringLiteral("clientStatusBox"));
    click(status);
    QTRY_VERIFY(m_scene.anyPopupOpen());
    m_scene.key(Qt::Key_Down);
    m_scene.key(Qt::Key_Down);
    m_scene.key(Qt::Key_Return);
    // The list opens on the client's status, lead at index 0; two steps down give 2, quoted.
    QTRY_COMPARE(status->property("currentIndex").toInt(), 2);
    click(waitItem(QStringLiteral("saveButton")));
    QTRY_VERIFY(!m_scene.anyPopupOpen());

    // A business name takes the place of the person's name in the title.
    QTRY_COMPARE(text(QStringLiteral("pageTitle")), QStringLiteral("Leigh Lodge"));
    QCOMPARE(m_scene.item(QStringLiteral("headerBadge"))->property("text").toString(),
             QStringLiteral("quoted"));
    // Still one client with the old id: saving replaces the record and does not add a second.
    QCOMPARE(container().clientList().size(), std::size_t(1));
    const Client &after = *container().clientList().list()[0];
    QCOMPARE(after.id, before.id);
    QCOMPARE(after.lastName, std::string("Leigh"));
    QCOMPARE(after.email, std::string("ann@leigh.com"));
    QCOMPARE(after.businessName, std::optional<std::string>("Leigh Lodge"));
    QCOMPARE(after.status, ClientStatus::quoted);
    QCOMPARE(after.createdAt, before.createdAt);
    // Strictly later: updatedAt has to move on with an edit while createdAt stays.
    QVERIFY(after.updatedAt.micros() > before.updatedAt.micros());

    // Cancelling an edit changes nothing.
    click(waitItem(QStringLiteral("editClientButton")));
    QTRY_VERIFY(m_scene.openPopup(QStringLiteral("addClientDialog")));
    retype(QStringLiteral("firstNameField"), QStringLiteral("Zed"));
    click(waitItem(QStringLiteral("cancelButton")));
    QTRY_VERIFY(!m_scene.anyPopupOpen());
    QCOMPARE(container().clientList().list()[0]->firstName, std::string("Ann"));
}

void EditScene::propertyFromItsTileAndTheClientPage()
{
    addClientWithProperty();
    const Property before = *container().propertyList().list()[0];
    showSection(6);
    click(waitItem(QStringLiteral("tileMenuButton")));
    QTRY_VERIFY(m_scene.openPopup(QStringLiteral("tileMenu")));
    click(waitItem(QStringLiteral("menuItem0")));
    QTRY_VERIFY(m_scene.openPopup(QStringLiteral("addPropertyDialog")));
    QCOMPARE(m_scene.openPopup(QStringLiteral("addPropertyDialog"))->property("title").toString(),
             QStringLiteral("Edit Property"));
    QCOMPARE(text(QStringLiteral("nameField")), QStringLiteral("Lake House"));
    // The ZIP code is text: as a number 04530 would lose its leading zero.
    QCOMPARE(text(QStringLiteral("zipField")), QStringLiteral("04530"));
    QCOMPARE(text(QStringLiteral("squareFeetField")), QStringLiteral("1200"));
    QCOMPARE(text(QStringLiteral("bathroomsField")), QStringLiteral("2.5"));
    QCOMPARE(waitItem(QStringLiteral("clientBox"))->property("currentIndex").toInt(), 0);

    retype(QStringLiteral("nameField"), QStringLiteral("Shore Cottage"));
    // A space inside the number is an error and is not dropped, so this does not pass as 1200.
    retype(QStringLiteral("squareFeetField"), QStringLiteral("12 00"));
    click(waitItem(QStringLiteral("saveButton")));
    QTRY_COMPARE(
        m_scene.item(QStringLiteral("squareFeetField"))->property("errorText").toString(),
        QStringLiteral("Must be a whole number"));
    // The dialog stayed open with the new name still in it, so just the refused field is typed
    // again.
    retype(QStringLiteral("squareFeetField"), QStringLiteral("1250"));
    retype(QStringLiteral("accessNotesField"), QStringLiteral("Key under the mat"));
    click(waitItem(QStringLiteral("saveButton")));
    QTRY_VERIFY(!m_scene.anyPopupOpen());
    QTRY_COMPARE(text(QStringLiteral("tileTitle")), QStringLiteral("Shore Cottage"));
    {
        const Property &p = *container().propertyList().list()[0];
        QCOMPARE(p.id, before.id);
        QCOMPARE(p.squareFeet, std::optional<std::int64_t>(1250));
        QCOMPARE(p.bathrooms, std::optional<double>(2.5));
        QCOMPARE(p.accessNotes, std::optional<std::string>("Key under the mat"));
        // Notes left blank stay without a value and are not saved as an empty string.
        QCOMPARE(p.cleaningNotes, std::nullopt);
        QVERIFY(p.updatedAt.micros() > before.updatedAt.micros());
    }

    // From the client page's Properties tab: the card opens the same dialog.
    showSection(2);
    click(waitItem(QStringLiteral("clientTile")));
    QVERIFY(m_scene.waitPagesIdle());
    click(waitItem(QStringLiteral("tab1")));
    click(waitItem(QStringLiteral("propertyCard")));
    QTRY_VERIFY(m_scene.openPopup(QStringLiteral("addPropertyDialog")));
    QCOMPARE(text(QStringLiteral("accessNotesField")), QStringLiteral("Key under the mat"));
    retype(QStringLiteral("cleaningNotesField"), QStringLiteral("Dog: Rex"));
    click(waitItem(QStringLiteral("saveButton")));
    QTRY_VERIFY(!m_scene.anyPopupOpen());
    QTRY_COMPARE(container().propertyList().list()[0]->cleaningNotes,
                 std::optional<std::string>("Dog: Rex"));
    // The second edit starts from the saved record, so the new name from the first one survives
    // it.
    QCOMPARE(container().propertyList().list()[0]->name, std::string("Shore Cottage"));
}

void EditScene::jobRescheduledWithItsClashThenDeleted()
{
    addClientWithProperty();
    auto &c = container();
    c.cleanerList().add({.firstName = "Kim", .lastName = "Park"});
    const std::string kim = c.cleanerList().list()[0]->id;
    // Today comes from the app's own clock, so that test and app agree on which day is tomorrow;
    // QDate carries over month ends, such as January 31 to February 1.
    const CivilTime now = Stamp::nowLocal(c.clock()).fields();
    const QDate tomorrow = QDate(now.year, now.month, now.day).addDays(1);
    auto addJob = [&](QDate day) {
        // The hour in scheduledDate, 9, matches the start of the slot "09:00-11:00"; the record
        // holds the time in both.
        c.jobList().add({.clientId = c.clientList().list()[0]->id,
                         .propertyId = c.propertyList().list()[0]->id,
                         .serviceType = ServiceType::standardClean,
                         .scheduledDate = Stamp::fromLocal(day.year(), day.month(), day.day(), 9),
                         .scheduledTime = "09:00-11:00",
                         .estimatedHours = 2.0});
    };
    addJob(tomorrow);
    addJob(tomorrow.addDays(1));
    for (const auto &j : *c.jobList().state())
        c.jobList().assignCleaner(j->id, kim);
    const Job moved = *c.jobList().list()[0]; // tomorrow's: the list is earliest first
    const Job other = *c.jobList().list()[1];

    showSection(3);
    click(waitItem(QStringLiteral("jobCard")));
    QTRY_COMPARE(AppContext::instance()->pageDepth(), 2);
    QVERIFY(m_scene.waitPagesIdle());
    click(waitItem(QStringLiteral("editJobButton")));
    QTRY_VERIFY(m_scene.openPopup(QStringLiteral("addJobDialog")));
    QCOMPARE(m_scene.openPopup(QStringLiteral("addJobDialog"))->property("title").toString(),
             QStringLiteral("Edit Job"));
    QCOMPARE(text(QStringLiteral("dateText")),
             QStringLiteral("Date: ") + tomorrow.toString(Qt::ISODate));
    // The client is fixed once the job exists.
    QVERIFY(!m_scene.item(QStringLiteral("clientBox"))->isEnabled());
    // Kim is on this job already, but a job is not its own clash.
    QVERIFY(m_scene.item(QStringLiteral("clashText")) == nullptr);

    // One day later, onto Kim's other job: the warning names it.
    click(waitItem(QStringLiteral("dateRow")));
    // The arrow keys need the grid focused; Right then moves one day on and Return takes it.
    QTRY_VERIFY(m_scene.item(QStringLiteral("dayGrid")) &&
                m_scene.item(QStringLiteral("dayGrid"))->hasActiveFocus());
    m_scene.key(Qt::Key_Right);
    m_scene.key(Qt::Key_Return);
    QTRY_VERIFY(!m_scene.item(QStringLiteral("dayGrid")));
    QTRY_COMPARE(shownPopups(m_scene.window()).size(), 1); // the picker has finished closing
    QTRY_VERIFY(m_scene.item(QStringLiteral("clashText")));
    QCOMPARE(text(QStringLiteral("clashText")),
             QStringLiteral("Kim Park already has %1 (09:00-11:00) then")
                 .arg(QString::fromStdString(other.jobNumber)));
    // The afternoon is free.
    retype(QStringLiteral("timeSlotField"), QStringLiteral("13:00-15:00"));
    // 13:00-15:00 starts after the other job's end at 11:00, so the warning goes although the day
    // is the same.
    QTRY_VERIFY(m_scene.item(QStringLiteral("clashText")) == nullptr);
    retype(QStringLiteral("internalNotesField"), QStringLiteral("Gate code 4411"));
    click(waitItem(QStringLiteral("scheduleButton")));
    QTRY_VERIFY(!m_scene.anyPopupOpen());
    {
        // Looked up by id, because the move changes the order: the other job is at 09:00 that day
        // and this one at 13:00, so index 0 now holds the other.
        const auto j = findById(*c.jobList().state(), moved.id);
        QVERIFY(j);
        const CivilTime t = j->scheduledDate.fields();
        QCOMPARE(QDate(t.year, t.month, t.day), tomorrow.addDays(1));
        // Only the slot text was typed; its start has to reach the hour of scheduledDate too, 9
        // becoming 13.
        QCOMPARE(t.hour, 13);
        QCOMPARE(j->scheduledTime, std::string("13:00-15:00"));
        QCOMPARE(j->internalNotes, std::optional<std::string>("Gate code 4411"));
        QCOMPARE(j->assignedCleanerIds, moved.assignedCleanerIds);
        QCOMPARE(j->jobNumber, moved.jobNumber);
        QVERIFY(j->updatedAt.micros() > moved.updatedAt.micros());
    }

    // Kim works one other weekday only: the dialog says so.
    Cleaner week = *c.cleanerList().list()[0];
    // The job now lies on tomorrow + 1 and this entry on the weekday of tomorrow + 2, so the two
    // never match. Once a cleaner has an availability list, the days missing from it count as not
    // worked; the empty list before gave no such warning.
    week.availability = {{.id = "a1",
                          .dayOfWeek = tomorrow.addDays(2).dayOfWeek(),
                          .startTime = "08:00",
                          .endTime = "16:00"}};
    c.cleanerList().updateCleaner(week);
    // Indexed by Qt's dayOfWeek minus 1, as Qt counts Monday as 1 and Sunday as 7.
    static const char *const days[] = {"Mondays", "Tuesdays",  "Wednesdays", "Thursdays",
                                       "Fridays", "Saturdays", "Sundays"};
    click(waitItem(QStringLiteral("editJobButton")));
    QTRY_VERIFY(m_scene.openPopup(QStringLiteral("addJobDialog")));
    // The warning is there on opening, with nothing changed yet.
    QTRY_COMPARE(text(QStringLiteral("clashText")),
                 QStringLiteral("Kim Park does not work on ") +
                     QLatin1String(days[tomorrow.addDays(1).dayOfWeek() - 1]));
    click(waitItem(QStringLiteral("cancelButton")));
    QTRY_VERIFY(!m_scene.anyPopupOpen());

    // Delete: the question's Cancel keeps it; Delete removes it and closes the page.
    click(waitItem(QStringLiteral("deleteJobButton")));
    QTRY_VERIFY(m_scene.openPopup(QStringLiteral("deleteJobDialog")));
    click(waitItem(QStringLiteral("cancelButton")));
    QTRY_VERIFY(!m_scene.anyPopupOpen());
    QCOMPARE(c.jobList().size(), std::size_t(2));
    click(waitItem(QStringLiteral("deleteJobButton")));
    QTRY_VERIFY(m_scene.openPopup(QStringLiteral("deleteJobDialog")));
    click(waitItem(QStringLiteral("confirmButton")));
    QTRY_COMPARE(AppContext::instance()->pageDepth(), 1);
    QCOMPARE(c.jobList().size(), std::size_t(1));
    QCOMPARE(c.jobList().list()[0]->id, other.id);
    // A dated marker, so the deletion reaches the other computers.
    QCOMPARE(c.storage().getAll("deletions").size(), std::size_t(1));
}

void EditScene::assigningABusyCleanerNamesTheirOtherJob()
{
    addClientWithProperty();
    auto &c = container();
    c.cleanerList().add({.firstName = "Kim", .lastName = "Park"});
    const std::string kim = c.cleanerList().list()[0]->id;
    const CivilTime now = Stamp::nowLocal(c.clock()).fields();
    const QDate day = QDate(now.year, now.month, now.day).addDays(3);
    // Two slots that overlap from 10:00 to 11:00. The hour is read off the second character: '9'
    // in "09:00" gives 9, '0' in "10:00" gives 10.
    for (const char *slot : {"09:00-11:00", "10:00-12:00"})
        c.jobList().add({.clientId = c.clientList().list()[0]->id,
                         .propertyId = c.propertyList().list()[0]->id,
                         .serviceType = ServiceType::standardClean,
                         .scheduledDate = Stamp::fromLocal(day.year(), day.month(), day.day(),
                                                           slot[1] == '9' ? 9 : 10),
                         .scheduledTime = slot,
                         .estimatedHours = 2.0});
    const Job busy = *c.jobList().list()[0]; // 09:00, Kim's
    // Just the first job gets Kim, so the clash arises from offering the same cleaner for the
    // second.
    c.jobList().assignCleaner(busy.id, kim);

    showSection(3);
    QTRY_COMPARE(countItems(m_scene.window()->contentItem(), QStringLiteral("jobCard")), 2);
    // The second card: the 10:00 job.
    QQuickItem *second = nullptr;
    QTRY_VERIFY((second = findItem(m_scene.window()->contentItem(), QStringLiteral("jobCard"),
                                   [](QQuickItem *i) {
                                       // "10:00" picks the right card, since "09:00-11:00" does
                                       // not contain it.
                                       return i->property("accessibleName")
                                           .toString()
                                           .contains(QStringLiteral("10:00"));
                                   })));
    click(second);
    QTRY_COMPARE(AppContext::instance()->pageDepth(), 2);
    QVERIFY(m_scene.waitPagesIdle());
    click(waitItem(QStringLiteral("assignCleanerButton")));
    QTRY_VERIFY(m_scene.openPopup(QStringLiteral("assignMenu")));
    const QString warning = QStringLiteral("Kim Park already has %1 (09:00-11:00) then")
                                .arg(QString::fromStdString(busy.jobNumber));
    // The warning is numbered like its menu entry: assignClash0 belongs to assignItem0.
    QTRY_COMPARE(text(QStringLiteral("assignClash0")), warning);
    // A warning, not a refusal: the office may still send Kim.
    click(waitItem(QStringLiteral("assignItem0")));
    QTRY_COMPARE(countItems(m_scene.window()->contentItem(), QStringLiteral("assignedCleaner")), 1);
}

void EditScene::cleanersWeeklyAvailability()
{
    auto &c = container();
    c.cleanerList().add({.firstName = "Kim", .lastName = "Park"});
    // A split Friday written elsewhere: left alone, it stays exactly as it is.
    Cleaner kim = *c.cleanerList().list()[0];
    // Two entries for day 5, Friday, with a gap from 11:00 to 13:00.
    kim.availability = {{.id = "f1", .dayOfWeek = 5, .startTime = "07:00", .endTime = "11:00"},
                        {.id = "f2", .dayOfWeek = 5, .startTime = "13:00", .endTime = "17:00"}};
    c.cleanerList().updateCleaner(kim);
    const Stamp before = c.cleanerList().list()[0]->updatedAt;

    showSection(5);
    click(waitItem(QStringLiteral("cleanerTile")));
    QTRY_COMPARE(AppContext::instance()->pageDepth(), 2);
    QVERIFY(m_scene.waitPagesIdle());
    click(waitItem(QStringLiteral("editAvailabilityButton")));
    QTRY_VERIFY(m_scene.openPopup(QStringLiteral("availabilityDialog")));
    // Dialog rows count from 0 for Monday while dayOfWeek counts from 1, so Friday, 5, is row 4.
    // Its fields span the split day, from the first start, 07:00, to the last end, 17:00.
    QVERIFY(waitItem(QStringLiteral("worksSwitch4"))->property("checked").toBool());
    QCOMPARE(text(QStringLiteral("startField4")), QStringLiteral("07:00"));
    QCOMPARE(text(QStringLiteral("endField4")), QStringLiteral("17:00"));
    QVERIFY(!m_scene.item(QStringLiteral("startField0"))->isEnabled());

    // Monday on; an end before the start is refused on its row.
    QQuickItem *monday = waitItem(QStringLiteral("worksSwitch0"));
    click(monday);
    QTRY_VERIFY(monday->property("checked").toBool());
    QTRY_VERIFY(m_scene.item(QStringLiteral("startField0"))->isEnabled());
    // Without a leading zero: compared as text, "9:00" would come after "17:30" and the later save
    // would be refused, so times have to be compared by value.
    retype(QStringLiteral("startField0"), QStringLiteral("9:00"));
    retype(QStringLiteral("endField0"), QStringLiteral("08:30"));
    click(waitItem(QStringLiteral("saveButton")));
    QTRY_COMPARE(text(QStringLiteral("dayError0")),
                 QStringLiteral("The day must end after it starts"));
    QVERIFY(m_scene.openPopup(QStringLiteral("availabilityDialog")));
    retype(QStringLiteral("endField0"), QStringLiteral("17:30"));
    click(waitItem(QStringLiteral("saveButton")));
    QTRY_VERIFY(!m_scene.anyPopupOpen());

    const Cleaner &after = *c.cleanerList().list()[0];
    // One new Monday and the two Fridays. Monday comes first in the list, and f1 and f2 keep their
    // ids, so an untouched day is not merged into the 07:00-17:00 the dialog showed.
    QCOMPARE(after.availability.size(), std::size_t(3));
    QCOMPARE(after.availability[0].dayOfWeek, std::int64_t(1));
    QCOMPARE(after.availability[0].startTime, std::string("9:00"));
    QCOMPARE(after.availability[0].endTime, std::string("17:30"));
    QVERIFY(after.availability[0].available);
    QCOMPARE(after.availability[1].id, std::string("f1"));
    QCOMPARE(after.availability[2].id, std::string("f2"));
    QVERIFY(after.updatedAt.micros() > before.micros());
    // The page's card follows.
    QTRY_COMPARE(countItems(m_scene.window()->contentItem(), QStringLiteral("availabilityDay")),
                 3);
}

void EditScene::catalogEditReachesBooking()
{
    auto &catalog = container().serviceCatalog();
    QCOMPARE(catalog.size(), std::size_t(7)); // the defaults of a new store
    // A copy, to compare the id after the edit.
    const CatalogService first = *catalog.list()[0];
    showSection(8);
    click(waitItem(QStringLiteral("serviceEntry0")));
    QTRY_VERIFY(m_scene.openPopup(QStringLiteral("serviceDialog")));
    QCOMPARE(m_scene.openPopup(QStringLiteral("serviceDialog"))->property("title").toString(),
             QStringLiteral("Edit Service"));
    QCOMPARE(text(QStringLiteral("serviceNameField")), QString::fromStdString(first.name));

    // Three decimals; the price is refused and not rounded.
    retype(QStringLiteral("priceField"), QStringLiteral("150.555"));
    click(waitItem(QStringLiteral("saveButton")));
    QTRY_COMPARE(m_scene.item(QStringLiteral("priceField"))->property("errorText").toString(),
                 QStringLiteral("At most two decimals"));
    retype(QStringLiteral("priceField"), QStringLiteral("150"));
    retype(QStringLiteral("serviceNameField"), QStringLiteral("Standard Clean Plus"));
    click(waitItem(QStringLiteral("saveButton")));
    QTRY_VERIFY(!m_scene.anyPopupOpen());
    QCOMPARE(catalog.list()[0]->basePrice, 150.0);
    QCOMPARE(catalog.list()[0]->id, first.id);

    // A service of the business's own, added at the end.
    click(waitItem(QStringLiteral("addServiceEntry")));
    QTRY_VERIFY(m_scene.openPopup(QStringLiteral("serviceDialog")));
    retype(QStringLiteral("serviceNameField"), QStringLiteral("Oven Clean"));
    retype(QStringLiteral("priceField"), QStringLiteral("45"));
    retype(QStringLiteral("serviceHoursField"), QStringLiteral("1.5"));
    click(waitItem(QStringLiteral("saveButton")));
    QTRY_VERIFY(!m_scene.anyPopupOpen());
    QCOMPARE(catalog.size(), std::size_t(8));
    // Index 7 is the last of eight, behind the seven defaults.
    QCOMPARE(catalog.list()[7]->name, std::string("Oven Clean"));
    QVERIFY(catalog.list()[7]->active);

    // The booking screen offers both at once (its service step, as the screen holds it).
    showSection(1);
    BookingViewModel *booking = nullptr;
    // Declared inside the screen: a QObject child of one of the window's items.
    const std::function<BookingViewModel *(QQuickItem *)> find = [&](QQuickItem *at) {
        // Two trees are walked: childItems for the visual one, and the direct QObject children of
        // each item, since a view model is no visual item and is missing from childItems.
        if (auto *vm = at->findChild<BookingViewModel *>(QString(), Qt::FindDirectChildrenOnly))
            return vm;
        for (QQuickItem *child : at->childItems())
            if (BookingViewModel *vm = find(child))
                return vm;
        // The cast gives this return the same type as the others, which the lambda's deduced
        // return type needs.
        return static_cast<BookingViewModel *>(nullptr);
    };
    // Tried again until it succeeds, as the screen may not have been built yet.
    QTRY_VERIFY((booking = find(m_scene.window()->contentItem())));
    const auto &rows = booking->services()->rows();
    QCOMPARE(rows.size(), 8);
    // Column 1 is the name and column 3 the price, shown without decimals for a whole amount. The
    // rows keep the catalog's order, so the edited service is at 0 and the new one at 7.
    QCOMPARE(rows[0][1].toString(), QStringLiteral("Standard Clean Plus"));
    QCOMPARE(rows[0][3].toString(), QStringLiteral("$150"));
    QCOMPARE(rows[7][1].toString(), QStringLiteral("Oven Clean"));
}

void EditScene::aDeletedCleanerIsNamedAndCanBeTakenOff()
{
    addClientWithProperty();
    auto &c = container();
    c.cleanerList().add({.firstName = "Kim", .lastName = "Park"});
    const std::string kim = c.cleanerList().list()[0]->id;
    c.jobList().add({.clientId = c.clientList().list()[0]->id,
                     .propertyId = c.propertyList().list()[0]->id,
                     .serviceType = ServiceType::standardClean,
                     .scheduledDate = Stamp::fromLocal(2030, 3, 15, 9),
                     .scheduledTime = "09:00-11:00",
                     .estimatedHours = 2.0});
    const std::string job = c.jobList().list()[0]->id;
    c.jobList().assignCleaner(job, kim);
    c.cleanerList().remove(kim); // the job keeps the id

    showSection(3);
    click(waitItem(QStringLiteral("jobCard")));
    QTRY_COMPARE(AppContext::instance()->pageDepth(), 2);
    QVERIFY(m_scene.waitPagesIdle());
    // The row stays for an id with no cleaner behind it, which is what makes the removal button
    // reachable.
    QTRY_COMPARE(text(QStringLiteral("cleanerName")), QStringLiteral("Unknown (deleted)"));
    // Nobody who exists is on it: the banner does not say "Assigned".
    QCOMPARE(text(QStringLiteral("bannerLabel")), QStringLiteral("Scheduled"));
    click(waitItem(QStringLiteral("removeCleanerButton")));
    QTRY_VERIFY(m_scene.item(QStringLiteral("noCleanersText")));
    QVERIFY(c.jobList().list()[0]->assignedCleanerIds.empty());
    // Taking the last cleaner off leaves the job itself in place with its status at scheduled.
    QCOMPARE(c.jobList().list()[0]->status, JobStatus::scheduled);
}

// Ctrl+digit and Alt+Left (Backspace's twin) leave a page; with the cleaner's edit form changed
// they ask first. Keep Editing (Escape) keeps the page and the typing; Discard leaves.
void EditScene::leavingAPageWithUnsavedEditsAsksFirst()
{
    container().cleanerList().add({.firstName = "Kim", .lastName = "Park"});
    showSection(5);
    click(waitItem(QStringLiteral("cleanerTile")));
    QVERIFY(m_scene.waitPagesIdle());

    // An open form with nothing changed leaves without a question.
    click(waitItem(QStringLiteral("editButton")));
    QTRY_VERIFY(waitItem(QStringLiteral("firstNameField")));
    m_scene.key(Qt::Key_Left, Qt::AltModifier);
    QVERIFY(m_scene.waitPagesIdle());
    // Checked after the page has settled, so a question that came late would be seen.
    QVERIFY(!m_scene.anyPopupOpen());
    QTRY_VERIFY(waitItem(QStringLiteral("cleanerTile")));

    click(waitItem(QStringLiteral("cleanerTile")));
    QVERIFY(m_scene.waitPagesIdle());
    click(waitItem(QStringLiteral("editButton")));
    // From here the form differs from the record, which is what brings up the question.
    retype(QStringLiteral("firstNameField"), QStringLiteral("Kimberly"));
    m_scene.key(Qt::Key_3, Qt::ControlModifier);
    QTRY_VERIFY(m_scene.openPopup(QStringLiteral("discardDialog")));
    m_scene.key(Qt::Key_Escape); // Keep Editing
    QTRY_VERIFY(!m_scene.anyPopupOpen());
    // The page has to be kept with its input, not filled again from the record.
    QCOMPARE(text(QStringLiteral("firstNameField")), QStringLiteral("Kimberly"));

    m_scene.key(Qt::Key_Left, Qt::AltModifier);
    QTRY_VERIFY(m_scene.openPopup(QStringLiteral("discardDialog")));
    click(waitItem(QStringLiteral("confirmButton")));
    QVERIFY(m_scene.waitPagesIdle());
    QTRY_VERIFY(waitItem(QStringLiteral("cleanerTile")));
    // Discarding stores nothing: "Kimberly" was just in the form.
    QCOMPARE(container().cleanerList().list()[0]->firstName, std::string("Kim"));
}

// The include that follows brings in the moc output for the class declared in this file, so it has
// to come after the declaration.
QTEST_MAIN(EditScene)
#include "edit_scene_test.moc"
